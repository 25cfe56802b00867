/*
 * Polls the Escape key every frame and loads scene 0 when it goes down.
 */
#include "shell/SceneQuit.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"

void SceneQuit::update() {
    auto* input = engine().get<slate::Input>();
    if (input && input->getKeyDown(slate::Key::Escape)) engine().loadScene(0);
}
