#pragma once
// Keeps an option off the screen when this installation is not set up for it (an operator
// setting it needs is empty): a parent should not tap "Phone number" only to be told that
// sign-in cannot work here. With `hide` off the option stays but says so and cannot be pressed.
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>
#include <vector>

class NeedsSetting : public slate::Component {
  public:
    std::vector<std::string> settings; // every one must be non-empty
    bool hide = true;
    std::string notSetUpMessage = "common.not_set_up"; // catalogue key

    bool SetUp() const;

    static void reflect(slate::TypeBuilder<NeedsSetting>& t) {
        t.field("settings", &NeedsSetting::settings);
        t.field("hide", &NeedsSetting::hide);
        t.field("notSetUpMessage", &NeedsSetting::notSetUpMessage);
    }

    void awake() override;
};
