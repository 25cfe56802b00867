/*
 * Passes the class's frame rate constant to the engine clock.
 */
#include "shell/TargetFrameRateSetter.h"

#include "engine/core/engine.h"

void TargetFrameRateSetter::Initialize(slate::Engine& engine) {
    engine.clock().setTargetFrameRate(TARGET_FRAME_RATE);
}
