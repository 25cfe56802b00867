#include "engine/ui/canvas.h"

#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_components.h"

#include <cmath>
#include <unordered_set>

namespace slate::ui {

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("sortingOrder", &Canvas::order);
}

Vec2 Canvas::screenSize() const {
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

bool Canvas::isRootCanvas() const {
    for (GameObject* p = gameObject().transform().parent(); p; p = p->transform().parent())
        if (p->getComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvasOn(const GameObject* obj) {
    if (!obj) return nullptr;
    Canvas* c = obj->getComponent<Canvas>();
    return (c && c->isRootCanvas()) ? c : nullptr;
}

Canvas* Canvas::canvasOf(const GameObject* obj) {
    Canvas* found = nullptr;
    for (const GameObject* o = obj; o; o = o->transform().parent())
        if (Canvas* c = o->getComponent<Canvas>()) found = c;
    return found;
}

void Canvas::applyRootTransform() {
    Vec2 s = screenSize();
    float f = scaleFactor();
    Transform& t = transform();
    t.setLocalRotation(0);
    t.setLocalScale({f, f, 1});
    Vec3 p = t.position();
    t.setPosition({s.x / 2, s.y / 2, p.z});
}

void Canvas::updateLayout(bool force) {
    if (!isRootCanvas()) return;
    layoutSubtree(&gameObject(), {}, force);
}

void Canvas::start() {
    ensureUiRegistered();
    updateLayout();
}

void Canvas::lateUpdate() { updateLayout(); }

namespace {

// Objects whose children are clipped to their rectangle: scroll view viewports and masks.
std::unordered_set<const GameObject*> clippers(GameObject& root) {
    std::unordered_set<const GameObject*> out;
    for (auto* sr : root.getComponentsInChildren<ScrollRect>()) {
        if (!sr->enabled()) continue;
        if (RectTransform* vp = sr->viewportRect()) out.insert(&vp->gameObject());
    }
    for (auto* m : root.getComponentsInChildren<RectMask>())
        if (m->enabled()) out.insert(&m->gameObject());
    return out;
}

void applyGroups(const GameObject* o, float& alpha, bool* blocks) {
    for (auto& c : o->components()) {
        auto* g = dynamic_cast<CanvasGroup*>(c.get());
        if (!g || !g->enabled() || g->isDestroyed()) continue;
        if (g->ignoreParentGroups) {
            alpha = g->alpha;
            if (blocks) *blocks = g->blocksRaycasts;
        } else {
            alpha *= g->alpha;
            if (blocks) *blocks = *blocks && g->blocksRaycasts;
        }
    }
}

void drawNode(GameObject* o, UiPaint paint, const std::unordered_set<const GameObject*>& clip) {
    if (!o->activeSelf() || o->isDestroying()) return;
    applyGroups(o, paint.alpha, nullptr);
    if (paint.alpha <= 0.f) return;
    if (auto* s = o->getComponent<Selectable>(); s && s->enabled()) {
        float v = s->visualScale();
        if (v != 1.f) {
            Vec3 c = o->transform().position();
            paint.b = Vec2{c.x, c.y} * (paint.k * (1 - v)) + paint.b;
            paint.k *= v;
        }
    }
    for (auto& c : o->components()) {
        if (!c->enabled() || c->isDestroyed()) continue;
        if (auto* e = dynamic_cast<UiElement*>(c.get())) e->drawUi(paint);
    }
    bool clipped = false;
    if (clip.count(o))
        if (auto* rt = o->getComponent<RectTransform>()) {
            paint.painter.pushClip(paint.toPainter(rt->worldRect()));
            clipped = true;
        }
    std::vector<GameObject*> kids(o->transform().children().begin(), o->transform().children().end());
    for (auto* ch : kids) drawNode(ch, paint, clip);
    if (clipped) paint.painter.popClip();
}

void raycastNode(GameObject* o, Vec2 p, bool blocks, const std::unordered_set<const GameObject*>& clip,
                 GameObject*& hit) {
    if (!o->activeSelf() || o->isDestroying()) return;
    float alpha = 1;
    applyGroups(o, alpha, &blocks);
    if (blocks)
        for (auto& c : o->components()) {
            if (!c->enabled() || c->isDestroyed()) continue;
            auto* e = dynamic_cast<UiElement*>(c.get());
            if (e && e->isRaycastTarget() && e->raycastUi(p)) {
                hit = o;
                break;
            }
        }
    if (clip.count(o))
        if (auto* rt = o->getComponent<RectTransform>(); rt && !rt->containsScreenPoint(p)) return;
    std::vector<GameObject*> kids(o->transform().children().begin(), o->transform().children().end());
    for (auto* ch : kids) raycastNode(ch, p, blocks, clip, hit);
}

} // namespace

void Canvas::draw(render::DrawContext& ctx) {
    lastDrawW_ = ctx.screenWidth;
    lastDrawH_ = ctx.screenHeight;
    if (!isRootCanvas()) return;
    updateLayout();
    UiPaint paint{ctx.painter, ctx.engine, float(ctx.screenHeight)};
    drawNode(&gameObject(), paint, clippers(gameObject()));
}

GameObject* Canvas::raycast(Vec2 screen) {
    if (!isRootCanvas() || !isActiveAndEnabled()) return nullptr;
    GameObject* hit = nullptr;
    raycastNode(&gameObject(), screen, true, clippers(gameObject()), hit);
    return hit;
}

void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha);
    t.field("interactable", &CanvasGroup::interactable);
    t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
template <class F> void walkGroups(const GameObject* obj, F&& f) {
    for (const GameObject* o = obj; o; o = o->transform().parent()) {
        bool stop = false;
        for (auto* g : o->getComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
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
