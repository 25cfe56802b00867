/*
 * Plays a spoken hint on request, dropping requests that come too soon after the last one.
 */
#include "tracing/TracingHint.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace slate;

Handle<TracingHint> TracingHint::Instance;

void TracingHint::awake() {
    Instance = this;
}

void TracingHint::onDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void TracingHint::start() {
    if (!audioSource) audioSource = gameObject().addComponent<AudioSource>();
}

void TracingHint::Nudge() {
    double now = engine().clock().time();
    // A dropped call leaves lastSaid_ alone: with 4 quiet seconds and a hint at 10, a call at 12
    // is dropped and one at 14 speaks.
    if (now - lastSaid_ < quietSeconds) return;
    lastSaid_ = now;
    ++said_;
    log::info("Tracing hint: start at the green dot");
    if (audioSource && !hintClip.path.empty()) audioSource->playOneShot(hintClip);
}
