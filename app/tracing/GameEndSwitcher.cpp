/*
 * Shows one of two control groups according to isGameEnded; without a Game_Manager the game counts
 * as still running.
 */
#include "tracing/GameEndSwitcher.h"

#include "tracing/Game_Manager.h"

void GameEndSwitcher::apply() {
    bool ended = Game_Manager::Instance && Game_Manager::Instance->isGameEnded;
    if (whilePlaying) whilePlaying->setActive(!ended);
    if (whenEnded) whenEnded->setActive(ended);
}
