#pragma once
// The on-screen back arrow. It goes back through the app's history like the back key, but
// where there is nothing to go back to it opens `fallbackScene` instead of quitting: a
// child tapping an arrow should never close the app. The history's handler is looked up at
// the tap (it rides on the music object, which some scenes remove).
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>

class BackButton : public slate::Component {
  public:
    std::string fallbackScene = "ClassSelection";

    void GoBack();

    static void reflect(slate::TypeBuilder<BackButton>& t) {
        t.field("fallbackScene", &BackButton::fallbackScene);
        t.method("GoBack", &BackButton::GoBack);
    }
};
