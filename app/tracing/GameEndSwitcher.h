#pragma once
// Swaps two groups of controls when the trace item is finished: `whilePlaying` is shown
// during the tracing, `whenEnded` once the game has ended (and again after a retry).
#include "engine/core/component.h"
#include "engine/core/registry.h"

class GameEndSwitcher : public slate::Component {
  public:
    slate::Handle<slate::GameObject> whilePlaying;
    slate::Handle<slate::GameObject> whenEnded;

    static void reflect(slate::TypeBuilder<GameEndSwitcher>& t) {
        t.field("whilePlaying", &GameEndSwitcher::whilePlaying);
        t.field("whenEnded", &GameEndSwitcher::whenEnded);
    }

    void start() override { apply(); }
    void lateUpdate() override { apply(); }

  private:
    void apply();
};
