#pragma once
// Builds the memory game's grid on demand: empties the play field, sets its column count and
// creates rows x columns cells, each a container "ButtonContainer" + i holding a copy of the
// card template ("Button" + i, tag "PuzzleButton") and four thin bars that frame it. Bars and the
// cards' outlines take `lineColor` (black unless a scene gives its own: opaque black reads as a
// hard table around friendly cards).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

class AddButtons : public slate::Component {
  public:
    slate::Handle<slate::GameObject> puzzleField; // carries the GridLayoutGroup
    slate::Template btn;                          // the card: a button with an image
    int rows = 0;
    int columns = 0;
    slate::Color lineColor{0, 0, 0, 1};

    void CreateGrid(int rows, int columns);

    static void reflect(slate::TypeBuilder<AddButtons>& t) {
        t.field("puzzleField", &AddButtons::puzzleField);
        t.field("btn", &AddButtons::btn);
        t.field("rows", &AddButtons::rows);
        t.field("columns", &AddButtons::columns);
        t.field("lineColor", &AddButtons::lineColor);
    }

  private:
    void CreateBorder(slate::GameObject* parent, slate::Vec2 size, slate::Vec2 anchor);
    void AddSpriteBorder(slate::GameObject* card);
};
