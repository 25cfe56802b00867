#pragma once
// The room between the board's tiles as a share of the board's side, so tiles and gaps grow and
// shrink together. A fixed gap in reference pixels would be 2 mm on one phone and leave the
// tiles short of 12 mm on a taller one of the same width (more reference pixels to the screen's
// height mean fewer screen pixels to each): five 12 mm tiles and four 2 mm gaps fill a 6-inch
// phone's width with nothing to spare.
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

#include <cmath>

namespace MatchThreeEngine {

class BoardGaps : public slate::Component {
  public:
    float share = 0; // a gap's length over the board's side

    // Sets the spacing of every row layout under this object from its current size.
    void Apply() {
        auto* rt = getComponent<slate::ui::RectTransform>();
        if (!rt || share <= 0) return;
        const slate::Rect r = rt->rect();
        const float side = std::fmin(r.w, r.h);
        if (side <= 0) return;
        const float gap = share * side;
        for (auto* line : gameObject().getComponentsInChildren<slate::ui::HorizontalOrVerticalLayoutGroup>())
            if (std::fabs(line->spacing - gap) > 1e-3f) {
                line->spacing = gap;
                line->setDirty();
            }
    }

    static void reflect(slate::TypeBuilder<BoardGaps>& t) { t.field("share", &BoardGaps::share); }
    void start() override { Apply(); }
    void lateUpdate() override { Apply(); }
};

} // namespace MatchThreeEngine
