/*
 * Polls for the Escape key each frame and sends the quit through the adult gate; without an Input
 * service it does nothing.
 */
#include "shell/QuitGame.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "shell/GrownUps.h"

void QuitGame::update() {
    auto* input = engine().get<slate::Input>();
    if (input && input->getKeyDown(slate::Key::Escape)) shell::quitAfterAdultGate(*this);
}
