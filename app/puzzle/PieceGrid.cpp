#include "puzzle/PieceGrid.h"

#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace slate;

float PieceGrid::FitScale(int cols, int rows, float cell, Vec2 area, float maxScale) {
    if (cols <= 0 || rows <= 0 || cell <= 0 || area.x <= 0 || area.y <= 0) return 1;
    return std::max(0.05f, std::min({area.x / (cols * cell), area.y / (rows * cell), maxScale}));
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
    int count = static_cast<int>(cells.size());
    int cols = std::min(columns, count);
    int rows = (count + cols - 1) / cols;
    Vec2 board{cols * cellSize, rows * cellSize};
    if (rt->size().x != board.x || rt->size().y != board.y) rt->setSize(board);
    for (int k = 0; k < count; ++k) {
        int c = k % cols, r = k / cols;
        Vec2 at{(c - (cols - 1) * 0.5f) * cellSize, ((rows - 1) * 0.5f - r) * cellSize};
        ui::RectTransform* cell = cells[k];
        if (cell->anchorMin.x != 0.5f || cell->anchorMin.y != 0.5f || cell->anchorMax.x != 0.5f ||
            cell->anchorMax.y != 0.5f) {
            Vec2 size = cell->size();
            cell->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            cell->setSizeDelta(size);
        }
        if (cell->anchoredPosition.x != at.x || cell->anchoredPosition.y != at.y)
            cell->setAnchoredPosition(at);
    }
    Rect area = ui::layoutRectOf(transform().parent());
    float s = FitScale(cols, rows, cellSize, {area.w, area.h}, maxScale);
    Vec3 cur = transform().localScale();
    if (std::fabs(cur.x - s) > 1e-4f || std::fabs(cur.y - s) > 1e-4f) transform().setLocalScale({s, s, 1});
}
