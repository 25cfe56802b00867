/*
 * Completes a link address and passes it to the engine to open.
 */
#include "shell/WebLink.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace shell {
void openLink(slate::Engine& engine, std::string& url) {
    // The string belongs to the caller, so a setting filled in here stays there and later calls
    // skip this lookup.
    if (url.empty()) url = engine.setting("makersWebsite");
    if (url.empty()) {
        // "https://" alone would open a browser on nothing.
        slate::log::error("This link has no web address (set targetURL or the makersWebsite setting).");
        return;
    }
    if (!url.starts_with("http://") && !url.starts_with("https://")) url = "https://" + url;
    engine.openURL(url);
}
} // namespace shell
