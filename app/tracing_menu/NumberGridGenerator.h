#pragma once
// Builds the numbers menu: buttons 0..maxNumber from a template, in a fixed-column grid
// inside a vertically scrolling view whose content is sized to hold every row.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace slate::ui {
class ScrollRect;
class RectTransform;
} // namespace slate::ui

class NumberGridGenerator : public slate::Component {
  public:
    slate::Template buttonPrefab;
    slate::Handle<slate::GameObject> contentParent;
    int columns = 3;
    int maxNumber = 100;
    slate::Vec2 spacing{110, 70};
    float buttonSize = 150;
    float padding = 100;
    float viewportHeight = 800; // 0 or less: the viewport keeps the size the scene gives it
    // As many columns as the viewport's width holds (never fewer than `columns`), so a wide
    // window shows more numbers per row instead of empty margins.
    bool fitColumns = false;
    slate::Handle<slate::ui::ScrollRect> scrollRect;
    slate::Handle<slate::ui::RectTransform> viewportRect; // found at set-up

    void start() override;
    void SetupScrollRect();
    void SetupGridLayout();
    void GenerateNumberGrid();

    // rows = ceiling of (maxNumber + 1) / columns, and the content height for them.
    int rowCount() const;
    float contentHeight() const;

    static void reflect(slate::TypeBuilder<NumberGridGenerator>& t);
};
