#pragma once
// Space jumps to the next scene of the list (a tester's shortcut), and the scenes that
// bring their own sound stop the background music. While a text input has the focus the
// space belongs to the text: a name with a space in it must not throw the form away.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class SwapScenes : public slate::Component {
  public:
    void update() override;
};
