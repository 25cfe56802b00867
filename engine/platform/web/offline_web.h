#pragma once
#include "engine/core/engine.h"

namespace slate::platform {
// Gives the engine the page's OfflineKeeper (engine/platform/offline.h), which asks the page's
// script (pre.js) what is kept and hears from it when that changes.
void installOfflineKeeper(Engine& engine);
// Gives the engine the page's FileOffer (engine/platform/file_offer.h): files as downloads.
void installFileOffer(Engine& engine);
} // namespace slate::platform
