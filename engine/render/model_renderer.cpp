/*
 * Projects model triangles to the screen, shades them and hands the painter one list per sorting
 * order. The first shown renderer of an order in the live list draws for all of that order, and
 * the others return at once. drawBatch collects the triangles, drops those facing away and sorts
 * the rest by depth. awake and onDestroy maintain the live list that both walks rely on.
 */
#include "engine/render/model_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/painter.h"

#include <algorithm>
#include <cmath>

namespace slate::render {
namespace {

// draw and drawBatch must use this same test, or the renderer chosen to draw could differ from
// those collected.
bool shown(ModelRenderer* r, Engine& engine) {
    if (!r->isActiveAndEnabled() || r->gameObject().isDestroying()) return false;
    return &r->scene() == engine.activeScene() || &r->scene() == &engine.persistentScene();
}

// A zero vector is returned as it is, which avoids dividing by zero.
Vec3 unit(Vec3 v) {
    float l = v.length();
    return l > 0 ? v * (1.f / l) : v;
}

// Towards the key light: above, a little to the left and in front of the models.
const Vec3 kLight = unit({-0.45f, 0.8f, -0.55f});

struct SortedTriangle {
    float depth;
    ColorVertex v[3];
};

} // namespace

void ModelRenderer::reflect(TypeBuilder<ModelRenderer>& t) {
    t.field("model", &ModelRenderer::model);
    t.field("color", &ModelRenderer::color);
    t.field("sortingOrder", &ModelRenderer::order);
}

void ModelRenderer::awake() {
    live_.join(engine().live<ModelRenderer>(), this);
}

void ModelRenderer::onDestroy() {
    live_.leave();
}

std::shared_ptr<const Model> ModelRenderer::loadedModel() {
    // The library is asked again only when the path changes, so a failed load stays null without a
    // lookup each frame.
    if (model != loadedPath_) {
        loadedPath_ = model;
        model_ = ModelLibrary::of(engine()).get(engine(), model);
    }
    return model_;
}

void ModelRenderer::draw(DrawContext& ctx) {
    // Models of one sorting order are drawn together, in one depth-sorted batch, where that
    // order falls among the other drawables: the first shown renderer of the order draws it,
    // the others have nothing left to do this frame.
    for (ModelRenderer* r : ctx.engine.live<ModelRenderer>()) {
        if (!shown(r, ctx.engine) || r->order != order) continue;
        if (r == this) drawBatch(ctx);
        return;
    }
}

void ModelRenderer::drawBatch(DrawContext& ctx) {
    static thread_local std::vector<SortedTriangle> tris;
    static thread_local std::vector<ColorVertex> out;
    // The static buffers keep their capacity between batches, so the last batch's contents must be
    // cleared.
    tris.clear();
    Camera* cam = ctx.camera;
    const bool persp = cam && cam->perspective;
    const Vec3 eye = cam ? cam->transform().position() : Vec3{};
    const float f = persp ? cam->focalPixels() : 0;
    // The floor keeps the later divisions by z away from zero even if the near plane is set to 0.
    const float near = persp ? std::max(cam->nearClipPlane, 1e-4f) : 0;
    const float cx = ctx.screenWidth * 0.5f, cy = ctx.screenHeight * 0.5f;

    for (ModelRenderer* r : ctx.engine.live<ModelRenderer>()) {
        if (!shown(r, ctx.engine) || r->order != order) continue;
        auto m = r->loadedModel();
        if (!m) continue;
        // The object's placement is affine: its image of the origin and the three axes.
        const Transform& t = r->transform();
        Vec3 o = t.transformPoint({0, 0, 0});
        Vec3 ex = t.transformPoint({1, 0, 0}) - o, ey = t.transformPoint({0, 1, 0}) - o,
             ez = t.transformPoint({0, 0, 1}) - o;
        float det = Vec3::dot(ex, Vec3::cross(ey, ez));
        // Written as a negated comparison so that NaN is skipped too.
        if (!(std::abs(det) > 1e-12f) || !std::isfinite(det)) continue; // squashed flat: nothing to see
        // Normals go through the inverse transpose (right for non-uniform scales too).
        Vec3 nx = Vec3::cross(ey, ez), ny = Vec3::cross(ez, ex), nz = Vec3::cross(ex, ey);
        // A mirroring scale makes det negative and flips the cross products. With x scaled by -1,
        // the normal (0, 1, 0) comes out as (0, -1, 0), and the sign turns it back.
        float sign = det > 0 ? 1.f : -1.f;
        auto world = [&](Vec3 p) { return o + ex * p.x + ey * p.y + ez * p.z; };
        Color tint = r->color;
        for (const ModelTriangle& tri : m->triangles) {
            Vec3 a = world(tri.a), b = world(tri.b), c = world(tri.c);
            Vec3 n = unit((nx * tri.normal.x + ny * tri.normal.y + nz * tri.normal.z) * sign);
            Vec2 pa, pb, pc;
            float depth;
            if (persp) {
                Vec3 da = a - eye, db = b - eye, dc = c - eye;
                // A triangle with any corner nearer than the near plane is dropped whole, not
                // clipped.
                if (da.z < near || db.z < near || dc.z < near) continue;
                // Any point of the triangle's plane gives the same sign, so testing one corner is
                // enough.
                if (Vec3::dot(n, da) >= 0) continue; // faces away from the camera
                // Perspective divide, with y subtracted because screen y grows downwards: f 500,
                // cx 400, da.x 1 and da.z 5 give x = 500.
                pa = {cx + f * da.x / da.z, cy - f * da.y / da.z};
                pb = {cx + f * db.x / db.z, cy - f * db.y / db.z};
                pc = {cx + f * dc.x / dc.z, cy - f * dc.y / dc.z};
                // The sum of the three distances serves as depth; dividing by 3 would not change
                // the order.
                depth = da.length() + db.length() + dc.length();
            } else {
                // Without perspective the view rays all run along +z, so the normal's z alone
                // decides.
                if (n.z >= 0) continue;
                pa = ctx.worldToScreen(a);
                pb = ctx.worldToScreen(b);
                pc = ctx.worldToScreen(c);
                depth = a.z + b.z + c.z;
            }
            // Faces turned from the light keep 0.5, and upward ones get up to 0.1 extra: straight
            // up gives about 0.5 + 0.37 + 0.1 = 0.97.
            float light = 0.5f + 0.5f * std::max(0.f, Vec3::dot(n, kLight)) + 0.1f * std::max(0.f, n.y);
            Color col = tri.color * tint;
            ColorVertex v{{},
                          channelByte(col.r * light),
                          channelByte(col.g * light),
                          channelByte(col.b * light),
                          channelByte(col.a)};
            SortedTriangle s{depth, {v, v, v}};
            s.v[0].position = pa;
            s.v[1].position = pb;
            s.v[2].position = pc;
            tris.push_back(s);
        }
    }
    // Far triangles go first so that nearer ones paint over them. Triangles are ordered whole, so
    // two that cut through each other are not split.
    std::sort(tris.begin(), tris.end(),
              [](const SortedTriangle& x, const SortedTriangle& y) { return x.depth > y.depth; });
    out.clear();
    out.reserve(tris.size() * 3);
    for (const auto& s : tris)
        out.insert(out.end(), s.v, s.v + 3);
    if (!out.empty()) ctx.painter.drawTriangles(out);
    lastTriangles_ = static_cast<int>(tris.size());
}

} // namespace slate::render
