#pragma once
// What the platform keeps on the device for use without the internet. A desktop install has
// every file on its disk and keeps its data folder as long as the disk does, so it has no such
// service. The page has one (web/offline_web.cpp): its content arrives in packages the browser
// keeps in a cache, and the browser may clear a site's storage unless it granted to keep it.
#include "engine/core/engine.h"

#include <cstdint>

namespace slate::platform {

struct OfflineState {
    enum class Kept {
        Unknown,     // the browser has not said (or cannot)
        ForGood,     // persistent storage granted
        MayBeCleared // not granted (yet): cleared when the browser runs short of space
    };
    Kept kept = Kept::Unknown;
    // Every content package is in the offline cache and the service worker holds the page.
    bool ready = false;
    int packagesLeft = 0; // not yet in the offline cache
    int packagesTotal = 0;
    std::uint64_t bytesLeft = 0;
    // On a metered line (mobile data, data saver) nothing is fetched ahead unless the grown-ups
    // asked to keep everything.
    bool metered = false;
};

// A preference (0/1): fetch every package ahead even on a metered line.
inline constexpr const char* kKeepEverythingPref = "KeepEverythingOffline";

class OfflineKeeper : public Service {
  public:
    virtual OfflineState state() const = 0;
    // Called once the preference changed: on starts fetching everything ahead at once.
    virtual void keepEverythingChanged(bool on) = 0;
    // Grows whenever state() may answer differently, so a screen knows to read it again.
    std::uint64_t changes() const { return changes_; }
    void changed() { ++changes_; }

  private:
    std::uint64_t changes_ = 0;
};

} // namespace slate::platform
