/*
 * Plays nameClip after a delay when the item starts and, if asked, once more when Game_Manager
 * reports the game ended; both go through SayName.
 */
#include "tracing/TraceItemVoice.h"

#include "shell/SpokenInstruction.h"
#include "tracing/Game_Manager.h"

using namespace slate;

void TraceItemVoice::start() {
    if (!nameClip) return;
    if (!audioSource) audioSource = gameObject().addComponent<AudioSource>();
    startRoutine(SayName(delay, true));
}

void TraceItemVoice::update() {
    if (!sayAtCompletion || saidAtEnd_ || !nameClip) return;
    if (auto* game = Game_Manager::Instance.get(); game && game->isGameEnded) {
        // Not cleared again, so finishing the item after a retry does not repeat the name.
        saidAtEnd_ = true;
        startRoutine(SayName(completionDelay, false));
    }
}

Routine TraceItemVoice::SayName(float after, bool opening) {
    co_await WaitSeconds{after};
    // After the screen's instruction, not over it.
    co_await WaitUntil{[this] { return !SpokenInstruction::busyIn(engine()); }};
    // quiet is read after the waits, so setting it while the routine is already waiting still
    // silences the opening name.
    if (audioSource && !(opening && quiet)) audioSource->playOneShot(nameClip);
}
