/*
 * Centres the board's active pieces in a grid and scales the board to fit its parent. Arrange runs
 * at start and again in each late update: it collects the cells, moves spread_ towards open or
 * closed depending on GameControl::youWin, asks FitScale for the scale, then places the cells.
 * Positions, size and scale are written only when they differ from the current ones.
 */
#include "puzzle/PieceGrid.h"

#include "puzzle/GameControl.h"

#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace slate;

float PieceGrid::FitScale(int cols, int rows, float cell, Vec2 area, float maxScale, float gap) {
    if (cols <= 0 || rows <= 0 || cell <= 0 || area.x <= 0 || area.y <= 0) return 1;
    // Each cell takes its share of the gaps at the board's own size, whatever the scale.
    gap = std::max(0.f, gap);
    // With 3 x 3 cells of 300, a gap of 20 and an area of 1000 x 1200, width allows 940 / 900 =
    // 1.04 and height 1140 / 900 = 1.27, so 1.04 wins. The 0.05 floor keeps the scale positive
    // when gaps use up the area, and Arrange divides by it.
    return std::max(0.05f, std::min({(area.x - cols * gap) / (cols * cell),
                                     (area.y - rows * gap) / (rows * cell), maxScale}));
}

void PieceGrid::Arrange() {
    auto* rt = getComponent<ui::RectTransform>();
    if (!rt || columns <= 0) return;
    std::vector<ui::RectTransform*> cells;
    for (auto* child : transform().children()) {
        if (!child->activeSelf() || child->isDestroying()) continue;
        auto* le = child->getComponent<ui::LayoutElement>();
        if (le && le->ignoreLayout) continue;
        if (auto* crt = child->getComponent<ui::RectTransform>()) cells.push_back(crt);
    }
    if (cells.empty()) return;
    // A won picture closes up over `closeTime`; a new level's pieces stand apart from the start.
    if (!GameControl::youWin)
        spread_ = 1;
    else if (closeTime > 0)
        spread_ = std::max(0.f, spread_ - engine().clock().deltaTime() / closeTime);
    else
        spread_ = 0;
    int count = static_cast<int>(cells.size());
    int cols = std::min(columns, count);
    // Rounds up: 7 pieces in 3 columns need 3 rows.
    int rows = (count + cols - 1) / cols;
    Rect area = ui::layoutRectOf(transform().parent());
    const float screenGap = gap * spread_;
    float s = FitScale(cols, rows, cellSize, {area.w, area.h}, maxScale, screenGap);
    // The board is scaled by s afterwards, so the gap is divided by s here to come out at
    // screenGap.
    const float pitch = cellSize + screenGap / s;
    Vec2 board{cols * pitch, rows * pitch};
    if (rt->size().x != board.x || rt->size().y != board.y) rt->setSize(board);
    for (int k = 0; k < count; ++k) {
        int c = k % cols, r = k / cols;
        Vec2 at{(c - (cols - 1) * 0.5f) * pitch, ((rows - 1) * 0.5f - r) * pitch};
        ui::RectTransform* cell = cells[k];
        if (cell->anchorMin.x != 0.5f || cell->anchorMin.y != 0.5f || cell->anchorMax.x != 0.5f ||
            cell->anchorMax.y != 0.5f) {
            // The size is read before the anchors change and written back after, so the piece
            // keeps it.
            Vec2 size = cell->size();
            cell->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            cell->setSizeDelta(size);
        }
        if (cell->anchoredPosition.x != at.x || cell->anchoredPosition.y != at.y)
            cell->setAnchoredPosition(at);
    }
    Vec3 cur = transform().localScale();
    if (std::fabs(cur.x - s) > 1e-4f || std::fabs(cur.y - s) > 1e-4f) transform().setLocalScale({s, s, 1});
}
