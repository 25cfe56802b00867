#pragma once
// Sizes the cells of the GridLayoutGroup on its object so that the grid's rows and columns
// fill its rectangle: the memory grid grows from 2 x 3 to 4 x 4 and must fit a portrait phone
// and a landscape tablet alike. Cells keep `cellAspect` (width / height), never grow past
// `maxCell` (width) and follow the grid's column (or row) count as it changes.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

class GridCellFitter : public slate::Component {
  public:
    float cellAspect = 1;
    float maxCell = 320;

    // The cell size for `count` cells in a box (after padding), for a fixed column count.
    static slate::Vec2 FitCell(int count, int columns, slate::Vec2 box, slate::Vec2 spacing, float cellAspect,
                               float maxCell);
    void Fit();

    static void reflect(slate::TypeBuilder<GridCellFitter>& t) {
        t.field("cellAspect", &GridCellFitter::cellAspect);
        t.field("maxCell", &GridCellFitter::maxCell);
    }
    void start() override { Fit(); }
    void lateUpdate() override { Fit(); }
};
