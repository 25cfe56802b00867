#include "ar/ZoomLimit.h"

#include "engine/gesture/pinch_scale.h"

#include <algorithm>
#include <cmath>

using namespace slate;

void ZoomLimit::reflect(TypeBuilder<ZoomLimit>& t) {
    t.field("minScale", &ZoomLimit::minScale);
    t.field("maxScale", &ZoomLimit::maxScale);
    t.field("sensitivity", &ZoomLimit::sensitivity);
}

void ZoomLimit::start() {
    pinchScale = getComponent<PinchScale>();
    initialScale = transform().localScale();
}

void ZoomLimit::update() {
    float a = initialScale.x * minScale, b = initialScale.x * maxScale;
    // A band authored upside down still holds; a band at or below zero holds at a sliver,
    // never at a flat or mirrored model.
    constexpr float kSmallest = 1e-3f;
    float lo = std::max(std::min(a, b), kSmallest), hi = std::max(std::max(a, b), kSmallest);
    float x = transform().localScale().x;
    float s = std::isfinite(x) ? std::clamp(x, lo, hi) : std::clamp(initialScale.x, lo, hi);
    transform().setLocalScale({s, s, s});
    if (auto* p = pinchScale.get()) p->sensitivity = sensitivity;
}
