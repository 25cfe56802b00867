#pragma once
// Lays the active pieces of the puzzle board out as rows of `columns` square cells in reading
// order and scales the whole board to fit the area of its parent, so a 2 x 3 and a 3 x 3 level
// both fill a portrait phone or a landscape tablet. The pieces keep their own sizes: the game
// shrinks them to show gaps during play and restores them on a win, and this layout never
// touches them. Children with LayoutElement.ignoreLayout (the frame of the solved picture) are
// left alone.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

class PieceGrid : public slate::Component {
  public:
    int columns = 3;
    float cellSize = 300;  // reference pixels between piece centres
    float maxScale = 1.6f; // the board never grows beyond this on large screens

    // Scale that fits a board of `columns` x `rows` cells into an area.
    static float FitScale(int columns, int rows, float cellSize, slate::Vec2 area, float maxScale);
    void Arrange();

    static void reflect(slate::TypeBuilder<PieceGrid>& t) {
        t.field("columns", &PieceGrid::columns);
        t.field("cellSize", &PieceGrid::cellSize);
        t.field("maxScale", &PieceGrid::maxScale);
    }
    void start() override { Arrange(); }
    void lateUpdate() override { Arrange(); }
};
