// The page's side of what is kept offline: the script that fetches the content packages and
// asks the browser to keep the data (pre.js) holds the answers; this reads them as JSON when a
// screen asks, and is told when they change.
#include "engine/platform/web/offline_web.h"

#include "engine/platform/offline.h"

#include <nlohmann/json.hpp>

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>

extern "C" {
// library_slate.js
char* slate_offline_state();
void slate_offline_keep_everything(int on);
}

namespace slate::platform {

namespace {

class WebOfflineKeeper : public OfflineKeeper {
  public:
    OfflineState state() const override {
        OfflineState s;
        char* text = slate_offline_state();
        if (!text) return s;
        auto j = nlohmann::json::parse(text, nullptr, false);
        std::free(text);
        if (!j.is_object()) return s;
        const std::string kept = j.value("kept", std::string());
        s.kept = kept == "for good"    ? OfflineState::Kept::ForGood
                 : kept == "may clear" ? OfflineState::Kept::MayBeCleared
                                       : OfflineState::Kept::Unknown;
        s.ready = j.value("ready", false);
        s.packagesLeft = j.value("packagesLeft", 0);
        s.packagesTotal = j.value("packagesTotal", 0);
        s.bytesLeft = j.value("bytesLeft", std::uint64_t{0});
        s.metered = j.value("metered", false);
        return s;
    }
    void keepEverythingChanged(bool on) override { slate_offline_keep_everything(on ? 1 : 0); }
};

WebOfflineKeeper* keeper = nullptr; // the page's one engine lives as long as the page

} // namespace

void installOfflineKeeper(Engine& engine) {
    keeper = engine.add(std::make_unique<WebOfflineKeeper>());
}

} // namespace slate::platform

extern "C" {
// The page's script: something kept offline changed (a package cached, the browser's answer
// about keeping the data, the line). The screen showing it reads it again on its next frame.
EMSCRIPTEN_KEEPALIVE void slate_offline_changed() {
    if (slate::platform::keeper) slate::platform::keeper->changed();
}
}
