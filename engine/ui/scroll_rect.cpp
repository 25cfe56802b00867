/*
 * Keeps a content rectangle scrolled inside a viewport by changing its anchoredPosition. Pointer
 * handlers move it directly during a drag, and lateUpdate later springs, coasts or clamps it, then
 * reports changes. Both work from view_ and content_, the two boxes in the viewport's local space,
 * so updateBounds must run after the content moves and before an offset is computed. velocity_
 * links the two phases: it is measured while dragging and spent after release.
 */
#include "engine/ui/scroll_rect.h"

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <limits>

namespace slate::ui {

namespace {

// Axis 0 is x and any other value is y. The reference lets one loop body write to either axis.
float& axisOf(Vec2& v, int a) {
    return a == 0 ? v.x : v.y;
}
float axisOf(const Vec2& v, int a) {
    return a == 0 ? v.x : v.y;
}

// Critically damped spring towards `target` (the usual game-maths smoothing).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // A step that would carry past the target lands on it with zero velocity, so the spring does
    // not swing to the other side.
    if ((originalTo - current > 0) == (out > originalTo)) {
        out = originalTo;
        velocity = dt > 0 ? (out - originalTo) / dt : 0;
    }
    return out;
}

// How far a drag past the end shows: less and less the further one pulls.
float rubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.f : 1.f);
}

} // namespace

void ScrollRect::reflect(TypeBuilder<ScrollRect>& t) {
    t.field("content", &ScrollRect::content);
    t.field("viewport", &ScrollRect::viewport);
    t.field("horizontal", &ScrollRect::horizontal);
    t.field("vertical", &ScrollRect::vertical);
    t.field("movementType", &ScrollRect::movementType);
    t.field("elasticity", &ScrollRect::elasticity);
    t.field("inertia", &ScrollRect::inertia);
    t.field("decelerationRate", &ScrollRect::decelerationRate);
    t.field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

// Can be null when there is no viewport and this object has no rectangle, so callers test the
// result.
RectTransform* ScrollRect::viewportRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return rectOf(&gameObject());
}

void ScrollRect::updateBounds() {
    RectTransform* vp = viewportRect();
    RectTransform* ct = content.get();
    // With both boxes empty, normalizedPosition gives 0 on both axes instead of using stale
    // bounds.
    if (!vp || !ct) {
        view_ = content_ = {};
        return;
    }
    Rect vr = vp->rect();
    view_ = {{vr.x, vr.y}, {vr.x + vr.w, vr.y + vr.h}};
    // The corners are converted to viewport space and boxed, so content that is scaled or rotated
    // is measured by the area it covers there.
    auto corners = ct->worldCorners();
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi{-lo.x, -lo.y};
    for (auto& c : corners) {
        Vec3 l = vp->transform().inverseTransformPoint(c);
        lo = {std::min(lo.x, l.x), std::min(lo.y, l.y)};
        hi = {std::max(hi.x, l.x), std::max(hi.y, l.y)};
    }
    // Content smaller than the view sits in it according to its pivot.
    Vec2 size = hi - lo, center = (lo + hi) * 0.5f;
    // The box is widened to the view so that small content has a resting place and no gap to
    // correct. For a view 0..300 and content 0..100 with pivot 0, the excess is 200, the centre
    // moves from 50 to 150 and the box becomes 0..300.
    Vec2 excess = view_.size() - size;
    if (excess.x > 0) {
        center.x -= excess.x * (ct->pivot.x - 0.5f);
        size.x = view_.size().x;
    }
    if (excess.y > 0) {
        center.y -= excess.y * (ct->pivot.y - 0.5f);
        size.y = view_.size().y;
    }
    content_ = {center - size * 0.5f, center + size * 0.5f};
}

// Returns the correction that closes a gap between content and view once the content has moved by
// delta; zero means no gap. For a view 0..100 and content 20..220 the left gap gives -20. Since
// updateBounds makes content_ at least as large as view_, an axis has a gap at one end at most.
Vec2 ScrollRect::calculateOffset(Vec2 delta) const {
    Vec2 offset{0, 0};
    if (movementType == ScrollMovement::Unrestricted) return offset;
    Vec2 mn = content_.min, mx = content_.max;
    if (horizontal) {
        mn.x += delta.x;
        mx.x += delta.x;
        float maxOffset = view_.max.x - mx.x, minOffset = view_.min.x - mn.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        mn.y += delta.y;
        mx.y += delta.y;
        float maxOffset = view_.max.y - mx.y, minOffset = view_.min.y - mn.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// An axis that is switched off keeps its present position, whatever the caller computed. Bounds
// are refreshed only on a real change, which keeps content_ in step with the position.
void ScrollRect::setContentAnchoredPosition(Vec2 p) {
    RectTransform* ct = content.get();
    if (!ct) return;
    if (!horizontal) p.x = ct->anchoredPosition.x;
    if (!vertical) p.y = ct->anchoredPosition.y;
    if (!(p == ct->anchoredPosition)) {
        ct->anchoredPosition = p;
        updateBounds();
    }
}

Vec2 ScrollRect::normalizedPosition() {
    updateBounds();
    Vec2 out;
    for (int a = 0; a < 2; ++a) {
        float cs = axisOf(content_.size(), a), vs = axisOf(view_.size(), a);
        float cmin = axisOf(content_.min, a), vmin = axisOf(view_.min, a);
        // The share of the hidden length lying before the view: view 0..100 and content -50..250
        // give 50 / 200 = 0.25. Content that does not exceed the view has no hidden length to
        // divide by, so the answer is just 0 or 1.
        axisOf(out, a) = cs <= vs + 0.001f ? (vmin > cmin + 0.001f ? 1.f : 0.f) : (vmin - cmin) / (cs - vs);
    }
    return out;
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
    setNormalizedAxis(0, p.x);
    setNormalizedAxis(1, p.y);
}

// The inverse of normalizedPosition: with 200 hidden and v at 0.25, the content's lower edge goes
// 50 below the view's. v is not clamped, and the position is written directly, so this also moves
// an axis that is switched off for dragging. A real move cancels the speed on that axis, or the
// content would glide away from the requested place.
void ScrollRect::setNormalizedAxis(int axis, float v) {
    RectTransform* ct = content.get();
    if (!ct) return;
    updateBounds();
    float hidden = axisOf(content_.size(), axis) - axisOf(view_.size(), axis);
    float contentMin = axisOf(view_.min, axis) - v * hidden;
    Vec2 pos = ct->anchoredPosition;
    float target = axisOf(pos, axis) + contentMin - axisOf(content_.min, axis);
    if (std::fabs(axisOf(pos, axis) - target) > 0.01f) {
        axisOf(pos, axis) = target;
        ct->anchoredPosition = pos;
        axisOf(velocity_, axis) = 0;
        updateBounds();
    }
}

// Stops coasting content before a drag has actually begun.
void ScrollRect::onInitializePotentialDrag(PointerEventData&) {
    velocity_ = {0, 0};
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
    RectTransform* vp = viewportRect();
    if (!isActiveAndEnabled() || !vp || !content.get()) return;
    updateBounds();
    // These two starting points stay fixed for the whole drag. onDrag derives each position from
    // them, so rounding and earlier corrections do not build up.
    pointerStartLocal_ = vp->screenToLocal(e.position);
    contentStartPosition_ = content->anchoredPosition;
    velocity_ = {0, 0};
    dragging_ = true;
}

void ScrollRect::onDrag(PointerEventData& e) {
    RectTransform* vp = viewportRect();
    if (!isActiveAndEnabled() || !vp || !content.get()) return;
    // A control that passes drags on may skip the begin (it waited for its own threshold):
    // the drag then starts here, from where the pointer is now.
    if (!dragging_) onBeginDrag(e);
    Vec2 local = vp->screenToLocal(e.position);
    // content_ must match the current anchoredPosition here, because the offset below is computed
    // for the move away from it.
    updateBounds();
    Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
    Vec2 offset = calculateOffset(position - content->anchoredPosition);
    position = position + offset;
    // Adding the offset has put the content exactly at its end; the damped pull is then given
    // back. Dragging 100 past the end of a 200 view therefore shows about 43.
    if (movementType == ScrollMovement::Elastic) {
        if (offset.x != 0) position.x -= rubberDelta(offset.x, view_.size().x);
        if (offset.y != 0) position.y -= rubberDelta(offset.y, view_.size().y);
    }
    setContentAnchoredPosition(position);
}

// velocity_ is left alone so that lateUpdate can carry the motion on.
void ScrollRect::onEndDrag(PointerEventData&) {
    dragging_ = false;
}

// A drag cut short by disabling may get no end event, and a leftover dragging_ would hold off the
// spring and inertia.
void ScrollRect::onDisable() {
    dragging_ = false;
    velocity_ = {0, 0};
}

void ScrollRect::lateUpdate() {
    RectTransform* ct = content.get();
    if (!ct) return;
    float dt = engine().clock().deltaTime();
    updateBounds();
    Vec2 offset = calculateOffset({0, 0});
    if (dt > 0 && !dragging_ && (!(offset == Vec2{}) || !(velocity_ == Vec2{}))) {
        Vec2 pos = ct->anchoredPosition;
        for (int a = 0; a < 2; ++a) {
            float& v = axisOf(velocity_, a);
            // The spring takes over the coasting speed through v, so content that runs past an end
            // slows and returns without a jolt. Each axis is handled separately: one may spring
            // while the other coasts.
            if (movementType == ScrollMovement::Elastic && axisOf(offset, a) != 0) {
                float p = axisOf(pos, a);
                axisOf(pos, a) = smoothDamp(p, p + axisOf(offset, a), v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a
                // speed of 1000 falls to about 367 after half a second, however many frames that
                // takes.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                axisOf(pos, a) += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == ScrollMovement::Clamped) {
            // pos has not been applied yet, so the pending move is passed as the delta.
            Vec2 clampOff = calculateOffset(pos - ct->anchoredPosition);
            pos = pos + clampOff;
            // Against an end the speed is spent.
            if (clampOff.x != 0) velocity_.x = 0;
            if (clampOff.y != 0) velocity_.y = 0;
        }
        setContentAnchoredPosition(pos);
    }
    // Must run before prevPosition_ is overwritten below. The speed is blended over frames to even
    // out jerky input: a dt of 0.016 takes 16 % of the new measurement, and 0.1 or more takes all
    // of it. Holding still before release lets it fade.
    if (dragging_ && inertia && dt > 0) {
        Vec2 measured = (ct->anchoredPosition - prevPosition_) / dt;
        float t = std::min(1.f, dt * 10);
        velocity_ = {lerp(velocity_.x, measured.x, t), lerp(velocity_.y, measured.y, t)};
    }
    // A resized view or content counts as a change too, since it alters the normalized position
    // without any scrolling.
    bool moved = !(ct->anchoredPosition == prevPosition_) || !(view_.min == prevView_.min) ||
                 !(view_.max == prevView_.max) || !(content_.min == prevContent_.min) ||
                 !(content_.max == prevContent_.max);
    // Stored before the listeners run, so content moved by a listener is noticed on the next
    // frame.
    prevPosition_ = ct->anchoredPosition;
    prevView_ = view_;
    prevContent_ = content_;
    if (moved) onValueChanged.invoke(normalizedPosition());
}

} // namespace slate::ui
