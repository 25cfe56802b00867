/*
 * Passes the marker component to the engine's component macro.
 */
#include "accounts/Detailsform.h"

#include "engine/core/registry.h"

SLATE_COMPONENT(Detailsform)
