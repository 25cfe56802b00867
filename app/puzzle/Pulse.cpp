#include "puzzle/Pulse.h"

#include "engine/core/engine.h"

#include <cmath>

using namespace slate;

void Pulse::update() {
    if (period <= 0) return;
    phase_ = std::fmod(phase_ + engine().clock().deltaTime() / period, 1.f);
    // 0 at the start of each beat, so the object appears at its own size and then swells.
    float s = 1 + amount * 0.5f * (1 - std::cos(2 * slate::kPi * phase_));
    transform().setLocalScale({s, s, 1});
}

void Pulse::onDisable() {
    transform().setLocalScale({1, 1, 1});
}
