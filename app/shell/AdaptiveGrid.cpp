/*
 * Sizes and places the active children of a rectangle as a centred grid. arrange() collects the
 * children, asks choose() for columns, rows and cell size, then writes each child's anchors,
 * pivot, size and position. It runs at start and again in every late update, so manual changes to
 * those values do not last.
 */
#include "shell/AdaptiveGrid.h"

#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

// Tries each column count and keeps the widest cell. Six square cells in a 1000 x 700 box with
// spacing 40 and maxCell 460 get about 207 with two columns, 307 with three and 220 with four, so
// three win.
AdaptiveGrid::Layout AdaptiveGrid::choose(int count, slate::Vec2 box, float spacing, float cellAspect,
                                          float maxCell, int maxColumns) {
    Layout best;
    // The default layout has one column, which keeps the division by l.columns in arrange() valid.
    if (count <= 0 || box.x <= 0 || box.y <= 0 || cellAspect <= 0) return best;
    float bestWidth = -1;
    int limit = maxColumns > 0 ? std::min(maxColumns, count) : count;
    for (int cols = 1; cols <= limit; ++cols) {
        int rows = (count + cols - 1) / cols;
        float w = (box.x - spacing * (cols - 1)) / cols;
        float hLimit = (box.y - spacing * (rows - 1)) / rows;
        w = std::min({w, hLimit * cellAspect, maxCell});
        // Prefer fewer empty cells on a tie (3 x 2 over 4 x 2 for six cards).
        if (w > bestWidth + 0.5f) {
            bestWidth = w;
            best = {cols, rows, {w, w / cellAspect}};
        }
    }
    // Spacing larger than the box can make a width slightly negative; the cell is then shown as
    // zero.
    if (best.cell.x < 0) best.cell = {0, 0};
    return best;
}

void AdaptiveGrid::arrange() {
    auto* rt = getComponent<slate::ui::RectTransform>();
    if (!rt) return;
    std::vector<slate::ui::RectTransform*> cells;
    for (auto* child : transform().children())
        if (child->activeSelf())
            if (auto* c = child->getComponent<slate::ui::RectTransform>()) cells.push_back(c);
    slate::Rect box = rt->rect();
    Layout l =
        choose(static_cast<int>(cells.size()), {box.w, box.h}, spacing, cellAspect, maxCell, maxColumns);
    float gridH = l.rows * l.cell.y + (l.rows - 1) * spacing;
    for (size_t i = 0; i < cells.size(); ++i) {
        // Cells fill row by row. Five cells in three columns leave inRow = 2 for row 1.
        int row = static_cast<int>(i) / l.columns, col = static_cast<int>(i) % l.columns;
        // The last row is centred when it is not full.
        int inRow = std::min(l.columns, static_cast<int>(cells.size()) - row * l.columns);
        float rowW = inRow * l.cell.x + (inRow - 1) * spacing;
        float x = -rowW / 2 + col * (l.cell.x + spacing) + l.cell.x / 2;
        float y = gridH / 2 - row * (l.cell.y + spacing) - l.cell.y / 2;
        auto* c = cells[i];
        c->anchorMin = c->anchorMax = {0.5f, 0.5f};
        c->pivot = {0.5f, 0.5f};
        c->sizeDelta = l.cell;
        c->anchoredPosition = {x, y};
    }
}

void AdaptiveGrid::reflect(slate::TypeBuilder<AdaptiveGrid>& t) {
    t.field("spacing", &AdaptiveGrid::spacing);
    t.field("cellAspect", &AdaptiveGrid::cellAspect);
    t.field("maxCell", &AdaptiveGrid::maxCell);
    t.field("maxColumns", &AdaptiveGrid::maxColumns);
}
