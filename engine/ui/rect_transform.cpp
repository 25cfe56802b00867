/*
 * Computes the rectangles of UI objects from anchors, pivot and sizes, and keeps their transforms
 * in step. Rectangles are worked out on demand by walking up the parents until a root canvas or
 * the top is reached, while layoutSubtree writes positions from the top down. A move made through
 * the transform has to be adopted before the position is written, and lastWritten_ is what tells
 * such a move from the layout's own. Layout groups and fitters are found through UiParts, which is
 * checked against the component list at each use.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/engine.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

#include <cmath>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace slate::ui {

// Compares identity and order, so adding, removing or reordering components makes the cached parts
// stale.
bool UiParts::matches(const GameObject& o) const {
    const auto& comps = o.components();
    if (comps.size() != seen.size()) return false;
    for (size_t i = 0; i < comps.size(); ++i)
        if (seen[i].get() != comps[i].get()) return false;
    return true;
}

// The single pointers keep the first component of their kind; the vectors collect all of them in
// component order.
void UiParts::rebuild(const GameObject& o) {
    *this = UiParts{};
    for (auto& up : o.components()) {
        Component* c = up.get();
        seen.emplace_back(c);
        if (!rect && typeid(*c) == typeid(RectTransform)) rect = static_cast<RectTransform*>(c);
        if (auto* x = dynamic_cast<Canvas*>(c); x && !canvas) canvas = x;
        if (auto* x = dynamic_cast<Selectable*>(c); x && !selectable) selectable = x;
        if (auto* x = dynamic_cast<Graphic*>(c); x && !graphic) graphic = x;
        if (auto* x = dynamic_cast<LayoutElement*>(c); x && !layoutElement) layoutElement = x;
        if (auto* x = dynamic_cast<RectMask*>(c); x && !mask) mask = x;
        if (auto* x = dynamic_cast<UiElement*>(c)) elements.emplace_back(c, x);
        if (auto* x = dynamic_cast<CanvasGroup*>(c)) groups.push_back(x);
        if (auto* x = dynamic_cast<LayoutGroup*>(c)) layoutGroups.push_back(x);
        if (auto* x = dynamic_cast<ContentSizeFitter*>(c)) fitters.push_back(x);
        if (auto* x = dynamic_cast<ScrollRect*>(c)) scrollRects.push_back(x);
        if (auto* x = dynamic_cast<UiEffect*>(c)) effects.push_back(x);
    }
}

// The exact type test is enough because RectTransform is final. A destroyed one still in the list
// is passed over.
RectTransform* rectOf(const GameObject* obj) {
    if (!obj) return nullptr;
    for (auto& c : obj->components())
        if (const Component& comp = *c; typeid(comp) == typeid(RectTransform) && !comp.isDestroyed())
            return static_cast<RectTransform*>(c.get());
    return nullptr;
}

const UiParts& RectTransform::parts() const {
    if (!parts_.matches(gameObject())) parts_.rebuild(gameObject());
    return parts_;
}

namespace {
// Objects without a rectangle are rare under a canvas; their engine keeps their parts on the
// side. An entry of an object that is gone is only ever matched again by a new object at the
// same address, and then rebuilt (its component list differs).
struct LooseParts {
    std::unordered_map<const GameObject*, UiParts> byObject;
};
} // namespace

// obj must not be null: rectOf accepts null, but the fallback reads the object's engine.
const UiParts& partsOf(const GameObject* obj) {
    if (RectTransform* rt = rectOf(obj)) return rt->parts();
    auto& others = obj->engine().local<LooseParts>().byObject;
    // Bounds the growth from entries of objects that are gone. References handed out from the map
    // earlier end here.
    if (others.size() > 4096) others.clear();
    UiParts& p = others[obj];
    if (!p.matches(*obj)) p.rebuild(*obj);
    return p;
}

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta);
}

void RectTransform::awake() {
    // Whatever position the object has now (from the scene file or the code that made it)
    // is the baseline; only later moves count as moves made through the transform.
    lastWritten_ = transform().localPosition();
    tracking_ = true;
}

// The size is the anchor area plus sizeDelta, and the corner is measured from the pivot. With a
// parent 800 wide, anchors 0 to 1, sizeDelta -20 and pivot 0.5, the width is 780 and x is -390.
Rect RectTransform::rectIn(Rect parent) const {
    Vec2 size{parent.w * (anchorMax.x - anchorMin.x) + sizeDelta.x,
              parent.h * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The point that anchoredPosition counts from: the pivot's share of the way across the anchor
// area. For a parent with x -400 and width 800, anchors 0.25 and 0.75 span -200 to 200, so pivot
// 0.5 gives 0 and pivot 0 gives -200.
Vec2 RectTransform::anchorReferenceIn(Rect parent) const {
    float minX = parent.x + parent.w * anchorMin.x, maxX = parent.x + parent.w * anchorMax.x;
    float minY = parent.y + parent.h * anchorMin.y, maxY = parent.y + parent.h * anchorMax.y;
    return {lerp(minX, maxX, pivot.x), lerp(minY, maxY, pivot.y)};
}

Rect RectTransform::parentRect() const {
    GameObject* p = gameObject().transform().parent();
    return p ? layoutRectOf(p) : Rect{};
}

// A root canvas takes its rectangle from the canvas, so its own anchors and sizeDelta have no
// effect here.
Rect RectTransform::rect() const {
    if (Canvas* c = Canvas::rootCanvasOn(&gameObject())) return c->localRect();
    return rectIn(parentRect());
}

Vec2 RectTransform::offsetMin() const {
    Rect p = parentRect();
    Rect r = rectIn(p);
    Vec2 ref = anchorReferenceIn(p) + anchoredPosition;
    return {ref.x + r.x - (p.x + p.w * anchorMin.x), ref.y + r.y - (p.y + p.h * anchorMin.y)};
}

Vec2 RectTransform::offsetMax() const {
    Rect p = parentRect();
    Rect r = rectIn(p);
    Vec2 ref = anchorReferenceIn(p) + anchoredPosition;
    return {ref.x + r.x + r.w - (p.x + p.w * anchorMax.x), ref.y + r.y + r.h - (p.y + p.h * anchorMax.y)};
}

// Moves the lower-left corner and leaves the upper-right where it is. With pivot 0.25 and d 8 the
// width drops by 8 and the pivot moves by 6, so the left edge moves 6 + 2 = 8 and the right edge 6
// - 6 = 0.
void RectTransform::setOffsetMin(Vec2 v) {
    Vec2 d = v - offsetMin();
    sizeDelta = sizeDelta - d;
    anchoredPosition = anchoredPosition + Vec2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
}

// The mirror case: the pivot moves by its own share of d, which holds the lower-left corner still.
void RectTransform::setOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    sizeDelta = sizeDelta + d;
    anchoredPosition = anchoredPosition + Vec2{d.x * pivot.x, d.y * pivot.y};
}

void RectTransform::stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {-(left + right), -(bottom + top)};
    // Puts the pivot where the margins leave it. Left 10 and right 30 with pivot 0.5 give
    // sizeDelta -40 and position 5 - 15 = -10.
    anchoredPosition = {left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y};
}

// Solves the size formula of rectIn for sizeDelta: a width of 300 in a parent 800 wide with
// anchors 0 to 1 gives -500. The result holds for the parent's present size only.
void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
    Rect p = parentRect();
    if (axis == 0)
        sizeDelta.x = size - p.w * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - p.h * (anchorMax.y - anchorMin.y);
}

// Must run before writeTransform, which would overwrite the move. The tolerance keeps rounding
// from counting as a move, and depth is not compared.
void RectTransform::adoptTransformMove(Rect parent) {
    Vec3 lp = transform().localPosition();
    if (tracking_ && (std::fabs(lp.x - lastWritten_.x) > 1e-3f || std::fabs(lp.y - lastWritten_.y) > 1e-3f))
        anchoredPosition = Vec2{lp.x, lp.y} - anchorReferenceIn(parent);
}

void RectTransform::writeTransform(Rect parent) {
    Vec2 p = anchorReferenceIn(parent) + anchoredPosition;
    // Layout owns x and y only; the object's z is carried over.
    Vec3 lp{p.x, p.y, transform().localPosition().z};
    transform().setLocalPosition(lp);
    lastWritten_ = lp;
    tracking_ = true;
}

namespace {

// Brings the transforms from the root down to obj up to date, so world queries are exact
// even between layout passes.
void syncChain(GameObject* obj) {
    std::vector<GameObject*> chain;
    for (GameObject* o = obj; o; o = o->transform().parent())
        chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        GameObject* o = *it;
        if (Canvas* c = Canvas::rootCanvasOn(o)) {
            c->applyRootTransform();
            continue;
        }
        // Only positions are brought up to date here; fitters and layout groups do not run.
        if (auto* rt = rectOf(o)) {
            Rect pr = rt->parentRect();
            rt->adoptTransformMove(pr);
            rt->writeTransform(pr);
        }
    }
}

} // namespace

std::array<Vec3, 4> RectTransform::worldCorners() {
    syncChain(&gameObject());
    Rect r = rect();
    Transform& t = transform();
    return {t.transformPoint({r.x, r.y, 0}), t.transformPoint({r.x, r.y + r.h, 0}),
            t.transformPoint({r.x + r.w, r.y + r.h, 0}), t.transformPoint({r.x + r.w, r.y, 0})};
}

Rect RectTransform::worldRect() {
    auto c = worldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::screenToLocal(Vec2 screen) {
    syncChain(&gameObject());
    // World units under a canvas are screen pixels, so the screen point serves as a world point at
    // depth 0.
    Vec3 l = transform().inverseTransformPoint({screen.x, screen.y, 0});
    return {l.x, l.y};
}

bool RectTransform::containsScreenPoint(Vec2 screen) {
    Vec2 l = screenToLocal(screen);
    Rect r = rect();
    return r.contains(l);
}

void RectTransform::rebuildLayout() {
    GameObject* obj = &gameObject();
    if (Canvas* c = Canvas::rootCanvasOn(obj)) {
        c->updateLayout(true);
        return;
    }
    // The ancestors are synced and this object's own move is adopted here because layoutSubtree
    // adopts moves for children, not for the object it is entered with.
    if (GameObject* p = obj->transform().parent()) syncChain(p);
    Rect pr = parentRect();
    adoptTransformMove(pr);
    layoutSubtree(obj, pr, true);
}

Rect layoutRectOf(const GameObject* obj) {
    if (!obj) return {};
    if (Canvas* c = Canvas::rootCanvasOn(obj)) return c->localRect();
    if (auto* rt = rectOf(obj)) return rt->rect();
    Rect pr = layoutRectOf(obj->transform().parent());
    Vec3 lp = obj->transform().localPosition();
    // The parent's rectangle seen from this object's origin: x -400 with a local x of 50 becomes
    // -450. Only the offset is undone, not rotation or scale.
    return {pr.x - lp.x, pr.y - lp.y, pr.w, pr.h};
}

void layoutSubtree(GameObject* obj, Rect parentRect, bool force, bool entry) {
    if (!obj->activeSelf() || obj->isDestroying()) return;
    Rect self;
    // Below the entry object nothing can be a root canvas, which saves the ancestor walk.
    if (Canvas* c = entry ? Canvas::rootCanvasOn(obj) : nullptr) {
        c->applyRootTransform();
        self = c->localRect();
    } else if (auto* rt = rectOf(obj)) {
        // Fitters come first because they can change the size that self is read from below.
        for (auto* fitter : rt->parts().fitters)
            if (fitter->enabled() && !fitter->isDestroyed()) fitter->fit(*rt, parentRect);
        rt->writeTransform(parentRect);
        self = rt->rectIn(parentRect);
    } else {
        Vec3 lp = obj->transform().localPosition();
        self = {parentRect.x - lp.x, parentRect.y - lp.y, parentRect.w, parentRect.h};
    }
    const auto& children = obj->transform().children();
    // Moves are adopted before the groups run. Afterwards, the old transform position would look
    // like a fresh move and replace the group's placement.
    for (auto* ch : children) {
        if (!ch->activeSelf() || ch->isDestroying()) continue;
        if (auto* crt = rectOf(ch)) crt->adoptTransformMove(self);
    }
    for (auto* group : partsOf(obj).layoutGroups)
        if (group->enabled() && !group->isDestroyed()) group->layout(self, force);
    // Copy: a handler may not run here, but keep the walk safe against re-parenting.
    std::vector<GameObject*> kids(children.begin(), children.end());
    for (auto* ch : kids)
        layoutSubtree(ch, self, force, false);
}

} // namespace slate::ui
