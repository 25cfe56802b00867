/*
 * Works out how large a UI canvas is on screen, then lays out, draws and hit-tests the objects
 * below it. The walks for drawing and for touches take the tree in the same order, parent first
 * and then children by index, so the last hit found is the one drawn on top. Both share the
 * helpers for groups and clipping. A canvas nested under another takes no part itself: its root
 * lays it out and walks it. Layout has to be current before either walk; drawing refreshes it,
 * hit-testing does not.
 */
#include "engine/ui/canvas.h"

#include "engine/core/engine.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

namespace slate::ui {

// The `order` field is registered as "sortingOrder", so renaming the member leaves the registered
// name alone.
void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("sortingOrder", &Canvas::order);
}

Vec2 Canvas::screenSize() const {
    // Width and height are accepted as a pair: if either is zero or less, the next source is
    // tried, so the two never come from different sources.
    if (overrideW_ > 0 && overrideH_ > 0) return {float(overrideW_), float(overrideH_)};
    if (auto* r = engine().get<render::Renderer>(); r && r->screenWidth() > 0 && r->screenHeight() > 0)
        return {float(r->screenWidth()), float(r->screenHeight())};
    if (lastDrawW_ > 0 && lastDrawH_ > 0) return {float(lastDrawW_), float(lastDrawH_)};
    return referenceResolution;
}

float Canvas::scaleFactor() const {
    Vec2 s = screenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || s.x <= 0 || s.y <= 0) return 1;
    float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // Blending logarithms makes doubling and halving weigh the same. With a 1080x1920 reference, a
    // 2160x1920 screen and a match of 0.5, the logs are 1 and 0, the blend is 0.5 and the factor
    // is about 1.41.
    float logW = std::log2(s.x / referenceResolution.x);
    float logH = std::log2(s.y / referenceResolution.y);
    return std::pow(2.f, lerp(logW, logH, m));
}

Rect Canvas::localRect() const {
    Vec2 s = screenSize();
    float f = scaleFactor();
    float w = s.x / f, h = s.y / f;
    return {-w / 2, -h / 2, w, h};
}

namespace {
// Ignores the enabled flag on purpose of its callers: a disabled canvas still counts as a parent
// canvas, a destroyed one does not.
bool usable(const Component* c) {
    return c && !c->isDestroyed();
}
} // namespace

void Canvas::awake() {
    live_.join(engine().live<Canvas>(), this);
}

void Canvas::onDestroy() {
    live_.leave();
}

std::vector<Canvas*> Canvas::all(Engine& engine) {
    struct Entry {
        Canvas* c;
        std::vector<int> key; // scene (0 active, 1 surviving), then sibling indices from the root
    };
    std::vector<Entry> list;
    for (Canvas* c : engine.live<Canvas>()) {
        // The live list can hold disabled, dying and nested canvases, so they are filtered here
        // rather than on joining.
        if (!c->isActiveAndEnabled() || c->gameObject().isDestroying() || !c->isRootCanvas()) continue;
        Entry e{c, {}};
        for (const GameObject* o = &c->gameObject(); o; o = o->transform().parent())
            e.key.insert(e.key.begin(), o->transform().siblingIndex());
        // The path is built from leaf to root by inserting at the front, and the scene goes in
        // last so that it is compared first. In the active scene, child 0 of root object 2 gets
        // {0, 2, 0} and sorts before root object 3 with {0, 3}.
        e.key.insert(e.key.begin(), &c->gameObject().scene() == engine.activeScene() ? 0 : 1);
        list.push_back(std::move(e));
    }
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        if (a.c->order != b.c->order) return a.c->order < b.c->order;
        return a.key < b.key;
    });
    std::vector<Canvas*> out;
    for (auto& e : list)
        out.push_back(e.c);
    return out;
}

bool Canvas::isRootCanvas() const {
    for (GameObject* p = gameObject().transform().parent(); p; p = p->transform().parent())
        if (usable(partsOf(p).canvas)) return false;
    return true;
}

Canvas* Canvas::rootCanvasOn(const GameObject* obj) {
    if (!obj) return nullptr;
    Canvas* c = partsOf(obj).canvas;
    return (usable(c) && c->isRootCanvas()) ? c : nullptr;
}

Canvas* Canvas::canvasOf(const GameObject* obj) {
    Canvas* found = nullptr;
    // The walk goes on to the top and overwrites earlier finds, so the outermost canvas wins.
    for (const GameObject* o = obj; o; o = o->transform().parent())
        if (Canvas* c = partsOf(o).canvas; usable(c)) found = c;
    return found;
}

void Canvas::applyRootTransform() {
    Vec2 s = screenSize();
    float f = scaleFactor();
    Transform& t = transform();
    t.setLocalRotation(0);
    t.setLocalScale({f, f, 1});
    Vec3 p = t.position();
    // Places the pivot at the screen centre in world units, (540, 960) on a 1080x1920 screen, and
    // keeps the depth it had.
    t.setPosition({s.x / 2, s.y / 2, p.z});
}

void Canvas::updateLayout(bool force) {
    if (!isRootCanvas()) return;
    layoutSubtree(&gameObject(), {}, force);
}

void Canvas::start() {
    updateLayout();
}

void Canvas::lateUpdate() {
    updateLayout();
}

namespace {

using ClipSet = std::vector<const GameObject*>;

// Scroll views clip their viewport (the view itself or an object below it); masks clip
// their own object. Called on the way down, before the object's children are walked.
void noteClippers(const UiParts& parts, ClipSet& clips) {
    // The viewport may lie deeper than the scroll view, so it is only noted here and matched when
    // the walk reaches it.
    for (auto* sr : parts.scrollRects)
        if (sr->enabled() && !sr->isDestroyed())
            if (RectTransform* vp = sr->viewportRect()) clips.push_back(&vp->gameObject());
}

bool clipsChildren(const GameObject* o, const UiParts& parts, const ClipSet& clips) {
    if (parts.mask && parts.mask->enabled() && !parts.mask->isDestroyed()) return true;
    return std::find(clips.begin(), clips.end(), o) != clips.end();
}

// Folds an object's groups into the inherited state. With an inherited alpha of 0.5, a group of
// 0.8 gives 0.4, or 0.8 if it ignores its parents. Pass null for `blocks` when only the alpha
// matters.
void applyGroups(const UiParts& parts, float& alpha, bool* blocks) {
    for (auto* g : parts.groups) {
        if (!g->enabled() || g->isDestroyed()) continue;
        if (g->ignoreParentGroups) {
            alpha = g->alpha;
            if (blocks) *blocks = g->blocksRaycasts;
        } else {
            alpha *= g->alpha;
            if (blocks) *blocks = *blocks && g->blocksRaycasts;
        }
    }
}

// `paint` is passed by value, so fading and scaling reach this subtree but not its siblings.
// `clips` is shared by reference and must be cut back before returning.
void drawNode(GameObject* o, UiPaint paint, ClipSet& clips) {
    if (!o->activeSelf() || o->isDestroying()) return;
    const UiParts& parts = partsOf(o);
    applyGroups(parts, paint.alpha, nullptr);
    if (paint.alpha <= 0.f) return;
    if (Selectable* s = parts.selectable; s && s->enabled() && !s->isDestroyed()) {
        float v = s->visualScale();
        if (v != 1.f) {
            Vec3 c = o->transform().position();
            // Scales about the object's own pivot, so the offset must be changed before `k`. With
            // k = 1, b = 0, a pivot at 100 and v = 0.9, the offset becomes 10: 100 stays at 100
            // and 200 moves to 190.
            paint.b = Vec2{c.x, c.y} * (paint.k * (1 - v)) + paint.b;
            paint.k *= v;
        }
    }
    // Copies: drawing never changes components, but keep the walk independent of the cache.
    auto elements = parts.elements;
    RectTransform* rt = parts.rect;
    size_t clipMark = clips.size();
    noteClippers(parts, clips);
    bool clip = rt && clipsChildren(o, parts, clips);
    for (auto& [c, e] : elements)
        if (c->enabled() && !c->isDestroyed()) e->drawUi(paint);
    // Pushed after the object's own elements are drawn, so the clip limits its children but not
    // itself.
    if (clip) paint.painter.pushClip(paint.toPainter(rt->worldRect()));
    const auto& children = o->transform().children();
    for (size_t i = 0; i < children.size(); ++i)
        drawNode(children[i], paint, clips);
    if (clip) paint.painter.popClip();
    clips.resize(clipMark);
}

// Each later match overwrites `hit`, which leaves the top-most object at the end. Children are
// visited even when `blocks` is false, because a group below may ignore its parents and turn
// touches on again.
void raycastNode(GameObject* o, Vec2 p, bool blocks, ClipSet& clips, GameObject*& hit) {
    if (!o->activeSelf() || o->isDestroying()) return;
    const UiParts& parts = partsOf(o);
    float alpha = 1;
    applyGroups(parts, alpha, &blocks);
    if (blocks)
        for (auto& [c, e] : parts.elements) {
            if (!c->enabled() || c->isDestroyed()) continue;
            if (e->isRaycastTarget() && e->raycastUi(p)) {
                hit = o;
                break;
            }
        }
    RectTransform* rt = parts.rect;
    size_t clipMark = clips.size();
    noteClippers(parts, clips);
    // Outside a clipping rectangle the whole subtree is skipped, while the clipping object itself
    // has already been tested. Nested clips therefore add up without keeping a combined rectangle.
    if (!(rt && clipsChildren(o, parts, clips) && !rt->containsScreenPoint(p))) {
        const auto& children = o->transform().children();
        for (size_t i = 0; i < children.size(); ++i)
            raycastNode(children[i], p, blocks, clips, hit);
    }
    clips.resize(clipMark);
}

} // namespace

void Canvas::draw(render::DrawContext& ctx) {
    // Stored before the layout runs, since screenSize() may fall back on these values.
    lastDrawW_ = ctx.screenWidth;
    lastDrawH_ = ctx.screenHeight;
    if (!isRootCanvas()) return;
    updateLayout();
    UiPaint paint{ctx.painter, ctx.engine, float(ctx.screenHeight)};
    ClipSet clips;
    drawNode(&gameObject(), paint, clips);
}

GameObject* Canvas::raycast(Vec2 screen) {
    if (!isRootCanvas() || !isActiveAndEnabled()) return nullptr;
    GameObject* hit = nullptr;
    ClipSet clips;
    raycastNode(&gameObject(), screen, true, clips, hit);
    return hit;
}

void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha);
    t.field("interactable", &CanvasGroup::interactable);
    t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
// Climbs from the object to its ancestors. A group that ignores its parents still applies, as do
// the others on the same object; only the climb above it ends.
template <class F> void walkGroups(const GameObject* obj, F&& f) {
    for (const GameObject* o = obj; o; o = o->transform().parent()) {
        bool stop = false;
        for (auto* g : partsOf(o).groups) {
            if (!g->enabled() || g->isDestroyed()) continue;
            f(*g);
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
} // namespace

float CanvasGroup::alphaAt(const GameObject* obj) {
    float a = 1;
    walkGroups(obj, [&](CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::interactableAt(const GameObject* obj) {
    bool ok = true;
    walkGroups(obj, [&](CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::blocksRaycastsAt(const GameObject* obj) {
    bool ok = true;
    walkGroups(obj, [&](CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

} // namespace slate::ui
