#pragma once
// A full-screen backdrop that fits any screen: it shows the portrait or the landscape
// picture, whichever is closer to the screen's shape, cropped (never stretched) to cover
// its rectangle. Needs an Image on the same object.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>

class ScreenBackground : public slate::Component {
  public:
    std::string portrait;  // content path, e.g. "pictures/bg_sky_portrait.png"
    std::string landscape; // content path; either may be empty (the other is used)

    void start() override { fit(); }
    void lateUpdate() override { fit(); }

    static void reflect(slate::TypeBuilder<ScreenBackground>& t) {
        t.field("portrait", &ScreenBackground::portrait);
        t.field("landscape", &ScreenBackground::landscape);
    }

  private:
    void fit();
    float lastW_ = -1, lastH_ = -1;
    std::string lastPicture_;
};
