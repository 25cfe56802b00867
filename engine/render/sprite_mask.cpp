#include "engine/render/sprite_mask.h"

#include "engine/core/engine.h"
#include "engine/core/live_list.h"
#include "engine/core/scene.h"

#include <algorithm>

namespace slate::render {
namespace {
std::vector<SpriteMask*>& masks() {
    return liveList<SpriteMask>();
} // in the order they became active
} // namespace

void SpriteMask::reflect(TypeBuilder<SpriteMask>& t) {
    t.field("sprite", &SpriteMask::sprite);
    t.field("size", &SpriteMask::size);
    t.field("pixelsPerUnit", &SpriteMask::pixelsPerUnit);
}

void SpriteMask::onEnable() {
    if (!registered_) masks().push_back(this);
    registered_ = true;
}

void SpriteMask::unregister() {
    if (!registered_) return;
    auto& list = masks();
    // Stamps usually go all at once, newest last: search from the back.
    auto it = std::find(list.rbegin(), list.rend(), this);
    if (it != list.rend()) list.erase(std::next(it).base());
    registered_ = false;
}

void SpriteMask::onDisable() {
    unregister();
}
void SpriteMask::onDestroy() {
    unregister();
}
SpriteMask::~SpriteMask() {
    unregister();
}

MaskShape SpriteMask::shape(const DrawContext& ctx) const {
    Vec2 s = size;
    if (!(s.x > 0 && s.y > 0) && !sprite.empty())
        s = ctx.painter.imageSize(sprite) / (pixelsPerUnit > 0 ? pixelsPerUnit : 100);
    if (!(s.x > 0 && s.y > 0)) s = {1, 1};
    const Transform& t = transform();
    float h = s.x / 2, v = s.y / 2;
    MaskShape m;
    m.picture = sprite;
    m.corners = {
        ctx.worldToScreen(t.transformPoint({-h, v, 0})), ctx.worldToScreen(t.transformPoint({h, v, 0})),
        ctx.worldToScreen(t.transformPoint({h, -v, 0})), ctx.worldToScreen(t.transformPoint({-h, -v, 0}))};
    return m;
}

void SpriteMask::collectShapes(Engine& engine, const DrawContext& ctx, std::vector<MaskShape>& out) {
    for (SpriteMask* m : masks()) {
        if (!m->isActiveAndEnabled() || &m->engine() != &engine) continue;
        Scene* s = &m->scene();
        if (s != engine.activeScene() && s != &engine.persistentScene()) continue;
        out.push_back(m->shape(ctx));
    }
}

int SpriteMask::activeCount(Engine& engine) {
    int n = 0;
    for (SpriteMask* m : masks())
        if (m->isActiveAndEnabled() && &m->engine() == &engine) ++n;
    return n;
}

} // namespace slate::render
