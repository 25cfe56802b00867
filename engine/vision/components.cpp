/*
 * Adds the camera background and marker observer component types to the registry it is given, each
 * under its class name.
 */
#include "engine/vision/components.h"

#include "engine/vision/camera_background.h"
#include "engine/vision/marker_observer.h"

#include "engine/core/registry.h"

namespace slate::vision {

void registerVisionComponents(Registry& registry) {
    registry.add<CameraBackground>("CameraBackground");
    registry.add<MarkerObserver>("MarkerObserver");
}

} // namespace slate::vision
