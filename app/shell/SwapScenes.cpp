#include "shell/SwapScenes.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "shell/BGmusic.h"

void SwapScenes::update() {
    auto* input = engine().get<slate::Input>();
    // A developer's shortcut; without --dev-keys Space is the screen's own (the match board's
    // best move) or nothing.
    if (engine().config().devKeys && input && input->getKeyDown(slate::Key::Space) &&
        !slate::ui::EventSystem::wantsTextInput(engine()))
        engine().loadScene(engine().activeSceneIndex() + 1);
    const std::string name = engine().activeSceneName();
    if ((name == "NurseryAR" || name == "UKGAR" || name == "MatchJumble") && BGmusic::instance) {
        BGmusic* music = BGmusic::instance.get();
        music->scene().destroy(&music->gameObject());
    }
}
