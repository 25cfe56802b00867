#pragma once
// The back key returns to the first screen of the scene list (the one the app starts with).
#include "engine/core/component.h"
#include "engine/core/registry.h"

class SceneQuit : public slate::Component {
  public:
    void update() override;
};
