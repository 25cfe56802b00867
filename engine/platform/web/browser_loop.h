#pragma once
#include "engine/platform/app_main.h"

#include <memory>

namespace slate::platform {
// Hands the frame loop to the browser; returns at once while the page keeps running it.
int runInBrowser(std::unique_ptr<AppLoop> loop);
} // namespace slate::platform
