/*
 * Enters the AR components in the registry under the names by which scenes ask for them.
 */
#include "ar/components.h"

#include "ar/ARModelController.h"
#include "ar/ARShowcase.h"
#include "ar/MarkerDetection.h"
#include "ar/ZoomLimit.h"

#include "engine/core/registry.h"

void registerArComponents(slate::Registry& registry) {
    registry.add<ARModelController>("ARModelController");
    registry.add<ARShowcase>("ARShowcase");
    registry.add<MarkerDetection>("MarkerDetection");
    registry.add<ZoomLimit>("ZoomLimit");
}
