#pragma once
// The back key leaves the app from this screen.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class QuitGame : public slate::Component {
  public:
    void update() override;
};
