/*
 * Builds the scrolling grid of number buttons when the scene starts. The settings are first
 * brought into range, then the scroll view is found, the grid is laid out, and the buttons are
 * made. The order matters: the layout needs the viewport found by the first step, and the content
 * height depends on the final column count. Each button's name and tag are what
 * NumberButtonHandler later looks for and parses.
 */
#include "tracing_menu/NumberGridGenerator.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <string>

void NumberGridGenerator::start() {
    // A content file may ask for anything; a grid of millions of buttons would never finish.
    constexpr int kMostNumbers = 1000, kMostColumns = 20;
    if (maxNumber < 0 || maxNumber >= kMostNumbers) {
        // The nearest allowed value is used: 5000 becomes 999, and -4 becomes 0, which still makes
        // one button.
        int used = std::clamp(maxNumber, 0, kMostNumbers - 1);
        slate::log::error(
            slate::log::format("NumberGridGenerator: maxNumber {0} is outside 0 to {1}; using {2}.",
                               maxNumber, kMostNumbers - 1, used));
        maxNumber = used;
    }
    // At least one column is also what keeps the row count meaningful, since it divides by this
    // value.
    if (columns < 1 || columns > kMostColumns) {
        int used = std::clamp(columns, 1, kMostColumns);
        slate::log::error(slate::log::format(
            "NumberGridGenerator: columns {0} is outside 1 to {1}; using {2}.", columns, kMostColumns, used));
        columns = used;
    }
    SetupScrollRect();
    SetupGridLayout();
    GenerateNumberGrid();
}

void NumberGridGenerator::SetupScrollRect() {
    // Searches from this object upwards and stops at the nearest scroll view; one set in the scene
    // is kept.
    if (!scrollRect)
        for (slate::GameObject* o = &gameObject(); o && !scrollRect; o = o->transform().parent())
            scrollRect = o->getComponent<slate::ui::ScrollRect>();
    if (!scrollRect) {
        slate::log::error(
            "NumberGridGenerator: no scroll view set or found among the parents; no number grid.");
        return;
    }
    // SetupGridLayout measures this rect and does nothing without it.
    viewportRect = scrollRect->viewportRect();
    // 0 (or less) leaves the viewport as the scene lays it out, so it can fill a tall window.
    if (auto* vp = viewportRect.get(); vp && viewportHeight > 0)
        vp->setSizeWithCurrentAnchors(1, viewportHeight);
    auto* sr = scrollRect.get();
    sr->horizontal = false;
    sr->vertical = true;
    sr->movementType = slate::ui::ScrollMovement::Clamped;
    sr->inertia = true;
    sr->decelerationRate = 0.135f;
    sr->scrollSensitivity = 10;
}

int NumberGridGenerator::rowCount() const {
    // Both size methods are public and may be called before start has corrected the settings, so a
    // division by zero is ruled out here as well.
    if (columns <= 0) return 0;
    // The count includes 0: a maxNumber of 100 means 101 buttons, and in 3 columns 101 / 3 = 33.7
    // rounds up to 34 rows.
    return static_cast<int>(std::ceil(static_cast<float>(maxNumber + 1) / static_cast<float>(columns)));
}

float NumberGridGenerator::contentHeight() const {
    // Each row is counted with a gap after it, and the gap after the last row is taken off again.
    // With the default settings that is 200 + 34 * 220 - 70 = 7610.
    return 2 * padding + rowCount() * (buttonSize + spacing.y) - spacing.y;
}

void NumberGridGenerator::SetupGridLayout() {
    if (!viewportRect || !contentParent) return;
    if (fitColumns) {
        // One extra gap is added because the last column has none after it. With the default
        // sizes, a viewport 1500 wide gives 1500 - 200 + 110 = 1410, and 1410 / 260 = 5.4 means 5
        // columns.
        float room = viewportRect->rect().w - 2 * std::trunc(padding) + spacing.x;
        int fit = static_cast<int>(std::floor(room / (buttonSize + spacing.x)));
        columns = std::max(columns, fit);
    }
    // A grid already on the content object is reused and its settings are overwritten.
    auto* grid = contentParent->getComponent<slate::ui::GridLayoutGroup>();
    if (!grid) grid = contentParent->addComponent<slate::ui::GridLayoutGroup>();
    grid->cellSize = {buttonSize, buttonSize};
    grid->spacing = spacing;
    float pad = std::trunc(padding);
    grid->padding = {pad, pad, pad, pad};
    grid->constraint = slate::ui::GridConstraint::FixedColumnCount;
    grid->constraintCount = columns;
    grid->childAlignment = slate::ui::TextAnchor::UpperCenter;
    grid->setDirty();
    if (auto* content = contentParent->getComponent<slate::ui::RectTransform>()) {
        float width = viewportRect->rect().w - 2 * padding;
        content->setSizeWithCurrentAnchors(0, width);
        // Has to come after the column fit above, because more columns mean fewer rows and a lower
        // content.
        content->setSizeWithCurrentAnchors(1, contentHeight());
    }
}

void NumberGridGenerator::GenerateNumberGrid() {
    // Both early returns come before the old buttons are removed, so a failed set-up leaves the
    // content as the scene has it.
    if (!scrollRect || !contentParent) return;
    if (!buttonPrefab) {
        slate::log::error("NumberGridGenerator: no button template set; no number grid.");
        return;
    }
    // At once, not at the end of the frame: the stale buttons must neither take part in this
    // frame's layout nor get wired by the number handler that starts right after us.
    auto old = contentParent->transform().children();
    // Walks a copy of the child list, since each removal changes the original.
    for (auto* child : old)
        scene().destroyImmediate(child);
    for (int n = 0; n <= maxNumber; ++n) {
        slate::GameObject* button = scene().instantiate(buttonPrefab, contentParent.get());
        if (!button) continue;
        const std::string text = std::to_string(n);
        if (auto* label = button->getComponentInChildren<slate::ui::Label>(true)) label->setText(text);
        // The name must stay a plain number and the tag exact, or the button will not open the
        // game. The visible label is optional.
        button->setName(text);
        button->setTag("NumberButton");
    }
    // Lays the new buttons out now rather than leaving them where the template put them.
    if (auto* content = contentParent->getComponent<slate::ui::RectTransform>()) content->rebuildLayout();
}

void NumberGridGenerator::reflect(slate::TypeBuilder<NumberGridGenerator>& t) {
    t.field("buttonPrefab", &NumberGridGenerator::buttonPrefab);
    t.field("contentParent", &NumberGridGenerator::contentParent);
    t.field("columns", &NumberGridGenerator::columns);
    t.field("maxNumber", &NumberGridGenerator::maxNumber);
    t.field("spacing", &NumberGridGenerator::spacing);
    t.field("buttonSize", &NumberGridGenerator::buttonSize);
    t.field("padding", &NumberGridGenerator::padding);
    t.field("viewportHeight", &NumberGridGenerator::viewportHeight);
    t.field("fitColumns", &NumberGridGenerator::fitColumns);
    t.field("scrollRect", &NumberGridGenerator::scrollRect);
}
