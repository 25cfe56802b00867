#pragma once
// Whether the trace item on screen is finished, the two sounds of the game, and the reset.
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

class Game_Manager : public slate::Component {
  public:
    static slate::Handle<Game_Manager> Instance;

    // Settings
    slate::Handle<slate::AudioSource> audioSource;
    slate::AudioClip winSound;
    slate::AudioClip pathCompleteSound;

    // State: true from the item's end until a reset; touches are ignored meanwhile.
    bool isGameEnded = false;

    void PlayPathCompleteSound();
    void OnGameComplete();
    void ResetGame();

    static void reflect(slate::TypeBuilder<Game_Manager>& t) {
        t.field("audioSource", &Game_Manager::audioSource);
        t.field("winSound", &Game_Manager::winSound);
        t.field("pathCompleteSound", &Game_Manager::pathCompleteSound);
        t.method("PlayPathCompleteSound", &Game_Manager::PlayPathCompleteSound);
        t.method("OnGameComplete", &Game_Manager::OnGameComplete);
        t.method("ResetGame", &Game_Manager::ResetGame);
    }

    void awake() override;
    void onDestroy() override;
};
