#pragma once
// A second placement of its object's rectangle for screens wider than tall (judged by the
// parent's rectangle): a landscape tablet has room beside the board and little below it, so the
// board grows into the bottom and the win banner moves up over the title. The rectangle as
// authored is the portrait placement.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

class LandscapeRect : public slate::Component {
  public:
    slate::Vec2 anchorMin{0.5f, 0.5f};
    slate::Vec2 anchorMax{0.5f, 0.5f};
    slate::Vec2 pivot{0.5f, 0.5f};
    slate::Vec2 anchoredPosition{0, 0};
    slate::Vec2 sizeDelta{100, 100};

    bool IsLandscape() const { return landscape_; }
    void Apply();

    static void reflect(slate::TypeBuilder<LandscapeRect>& t);
    // Applied as soon as the object comes alive, so a window opened on a wide screen is laid out
    // (and measured by whoever opened it) in its landscape place at once.
    void awake() override;
    void onEnable() override { Apply(); }
    void lateUpdate() override { Apply(); }

  private:
    struct Placement {
        slate::Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    Placement portrait_{};
    bool landscape_ = false;
    bool known_ = false;
};
