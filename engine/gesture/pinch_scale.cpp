/*
 * Turns the movement of two touches into a scale factor for the object. Whether the pinch is
 * engaged is decided when a finger lands and holds until the touch count leaves two. While
 * engaged, each frame multiplies the current local scale, so the effect builds up.
 */
#include "engine/gesture/pinch_scale.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics3d.h"
#include "engine/render/camera.h"

#include <cmath>

namespace slate {

void PinchScale::reflect(TypeBuilder<PinchScale>& t) {
    t.field("sensitivity", &PinchScale::sensitivity);
    t.field("requireTouchOnObject", &PinchScale::requireTouchOnObject);
    t.field("minimumScale", &PinchScale::minimumScale);
}

bool PinchScale::touchesObject(Vec2 screen) const {
    auto* cam = render::Camera::main(engine());
    auto* physics = engine().get<Physics3D>();
    if (!cam || !physics) return false;
    auto hit = physics->raycast(cam->screenPointToRay(screen));
    if (!hit) return false;
    // Climbs from the hit collider's object through its parents, so a hit on a child counts.
    for (GameObject* o = &hit->collider->gameObject(); o; o = o->transform().parent())
        if (o == &gameObject()) return true;
    return false;
}

void PinchScale::update() {
    Input* in = engine().get<Input>();
    // A third finger ends the pinch, and lifting it does not resume it: engaging needs a newly
    // landed finger.
    if (!in || in->touchCount() != 2) {
        engaged_ = false;
        return;
    }
    Touch a = in->getTouch(0), b = in->getTouch(1);
    if (a.phase == TouchPhase::Began || b.phase == TouchPhase::Began) {
        engaged_ = !requireTouchOnObject || touchesObject(a.position) || touchesObject(b.position);
        if (a.phase == TouchPhase::Began && b.phase == TouchPhase::Began) return; // no movement yet
    }
    if (!engaged_) return;
    float before = Vec2::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    float now = Vec2::distance(a.position, b.position);
    // Written as negations so that NaN returns here too.
    if (!(before > 1) || !(now > 1) || !(sensitivity > 0)) return;
    // Spreading from 100 to 150 pixels gives 1.5 at sensitivity 1 and 2.25 at 2.
    float k = std::pow(now / before, sensitivity);
    if (!std::isfinite(k) || k <= 0) return;
    Vec3 s = transform().localScale() * k;
    float lo = std::max(minimumScale, 1e-4f);
    transform().setLocalScale({std::max(s.x, lo), std::max(s.y, lo), std::max(s.z, lo)});
}

} // namespace slate
