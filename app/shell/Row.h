#pragma once
// Marker component of the general app: carries no data and does nothing.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class Row : public slate::Component {};
