/*
 * Watches isGameEnded for a change: when it turns true the stars grow in one after another, and
 * when it turns false they are hidden.
 */
#include "tracing/TracingCelebration.h"

#include "engine/tween/tween.h"
#include "tracing/Game_Manager.h"

using namespace slate;

void TracingCelebration::start() {
    if (!stars) return;
    // Read before a burst sets the scales to zero, since Burst restores them by child index.
    for (auto* s : stars->transform().children())
        scales_.push_back(s->transform().localScale());
    stars->setActive(false);
}

void TracingCelebration::update() {
    if (!stars) return;
    bool ended = Game_Manager::Instance && Game_Manager::Instance->isGameEnded;
    if (ended && !wasEnded_) startRoutine(Burst());
    if (!ended && wasEnded_) {
        stopAllRoutines();
        stars->setActive(false);
    }
    wasEnded_ = ended;
}

Routine TracingCelebration::Burst() {
    const auto kids = stars->transform().children();
    // Shrunk before activation, so that no star flashes up at full size.
    for (auto* s : kids)
        s->transform().setLocalScale({0, 0, 1});
    stars->setActive(true);
    for (size_t i = 0; i < kids.size() && i < scales_.size(); ++i) {
        tween::scaleTo(*kids[i], scales_[i], popTime, Ease::OutBack);
        co_await WaitSeconds{stagger};
    }
}
