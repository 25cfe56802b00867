/*
 * Keeps enabled masks in the engine's live list and turns them into screen-space quads on request.
 * collectShapes walks that list, filters it by state and scene, and has shape() place each
 * remaining mask for the current view.
 */
#include "engine/render/sprite_mask.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/painter.h"

#include <algorithm>

namespace slate::render {
void SpriteMask::reflect(TypeBuilder<SpriteMask>& t) {
    t.field("sprite", &SpriteMask::sprite);
    t.field("size", &SpriteMask::size);
    t.field("pixelsPerUnit", &SpriteMask::pixelsPerUnit);
}

// The engine's list keeps the order masks became active: later stamps draw over earlier ones.
void SpriteMask::onEnable() {
    live_.join(engine().live<SpriteMask>(), this);
}

void SpriteMask::onDisable() {
    live_.leave();
}
// The list hands out raw pointers, so the entry must be gone before the object is.
void SpriteMask::onDestroy() {
    live_.leave();
}

MaskShape SpriteMask::shape(const DrawContext& ctx) const {
    Vec2 s = size;
    // One non-positive side discards the whole size: a 200 x 100 picture at 100 pixels per unit
    // then gives 2 x 1.
    if (!(s.x > 0 && s.y > 0) && !sprite.empty())
        s = ctx.painter.imageSize(sprite) / (pixelsPerUnit > 0 ? pixelsPerUnit : 100);
    // With no usable size from either source, the mask is one unit square.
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
    for (SpriteMask* m : engine.live<SpriteMask>()) {
        if (!m->isActiveAndEnabled()) continue;
        Scene* s = &m->scene();
        if (s != engine.activeScene() && s != &engine.persistentScene()) continue;
        out.push_back(m->shape(ctx));
    }
}

// Counts masks of every scene in the list, unlike collectShapes.
int SpriteMask::activeCount(Engine& engine) {
    int n = 0;
    for (SpriteMask* m : engine.live<SpriteMask>())
        if (m->isActiveAndEnabled()) ++n;
    return n;
}

} // namespace slate::render
