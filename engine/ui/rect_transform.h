#pragma once
// Layout rectangle of a UI object, in the reference pixels of its canvas.
//
// The rectangle lives inside the parent's rectangle: the anchors pick a point or an area
// of the parent (0,0 = its lower-left corner, 1,1 = its upper-right), sizeDelta is the size
// beyond that area and anchoredPosition moves the pivot away from the anchor point. Each
// layout pass writes the object's local position so that the object's origin is its pivot;
// under a canvas this makes a UI object's world position its pivot in screen pixels
// (origin bottom-left, y up).
//
// Moving the object through its transform (a tween of its world x, setParent keeping the
// world position) is respected: the next layout pass turns the new place into
// anchoredPosition instead of snapping the object back.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

#include <array>
#include <utility>
#include <vector>

namespace slate::ui {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;
class RectMask;
class RectTransform;
class ScrollRect;
class Selectable;
class UiEffect;
class UiElement;

// The UI components of one object, found once and kept until its component list changes
// (the per-frame walks would otherwise test every component's type many times a frame).
struct UiParts {
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    Selectable* selectable = nullptr;
    Graphic* graphic = nullptr; // first graphic
    LayoutElement* layoutElement = nullptr;
    RectMask* mask = nullptr;
    std::vector<std::pair<Component*, UiElement*>> elements;
    std::vector<CanvasGroup*> groups;
    std::vector<LayoutGroup*> layoutGroups;
    std::vector<ContentSizeFitter*> fitters;
    std::vector<ScrollRect*> scrollRects;
    std::vector<UiEffect*> effects;

    std::vector<Handle<Component>> seen; // the component list the parts were read from
    bool matches(const GameObject& o) const;
    void rebuild(const GameObject& o);
};

// The RectTransform of an object (cheap: an exact type test per component).
RectTransform* rectOf(const GameObject* obj);
const UiParts& partsOf(const GameObject* obj);

class RectTransform final : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    static void reflect(TypeBuilder<RectTransform>& t);

    // The rectangle in the object's own frame (x, y = lower-left corner relative to the
    // pivot; w, h = size), reference pixels.
    Rect rect() const;
    Vec2 size() const {
        Rect r = rect();
        return {r.w, r.h};
    }
    // The rectangle of the parent that the anchors refer to, in the parent's frame.
    Rect parentRect() const;
    // On screen: pixels, origin bottom-left, y up (bounding box when rotated).
    Rect worldRect();
    // Corners on screen: lower-left, upper-left, upper-right, lower-right.
    std::array<Vec3, 4> worldCorners();
    // A screen point in the object's frame (relative to the pivot, reference pixels).
    Vec2 screenToLocal(Vec2 screen);
    bool containsScreenPoint(Vec2 screen);

    void setAnchors(Vec2 min, Vec2 max) { anchorMin = min, anchorMax = max; }
    void setPivot(Vec2 p) { pivot = p; }
    void setAnchoredPosition(Vec2 p) { anchoredPosition = p; }
    void setSizeDelta(Vec2 s) { sizeDelta = s; }
    // Distance of the lower-left / upper-right corner from the anchor area's corner.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);
    // Fills the parent with the given margins (anchors 0..1, offsets inward).
    void stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Size kept with the current anchors (axis 0 = width, 1 = height).
    void setSizeWithCurrentAnchors(int axis, float size);
    void setSize(Vec2 s) {
        setSizeWithCurrentAnchors(0, s.x);
        setSizeWithCurrentAnchors(1, s.y);
    }

    // Runs layout groups, size fitters and positions for this object and everything under
    // it now, so positions are final in the same frame (e.g. right after filling a grid).
    void rebuildLayout();

    // Internal layout steps (used by the canvas pass).
    Rect rectIn(Rect parent) const;
    Vec2 anchorReferenceIn(Rect parent) const;
    // Picks up a move made through the transform since the last layout pass.
    void adoptTransformMove(Rect parent);
    // Writes the local position for the current values.
    void writeTransform(Rect parent);

    void awake() override;

    const UiParts& parts() const;

  private:
    Vec3 lastWritten_{};
    bool tracking_ = false;
    mutable UiParts parts_;
};

// Rectangle of any object as a parent of UI (its RectTransform, the canvas, or the
// rectangle passed through an object without one).
Rect layoutRectOf(const GameObject* obj);
// Layout pass over a subtree. `parentRect` is the rectangle of obj's parent in the parent's
// frame; `force` rebuilds layout groups even if nothing they depend on changed.
void layoutSubtree(GameObject* obj, Rect parentRect, bool force, bool entry = true);

} // namespace slate::ui
