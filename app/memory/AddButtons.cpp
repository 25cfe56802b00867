/*
 * Rebuilds the card grid under the play field. CreateGrid clears the old cells, sets the column
 * count on the layout group and fills one container per cell with a card and its frame. The two
 * border helpers work in anchors relative to their parent, so frames follow whatever size the grid
 * gives a cell.
 */
#include "memory/AddButtons.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

#include <string>
#include <vector>

using namespace slate;

void AddButtons::CreateGrid(int newRows, int newColumns) {
    rows = newRows;
    columns = newColumns;
    GameObject* field = puzzleField.get();
    if (!field) {
        log::error("AddButtons: no play field to build the card grid in.");
        return;
    }
    // The old cells go at the end of the frame; hidden now, so the grid never lays out (or
    // shows) old and new cards together.
    std::vector<GameObject*> old(field->transform().children().begin(), field->transform().children().end());
    // Walks a copy of the child list, so hiding and destroying objects cannot disturb the loop.
    // This happens even when no new cards follow.
    for (auto* c : old) {
        c->setActive(false);
        scene().destroy(c);
    }
    auto* grid = field->getComponent<ui::GridLayoutGroup>();
    if (grid) {
        grid->constraint = ui::GridConstraint::FixedColumnCount;
        grid->constraintCount = columns;
    }
    // Without a layout group the cells are 100 x 100 and nothing here spaces them out.
    Vec2 cell = grid ? grid->cellSize : Vec2{100, 100};
    int count = rows * columns;
    if (count > 0 && !btn) log::error("AddButtons: no card template; the grid stays empty.");
    for (int i = 0; i < count && btn; ++i) {
        GameObject* container = scene().createObject("ButtonContainer" + std::to_string(i), field);
        auto* crt = container->addComponent<ui::RectTransform>();
        crt->setSizeDelta(cell);

        GameObject* card = scene().instantiate(btn, container);
        if (!card) continue;
        card->setName("Button" + std::to_string(i));
        card->setTag("PuzzleButton");
        auto* rt = card->getComponent<ui::RectTransform>();
        if (!rt) rt = card->addComponent<ui::RectTransform>();
        // With zero offsets the card fills exactly its anchor box, the middle 70% of the cell: 70
        // x 70 in a 100 x 100 one.
        rt->setAnchors({0.15f, 0.15f}, {0.85f, 0.85f});
        rt->setOffsetMin({0, 0});
        rt->setOffsetMax({0, 0});

        CreateBorder(container, {1, 0.05f}, {0.5f, 1});
        CreateBorder(container, {1, 0.05f}, {0.5f, 0});
        CreateBorder(container, {0.05f, 1}, {0, 0.5f});
        CreateBorder(container, {0.05f, 1}, {1, 0.5f});
        AddSpriteBorder(card);
    }
}

// Size and anchor are fractions of the parent. Size {1, 0.05} at {0.5, 1} gives anchors from {0,
// 0.975} to {1, 1.025}, a full-width bar centred on the edge.
void AddButtons::CreateBorder(GameObject* parent, Vec2 size, Vec2 anchor) {
    GameObject* bar = scene().createObject("Border", parent);
    auto* rt = bar->addComponent<ui::RectTransform>();
    rt->setAnchors({anchor.x - size.x / 2, anchor.y - size.y / 2},
                   {anchor.x + size.x / 2, anchor.y + size.y / 2});
    rt->setOffsetMin({0, 0});
    rt->setOffsetMax({0, 0});
    auto* img = bar->addComponent<ui::Image>();
    img->color = lineColor;
    // The bars are decoration and must not take taps meant for a card.
    img->raycastTarget = false;
}

void AddButtons::AddSpriteBorder(GameObject* card) {
    if (!card->getComponent<ui::Image>()) return;
    auto* outline = card->addComponent<ui::Outline>();
    outline->effectColor = lineColor;
    outline->effectDistance = Vec2{3, 3};
}
