/*
 * Converts between world and screen positions for orthographic and perspective cameras, and picks
 * the camera a scene is seen through. Both kinds start from screenSize(); the orthographic path
 * then scales by pixelsPerUnit(), the perspective one by focalPixels() and depth. In screen points
 * z is the distance from the camera along z, which lets screenToWorldPoint() undo
 * worldToScreenPoint(). main() only sees cameras that awake() has put on the engine's live list.
 */
#include "engine/render/camera.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

namespace slate::render {
namespace {

// Sibling indices from the root down: compares objects by hierarchy order.
std::vector<int> hierarchyKey(GameObject& o) {
    // Vectors compare element by element, so {2}, the third root, comes before its first child {2,
    // 0}, and both before {3}.
    std::vector<int> key;
    for (GameObject* g = &o; g; g = g->transform().parent())
        key.push_back(g->transform().siblingIndex());
    std::reverse(key.begin(), key.end());
    return key;
}

} // namespace

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("minVisibleWidth", &Camera::minVisibleWidth);
    t.field("backgroundColor", &Camera::backgroundColor);
    t.field("perspective", &Camera::perspective);
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
}

// The distance, in pixels, at which the field of view spans the screen's height: 90 degrees on 720
// pixels gives 360. The clamp keeps the tangent away from zero and from infinity.
float Camera::focalPixels() const {
    float fov = deg2rad(std::clamp(fieldOfView, 1.f, 179.f));
    return screenSize().y * 0.5f / std::tan(fov * 0.5f);
}

void Camera::awake() {
    live_.join(engine().live<Camera>(), this);
}

void Camera::onDestroy() {
    live_.leave();
}

Camera* Camera::main(Engine& engine) {
    Camera* best[2] = {nullptr, nullptr}; // active scene, surviving objects
    for (Camera* c : engine.live<Camera>()) {
        if (!c->isActiveAndEnabled()) continue;
        int slot =
            (&c->scene() == engine.activeScene()) ? 0 : (&c->scene() == &engine.persistentScene() ? 1 : -1);
        // Cameras of any other scene are passed over.
        if (slot < 0) continue;
        if (!best[slot] || hierarchyKey(c->gameObject()) < hierarchyKey(best[slot]->gameObject()))
            best[slot] = c;
    }
    return best[0] ? best[0] : best[1];
}

Vec2 Camera::screenSize() const {
    if (overrideW_ > 0 && overrideH_ > 0)
        return {static_cast<float>(overrideW_), static_cast<float>(overrideH_)};
    if (auto* r = engine().get<Renderer>())
        return {static_cast<float>(std::max(1, r->screenWidth())),
                static_cast<float>(std::max(1, r->screenHeight()))};
    return {1280, 720};
}

float Camera::pixelsPerUnit() const {
    Vec2 s = screenSize();
    float ppu = s.y / (2 * std::max(orthographicSize, 1e-4f));
    // Widens a view that is too narrow by lowering the scale. At 1280 x 720 with size 5 the scale
    // is 72 and 17.8 units show; a minimum of 20 lowers it to 64, and the height grows from 10 to
    // 11.25 units.
    if (minVisibleWidth > 0 && s.x / ppu < minVisibleWidth) ppu = s.x / minVisibleWidth;
    return ppu;
}

Vec2 Camera::viewportSize() const {
    Vec2 s = screenSize();
    float ppu = pixelsPerUnit();
    return {s.x / ppu, s.y / ppu};
}

Rect Camera::viewportRect() const {
    Vec2 v = viewportSize();
    Vec3 p = transform().position();
    return {p.x - v.x / 2, p.y - v.y / 2, v.x, v.y};
}

Vec3 Camera::worldToScreenPoint(Vec3 w) const {
    Vec2 s = screenSize();
    if (perspective) {
        Vec3 d = w - transform().position();
        // Avoids dividing by zero for a point level with the camera; the z returned is still the
        // real depth.
        float z = std::abs(d.z) > 1e-6f ? d.z : 1e-6f;
        float f = focalPixels();
        return {d.x / z * f + s.x / 2, d.y / z * f + s.y / 2, d.z};
    }
    float ppu = pixelsPerUnit();
    Vec3 p = transform().position();
    return {(w.x - p.x) * ppu + s.x / 2, (w.y - p.y) * ppu + s.y / 2, w.z - p.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 sp) const {
    Vec2 s = screenSize();
    if (perspective) {
        float f = focalPixels();
        Vec3 p = transform().position();
        // sp.z is the depth to project to; at 0 each screen point gives the camera's own position.
        return {(sp.x - s.x / 2) / f * sp.z + p.x, (sp.y - s.y / 2) / f * sp.z + p.y, p.z + sp.z};
    }
    float ppu = pixelsPerUnit();
    Vec3 p = transform().position();
    return {(sp.x - s.x / 2) / ppu + p.x, (sp.y - s.y / 2) / ppu + p.y, p.z + sp.z};
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    if (perspective) {
        Vec2 s = screenSize();
        float f = focalPixels();
        Vec3 d{(screen.x - s.x / 2) / f, (screen.y - s.y / 2) / f, 1};
        return {transform().position(), d * (1.f / d.length())};
    }
    // Orthographic rays are parallel: the origin moves with the screen point while the direction
    // stays +z.
    Vec3 o = screenToWorldPoint({screen.x, screen.y, 0});
    return {o, {0, 0, 1}};
}

} // namespace slate::render
