/*
 * Plays the item's name clip once after a delay, adding an AudioSource to the object when none is
 * set.
 */
#include "tracing/TraceItemVoice.h"

using namespace slate;

SLATE_COMPONENT(TraceItemVoice)

void TraceItemVoice::start() {
    if (!nameClip) return;
    if (!audioSource) audioSource = gameObject().addComponent<AudioSource>();
    startRoutine(SayName());
}

Routine TraceItemVoice::SayName() {
    co_await WaitSeconds{delay};
    if (audioSource) audioSource->playOneShot(nameClip);
}
