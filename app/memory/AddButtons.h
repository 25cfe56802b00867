#pragma once
// Builds the memory game's grid on demand: empties the play field, sets its column count and
// creates rows x columns cells, each a container "ButtonContainer" + i holding a copy of the
// card template ("Button" + i, tag "PuzzleButton") and four thin black bars that frame it.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

class AddButtons : public slate::Component {
  public:
    slate::Handle<slate::GameObject> puzzleField; // carries the GridLayoutGroup
    slate::Template btn;                          // the card: a button with an image
    int rows = 0;
    int columns = 0;

    void CreateGrid(int rows, int columns);

    static void reflect(slate::TypeBuilder<AddButtons>& t) {
        t.field("puzzleField", &AddButtons::puzzleField);
        t.field("btn", &AddButtons::btn);
        t.field("rows", &AddButtons::rows);
        t.field("columns", &AddButtons::columns);
    }

  private:
    void CreateBorder(slate::GameObject* parent, slate::Vec2 size, slate::Vec2 anchor);
    void AddSpriteBorder(slate::GameObject* card);
};
