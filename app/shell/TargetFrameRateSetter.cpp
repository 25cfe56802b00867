#include "shell/TargetFrameRateSetter.h"

#include "engine/core/engine.h"
#include "engine/core/launch.h"

void TargetFrameRateSetter::Initialize(slate::Engine& engine) {
    engine.clock().setTargetFrameRate(TARGET_FRAME_RATE);
}

namespace {
[[maybe_unused]] const bool frameRateHook = slate::addLaunchHook(&TargetFrameRateSetter::Initialize);
}

SLATE_COMPONENT(TargetFrameRateSetter)
