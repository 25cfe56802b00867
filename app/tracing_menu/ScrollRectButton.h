#pragma once
// Guards a grid button inside a scroll view: a press that moves more than dragThreshold
// pixels becomes a scroll of the view (and no button may fire while any grid button is
// scrolling); a press released within the threshold is a tap.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/ui/pointer_events.h"

namespace slate::ui {
class Button;
class ScrollRect;
} // namespace slate::ui

class ScrollRectButton : public slate::Component,
                         public slate::ui::PointerDownHandler,
                         public slate::ui::PointerUpHandler,
                         public slate::ui::BeginDragHandler,
                         public slate::ui::DragHandler,
                         public slate::ui::EndDragHandler {
  public:
    slate::Handle<slate::ui::ScrollRect> scrollRect; // nearest among the parents
    slate::Handle<slate::ui::Button> button;         // the object's own button
    slate::Vec2 pointerStartPos{0, 0};
    float dragThreshold = 10;
    float dragDistance = 0;
    bool isPointerDown = false;

    bool isDragging() const { return _isDragging; }
    // Some grid button of any grid is scrolling its view.
    static bool IsScrolling() { return isAnyScrolling; }

    void awake() override;
    void onDisable() override;

    void onPointerDown(slate::ui::PointerEventData& e) override;
    void onPointerUp(slate::ui::PointerEventData& e) override;
    void onBeginDrag(slate::ui::PointerEventData& e) override;
    void onDrag(slate::ui::PointerEventData& e) override;
    void onEndDrag(slate::ui::PointerEventData& e) override;

    static void reflect(slate::TypeBuilder<ScrollRectButton>& t) {
        t.field("dragThreshold", &ScrollRectButton::dragThreshold);
    }

  private:
    void startScrolling();
    // Every button among the view content's active descendants.
    void setAllInteractable(bool on);
    slate::Routine ResetAfterRelease();

    bool _isDragging = false;
    bool forwardedBegin_ = false; // the view has been told that a drag began
    static bool isAnyScrolling;
};
