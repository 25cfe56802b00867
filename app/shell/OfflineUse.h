#pragma once
// The grown-ups' "Offline use" screen: whether the browser keeps the app's data for good or may
// clear it, whether every activity is on the device for use without the internet or how much
// is still to come, and the "Keep everything for offline use" setting (fetch everything ahead
// even on mobile data). On a platform that keeps nothing apart (the desktop: no OfflineKeeper)
// it says everything is on the device and hides the setting, which would change nothing there.
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"

#include <cstdint>
#include <vector>

namespace slate::platform {
class OfflineKeeper;
}

class OfflineUse : public slate::Component {
  public:
    slate::Handle<slate::GameObject> storageText; // label: kept for good or not
    slate::Handle<slate::GameObject> contentText; // label: ready offline, or what is left
    slate::Handle<slate::GameObject> keepSetting; // heading, choices and note, shown only in the page
    // Off and On pills; the chosen one shows its "Icon" (a tick) and its own colour.
    slate::Handle<slate::GameObject> keepChoices;

    // 0: off (fetch ahead on an unmetered line only), 1: on (everything, on any line).
    void SetKeepEverything(int choice);

    void start() override;
    void update() override;
    static void reflect(slate::TypeBuilder<OfflineUse>& t);

  private:
    void show();

    slate::platform::OfflineKeeper* keeper_ = nullptr; // the platform's, if it keeps content apart
    std::uint64_t seen_ = 0;
    struct Fill {
        slate::GameObject* button;
        slate::Color color;
    };
    std::vector<Fill> fills_; // the pills' own colours, read once
};
