#include "tracing/TraceItemVoice.h"

#include "shell/SpokenInstruction.h"

using namespace slate;

SLATE_COMPONENT(TraceItemVoice)

void TraceItemVoice::start() {
    if (!nameClip) return;
    if (!audioSource) audioSource = gameObject().addComponent<AudioSource>();
    startRoutine(SayName());
}

Routine TraceItemVoice::SayName() {
    co_await WaitSeconds{delay};
    // After the screen's instruction, not over it.
    co_await WaitUntil{[this] { return !SpokenInstruction::busyIn(engine()); }};
    if (audioSource) audioSource->playOneShot(nameClip);
}
