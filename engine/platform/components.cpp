/*
 * Gathers the registration of six engine layers (audio, gesture, physics, render, UI and vision)
 * behind one call, so that code setting up a registry depends on this one function instead of on
 * each layer.
 */
#include "engine/platform/components.h"

#include "engine/audio/components.h"
#include "engine/gesture/components.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "engine/ui/components.h"
#include "engine/vision/components.h"

namespace slate::platform {

void registerEngineComponents(Registry& registry) {
    registerAudioComponents(registry);
    registerGestureComponents(registry);
    registerPhysicsComponents(registry);
    render::registerRenderComponents(registry);
    ui::registerUiComponents(registry);
    vision::registerVisionComponents(registry);
}

} // namespace slate::platform
