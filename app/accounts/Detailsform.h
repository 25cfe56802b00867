#pragma once
// Marks the object that holds the registration form's controls; it has no behaviour.
#include "engine/core/component.h"

class Detailsform : public slate::Component {};
