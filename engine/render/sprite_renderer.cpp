/*
 * Draws a picture as a quad placed by its object's transform. The size comes from the explicit
 * setting or else from the source rectangle or picture divided by pixels per unit; the corners are
 * then flipped, transformed and, in draw, projected to the screen and handed to the painter.
 * worldCorners and bounds follow the same steps but stop in world space, so a change to sizing or
 * flipping in one path must be made in the other too.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/engine.h"
#include "engine/render/painter.h"
#include "engine/render/picture_info_impl.h"
#include "engine/render/renderer.h"

#include <algorithm>

namespace slate {

// Names must match exactly, including case. On failure v keeps its value and err says what was
// expected.
bool FieldCodec<render::MaskInteraction>::read(const Setting& j, render::MaskInteraction& v, LoadContext&,
                                               std::string& err) {
    if (j.isString()) {
        const std::string s = j.asString();
        if (s == "None")
            v = render::MaskInteraction::None;
        else if (s == "VisibleInsideMask")
            v = render::MaskInteraction::VisibleInsideMask;
        else if (s == "VisibleOutsideMask")
            v = render::MaskInteraction::VisibleOutsideMask;
        else {
            err = "expected \"None\", \"VisibleInsideMask\" or \"VisibleOutsideMask\", got \"" + s + "\"";
            return false;
        }
        return true;
    }
    err = "expected \"None\", \"VisibleInsideMask\" or \"VisibleOutsideMask\"";
    return false;
}

} // namespace slate

namespace slate::render {

void SpriteRenderer::reflect(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite_);
    t.field("rect", &SpriteRenderer::rect_);
    t.field("color", &SpriteRenderer::color_);
    t.field("size", &SpriteRenderer::size_);
    t.field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit_);
    t.field("flipX", &SpriteRenderer::flipX_);
    t.field("flipY", &SpriteRenderer::flipY_);
    t.field("sortingOrder", &SpriteRenderer::sortingOrder_);
    t.field("maskInteraction", &SpriteRenderer::maskInteraction_);
}

// Tries the cheapest source first: a source rectangle answers without touching the picture.
// Otherwise the given painter is asked, then the running Renderer's, and with neither the file
// itself is probed.
Vec2 SpriteRenderer::pictureSize(Painter* painter) {
    if (rect_.w > 0 && rect_.h > 0) return {rect_.w, rect_.h};
    if (sprite_.empty()) return {0, 0};
    if (!painter)
        if (auto* r = engine().get<Renderer>()) painter = &r->painter();
    if (painter) return painter->imageSize(sprite_);
    return detail::probePictureSize(engine().contentPath(sprite_));
}

Vec2 SpriteRenderer::localSize() {
    if (size_.x > 0 && size_.y > 0) return size_;
    Vec2 px = pictureSize(nullptr);
    // A zero or negative setting falls back to 100 here and in draw, which avoids dividing by
    // zero. A 64 x 32 rectangle at 32 gives 2 x 1 units.
    float ppu = pixelsPerUnit_ > 0 ? pixelsPerUnit_ : 100;
    return px / ppu;
}

std::array<Vec3, 4> SpriteRenderer::worldCorners() {
    Vec2 s = localSize();
    float l = -s.x / 2, r = s.x / 2, t = s.y / 2, b = -s.y / 2;
    // Flipping swaps edges, so the corners keep the picture's order rather than the world's: at
    // size 2 x 1 with flipX, the first corner is local (1, 0.5).
    if (flipX_) std::swap(l, r);
    if (flipY_) std::swap(t, b);
    const Transform& tr = transform();
    return {tr.transformPoint({l, t, 0}), tr.transformPoint({r, t, 0}), tr.transformPoint({r, b, 0}),
            tr.transformPoint({l, b, 0})};
}

// The axis-aligned box in x and y, with z ignored; a unit square turned by 45 degrees gives about
// 1.41 x 1.41. The rectangle's y is the smallest world y.
Rect SpriteRenderer::bounds() {
    auto c = worldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

void SpriteRenderer::draw(DrawContext& ctx) {
    if (sprite_.empty() || color_.a <= 0) return;
    Vec2 s = size_;
    if (!(s.x > 0 && s.y > 0)) {
        // Passing the context's painter skips the search for a Renderer.
        Vec2 px = pictureSize(&ctx.painter);
        if (px.x <= 0 || px.y <= 0) return; // missing picture: the painter has said so
        s = px / (pixelsPerUnit_ > 0 ? pixelsPerUnit_ : 100);
    }
    float l = -s.x / 2, r = s.x / 2, t = s.y / 2, b = -s.y / 2;
    if (flipX_) std::swap(l, r);
    if (flipY_) std::swap(t, b);
    const Transform& tr = transform();
    // The corners run in the picture's own order, so a flip needs no change to rect_.
    std::array<Vec2, 4> q{
        ctx.worldToScreen(tr.transformPoint({l, t, 0})), ctx.worldToScreen(tr.transformPoint({r, t, 0})),
        ctx.worldToScreen(tr.transformPoint({r, b, 0})), ctx.worldToScreen(tr.transformPoint({l, b, 0}))};
    // The mask shapes are requested just for sprites that react to them.
    if (maskInteraction_ == MaskInteraction::None)
        ctx.painter.drawImageQuad(sprite_, rect_, q, color_);
    else
        ctx.painter.drawImageQuadMasked(sprite_, rect_, q, color_, ctx.activeMasks(),
                                        maskInteraction_ == MaskInteraction::VisibleInsideMask);
}

} // namespace slate::render
