/*
 * Adds PinchScale to a registry under the name scene files must spell.
 */
#include "engine/gesture/components.h"

#include "engine/gesture/pinch_scale.h"

#include "engine/core/registry.h"

namespace slate {

void registerGestureComponents(Registry& registry) {
    registry.add<PinchScale>("PinchScale");
}

} // namespace slate
