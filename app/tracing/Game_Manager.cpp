/*
 * Holds the isGameEnded flag that other tracing components poll, and passes the item's end and its
 * reset on to them. OnGameComplete raises the flag, plays the win sound and puts the guides away;
 * ResetGame lowers it and brings touch, tracing and guides back to the first path. Collaborators
 * are looked up at each call and skipped when absent.
 */
#include "tracing/Game_Manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tracing/GuideSpriteHandler.h"
#include "tracing/HandGuideHandler.h"
#include "tracing/PathTracingHandler.h"
#include "tracing/TouchMovementHandler.h"

using namespace slate;

Handle<Game_Manager> Game_Manager::Instance;

void Game_Manager::awake() {
    Instance = this;
    if (!audioSource) audioSource = gameObject().addComponent<AudioSource>();
}

void Game_Manager::onDestroy() {
    // Cleared only if it still points here, so destroying an old manager doesn't drop a newer one
    // that has already registered itself.
    if (Instance.get() == this) Instance = nullptr;
}

void Game_Manager::PlayPathCompleteSound() {
    bool haveSource = static_cast<bool>(audioSource);
    bool haveClip = !pathCompleteSound.empty();
    // Refused once the item has ended, so the sound for the last path has to be requested before
    // OnGameComplete.
    if (haveSource && haveClip && !isGameEnded) {
        audioSource->playOneShot(pathCompleteSound);
        log::info("Playing path complete sound");
        return;
    }
    log::warn(log::format(
        "Cannot play path complete sound: audioSource={0}, pathCompleteSound={1}, !isGameEnded={2}",
        haveSource, haveClip, !isGameEnded));
}

void Game_Manager::OnGameComplete() {
    isGameEnded = true;
    if (audioSource && !winSound.empty()) {
        audioSource->playOneShot(winSound);
        log::info("Playing win sound");
    }
    if (HandGuideHandler::Instance) HandGuideHandler::Instance->DefaultHandGuide();
    if (auto* guides = engine().findObjectOfType<GuideSpriteHandler>()) guides->OnGameComplete();
    log::info("Game completed successfully!");
}

void Game_Manager::ResetGame() {
    isGameEnded = false;
    // ResetGuide below doesn't hide the hand, so this call does, and it stops any guide routine
    // still running for the old path.
    if (HandGuideHandler::Instance) HandGuideHandler::Instance->DefaultHandGuide();
    if (auto* touch = TouchMovementHandler::Instance.get()) {
        touch->DestroyPointer();
        touch->currentNumPath = 0;
        touch->ResetState();
    }
    if (PathTracingHandler::Instance) PathTracingHandler::Instance->ResetTracing();
    if (auto* guides = engine().findObjectOfType<GuideSpriteHandler>()) guides->ResetGuideSprites();
    // Comes after currentNumPath is zeroed, because the routine it starts reads that index to
    // choose the path to show.
    if (HandGuideHandler::Instance) HandGuideHandler::Instance->ResetGuide();
    log::info("Game state reset completed.");
}
