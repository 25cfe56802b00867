#pragma once
// Scroll view: drags move `content` inside `viewport` (this object's own rectangle when
// not set); what lies outside the viewport is clipped when drawn and cannot be touched.
// After a release the content keeps moving with its speed, which decays by
// decelerationRate per second (0.135: to 13.5 % after one second), and comes to rest when
// it drops below one reference pixel per second. Past the content's ends it springs back
// (Elastic, with `elasticity` seconds), stops hard (Clamped), or goes on (Unrestricted).
//
// The drag handlers are public so a control inside the view that takes drags itself can
// pass them on (a grid button forwarding a drag once it has moved far enough). A drag that
// arrives without a begin-drag starts the drag at that point.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_types.h"

namespace slate::ui {

class RectTransform;

class ScrollRect : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
  public:
    Handle<RectTransform> content;
    Handle<RectTransform> viewport; // null: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1; // for wheels; kept for scene settings

    Event<Vec2> onValueChanged; // normalized position after a change

    static void reflect(TypeBuilder<ScrollRect>& t);

    RectTransform* viewportRect() const;
    // 0 = left / bottom end, 1 = right / top end (content larger than the view).
    Vec2 normalizedPosition();
    void setNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void setHorizontalNormalizedPosition(float v) { setNormalizedAxis(0, v); }
    void setVerticalNormalizedPosition(float v) { setNormalizedAxis(1, v); }
    Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 v) { velocity_ = v; }
    void stopMovement() { velocity_ = {0, 0}; }
    bool isDragging() const { return dragging_; }

    void onInitializePotentialDrag(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;

    void onDisable() override;
    void lateUpdate() override;

  private:
    struct Bounds {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
    };
    void updateBounds();
    Vec2 calculateOffset(Vec2 delta) const;
    void setContentAnchoredPosition(Vec2 p);
    void setNormalizedAxis(int axis, float v);

    Bounds view_{}, content_{};
    Vec2 velocity_{};
    bool dragging_ = false;
    Vec2 pointerStartLocal_{};
    Vec2 contentStartPosition_{};
    Vec2 prevPosition_{};
    Bounds prevView_{}, prevContent_{};
};

} // namespace slate::ui
