/*
 * Routes two button clicks to the board and hides the panels they belong to. start closes both
 * panels and stores the listener ids, which onDestroy needs to detach the same listeners. Every
 * handle is tested before use, so a scene may leave some unset.
 */
#include "match3/ResetGameScript.h"

namespace MatchThreeEngine {

void ResetGameScript::reflect(slate::TypeBuilder<ResetGameScript>& t) {
    t.field("board", &ResetGameScript::board);
    t.field("continuePanel", &ResetGameScript::continuePanel);
    t.field("continueButton", &ResetGameScript::continueButton);
    t.field("endScreen", &ResetGameScript::endScreen);
    t.field("endScreenButton", &ResetGameScript::endScreenButton);
    t.method("ContinueGame", &ResetGameScript::ContinueGame);
    t.method("ResetGame", &ResetGameScript::ResetGame);
}

void ResetGameScript::start() {
    if (auto* p = continuePanel.get()) p->setActive(false);
    if (auto* e = endScreen.get()) e->setActive(false);
    if (continueButton)
        continueListener_ = continueButton->onClick.addListener([this] { ContinueGame(); }, lifetime());
    if (endScreenButton)
        endListener_ = endScreenButton->onClick.addListener([this] { ResetGame(); }, lifetime());
}

void ResetGameScript::onDestroy() {
    // The button is a separate object that may outlive this component, and the listener captures
    // this.
    if (continueButton) continueButton->onClick.removeListener(continueListener_);
    if (endScreenButton) endScreenButton->onClick.removeListener(endListener_);
}

void ResetGameScript::ContinueGame() {
    if (auto* p = continuePanel.get()) p->setActive(false);
    if (board) board->RestartGameWithNewTiles();
}

void ResetGameScript::ResetGame() {
    if (board) board->InitializeGame();
    // Both panels are closed, whichever of them was open when the game was reset.
    if (auto* e = endScreen.get()) e->setActive(false);
    if (auto* p = continuePanel.get()) p->setActive(false);
}

} // namespace MatchThreeEngine
