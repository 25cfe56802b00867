/*
 * Computes the largest cell that lets all active children fit the grid's rectangle, and writes it
 * to the layout group. Fit runs at start and in each late update, so it picks up changes in cards,
 * columns or screen size.
 */
#include "memory/GridCellFitter.h"

#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

using namespace slate;

Vec2 GridCellFitter::FitCell(int count, int columns, Vec2 box, Vec2 spacing, float aspect, float maxCell) {
    if (count <= 0 || columns <= 0 || aspect <= 0) return {0, 0};
    columns = std::min(columns, count);
    // Rounds up. Six cells in 3 columns make 2 rows; in a 620 x 400 box with spacing 10 and aspect
    // 1, width allows 200 and height 195, so cells become 195 x 195.
    int rows = (count + columns - 1) / columns;
    float w = (box.x - spacing.x * (columns - 1)) / columns;
    float h = (box.y - spacing.y * (rows - 1)) / rows;
    w = std::max(0.f, std::min({w, h * aspect, maxCell}));
    return {std::floor(w), std::floor(w / aspect)};
}

void GridCellFitter::Fit() {
    auto* grid = getComponent<ui::GridLayoutGroup>();
    auto* rt = getComponent<ui::RectTransform>();
    if (!grid || !rt) return;
    int count = 0;
    for (auto* child : transform().children())
        if (child->activeSelf() && !child->isDestroying()) ++count;
    if (count == 0) return;
    int columns = 0;
    switch (grid->constraint) {
    case ui::GridConstraint::FixedColumnCount:
        columns = std::max(1, grid->constraintCount);
        break;
    case ui::GridConstraint::FixedRowCount: {
        int rows = std::max(1, grid->constraintCount);
        columns = (count + rows - 1) / rows;
        break;
    }
    case ui::GridConstraint::Flexible:
        // Aims for a square: 7 cells give 3 columns.
        columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        break;
    }
    Rect r = rt->rect();
    Vec2 box{r.w - grid->padding.horizontal(), r.h - grid->padding.vertical()};
    Vec2 cell = FitCell(count, columns, box, grid->spacing, cellAspect, maxCell);
    if (cell.x <= 0) return;
    // Skips tiny differences, so an unchanged grid is not laid out again every frame.
    if (std::abs(cell.x - grid->cellSize.x) > 0.5f || std::abs(cell.y - grid->cellSize.y) > 0.5f) {
        grid->cellSize = cell;
        grid->setDirty();
    }
}
