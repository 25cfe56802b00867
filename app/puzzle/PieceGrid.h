#pragma once
// Lays the active pieces of the puzzle board out as rows of `columns` square cells in reading
// order and scales the whole board to fit the area of its parent, so a 2 x 3 and a 3 x 3 level
// both fill a portrait phone or a landscape tablet. The pieces keep their own sizes: the game
// shrinks them to show gaps during play and restores them on a win, and this layout never
// touches them. Children with LayoutElement.ignoreLayout (the frame of the solved picture) are
// left alone.
//
// While a level is being solved the pieces stand `gap` apart (in the canvas's units, whatever
// the board's scale), so a finger aimed at one piece does not turn its neighbour; once the level
// is won they close up into the whole picture, and a new level opens them again at once.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

class PieceGrid : public slate::Component {
  public:
    int columns = 3;
    float cellSize = 300;   // reference pixels between piece centres, pieces closed up
    float maxScale = 1.6f;  // the board never grows beyond this on large screens
    float gap = 0;          // canvas units between neighbouring pieces while a level is played
    float closeTime = 0.3f; // seconds the pieces take to close up after a win

    // Scale that fits a board of `columns` x `rows` cells, `gap` apart on screen, into an area.
    static float FitScale(int columns, int rows, float cellSize, slate::Vec2 area, float maxScale,
                          float gap = 0);
    void Arrange();
    // 1 while the pieces stand apart, 0 once they are closed up.
    float Spread() const { return spread_; }

    static void reflect(slate::TypeBuilder<PieceGrid>& t) {
        t.field("columns", &PieceGrid::columns);
        t.field("cellSize", &PieceGrid::cellSize);
        t.field("maxScale", &PieceGrid::maxScale);
        t.field("gap", &PieceGrid::gap);
        t.field("closeTime", &PieceGrid::closeTime);
    }
    void start() override { Arrange(); }
    void lateUpdate() override { Arrange(); }

  private:
    float spread_ = 1;
};
