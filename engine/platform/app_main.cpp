#include "engine/platform/app_main.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace slate::platform {
int runApp(int, char**) {
    log::info("slate starting");
    return 0;
}
} // namespace slate::platform
