#pragma once
// Two-column matching in list order: A button i shows matchItems[i].itemA, B button i shows
// matchItems[i].itemB. A choice is right when the two pairs behind the buttons have the same
// B text, so two pairs sharing a B text ("cat"/"animal", "dog"/"animal") accept either B
// button. The scene decides where each button sits, so list order need not be screen order.
#include "matching/TwoColumnMatch.h"

class MatchManager : public TwoColumnMatch {
  public:
    using MatchItem = ::MatchItem;

    static void reflect(slate::TypeBuilder<MatchManager>& t) { reflectGame(t); }

  protected:
    bool ShufflesColumns() const override { return false; }
    bool UsesRichLabels() const override { return false; }
    bool IsCorrect() const override;
};
