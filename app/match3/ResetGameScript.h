#pragma once
// Wires the continue panel and the end screen to the board: continue deals a fresh board,
// the end screen's button starts a new game from scratch.
#include "match3/Board.h"

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/selectable.h"

namespace MatchThreeEngine {

class ResetGameScript : public slate::Component {
  public:
    slate::Handle<Board> board;
    slate::Handle<slate::GameObject> continuePanel;
    slate::Handle<slate::ui::Button> continueButton;
    slate::Handle<slate::GameObject> endScreen;
    slate::Handle<slate::ui::Button> endScreenButton;

    void ContinueGame();
    // Restarts the board without clearing its busy flags: meant for a board that is not locked.
    void ResetGame();

    static void reflect(slate::TypeBuilder<ResetGameScript>& t);
    void start() override;
    void onDestroy() override;

  private:
    slate::ListenerId continueListener_ = 0;
    slate::ListenerId endListener_ = 0;
};

} // namespace MatchThreeEngine
