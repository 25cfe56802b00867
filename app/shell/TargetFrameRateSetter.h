#pragma once
// Sets the frame rate once, before the first scene loads.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace slate {
class Engine;
}

class TargetFrameRateSetter : public slate::Component {
  public:
    static constexpr int TARGET_FRAME_RATE = 61;
    // Registered as a launch hook; the platform calls it once at start-up.
    static void Initialize(slate::Engine& engine);
};
