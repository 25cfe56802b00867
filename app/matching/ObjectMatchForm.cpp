/*
 * Only the SLATE_COMPONENT line lives here; the header holds the code.
 */
#include "matching/ObjectMatchForm.h"

SLATE_COMPONENT(ObjectMatchForm)
