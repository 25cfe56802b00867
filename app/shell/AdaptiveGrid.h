#pragma once
// Lays out its active children as the largest equal cells that fit its rectangle, picking
// the number of columns for the screen's shape: the same class screen shows two columns on
// a portrait phone and one row on a landscape tablet. Cells keep `cellAspect` (width /
// height) and never grow past `maxCell`.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

class AdaptiveGrid : public slate::Component {
  public:
    float spacing = 40;   // reference pixels between cells
    float cellAspect = 1; // width / height of a cell
    float maxCell = 460;  // largest cell width
    int maxColumns = 0;   // 0: no limit

    struct Layout {
        int columns = 1, rows = 1;
        slate::Vec2 cell{0, 0};
    };
    // Best grid for `count` cells in a box of the given size.
    static Layout choose(int count, slate::Vec2 box, float spacing, float cellAspect, float maxCell,
                         int maxColumns);

    void arrange();
    void start() override { arrange(); }
    void lateUpdate() override { arrange(); }

    static void reflect(slate::TypeBuilder<AdaptiveGrid>& t);
};
