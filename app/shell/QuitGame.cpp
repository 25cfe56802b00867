#include "shell/QuitGame.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"

void QuitGame::update() {
    auto* input = engine().get<slate::Input>();
    if (input && input->getKeyDown(slate::Key::Escape)) engine().requestQuit();
}
