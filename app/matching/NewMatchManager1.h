#pragma once
// Two-column matching with shuffled columns, on buttons with plain text labels. Each column
// shows its own random order of the pairs; a choice is right when the authored list
// holds a pair with the A button's text and the B button's text. Two panels can be switched,
// each switch starting the game again.
#include "matching/TwoColumnMatch.h"

class NewMatchManager1 : public ShuffledTwoColumnMatch {
  public:
    using MatchItem = ::MatchItem;

    static void reflect(slate::TypeBuilder<NewMatchManager1>& t) { reflectShuffled(t); }

  protected:
    bool UsesRichLabels() const override { return false; }
};
