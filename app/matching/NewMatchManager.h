#pragma once
// Two-column matching with shuffled columns, on buttons with rich text labels (`RichLabel`:
// the pair texts may carry markup, which the labels draw and the judgement compares as
// written). Each column shows its own random order of the pairs; a choice is right when the
// authored list holds a pair with the A button's text and the B button's text. Two panels can
// be switched, each switch starting the game again. Identical to `NewMatchManager1` but for
// the kind of label.
#include "matching/TwoColumnMatch.h"

class NewMatchManager : public ShuffledTwoColumnMatch {
  public:
    using MatchItem = ::MatchItem;

    static void reflect(slate::TypeBuilder<NewMatchManager>& t) { reflectShuffled(t); }

  protected:
    bool UsesRichLabels() const override { return true; }
};
