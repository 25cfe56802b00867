#include "tracing/TracingPraise.h"

#include "engine/core/engine.h"
#include "tracing/Game_Manager.h"

using namespace slate;

void TracingPraise::start() {
    if (!audioSource) audioSource = gameObject().addComponent<AudioSource>();
}

void TracingPraise::update() {
    bool ended = Game_Manager::Instance && Game_Manager::Instance->isGameEnded;
    // Praise each finish once; a retry clears the end and allows the next one.
    if (ended && !wasEnded_ && !praiseClips.empty()) startRoutine(Praise());
    wasEnded_ = ended;
}

Routine TracingPraise::Praise() {
    co_await WaitSeconds{delay};
    const AudioClip& clip =
        praiseClips[static_cast<size_t>(engine().random().range(0, static_cast<int>(praiseClips.size())))];
    // The source is held by a handle and may have gone during the wait, so it is tested here.
    if (audioSource) audioSource->playOneShot(clip);
}
