/*
 * Answers ray queries with the nearest hit among the enabled 3D colliders. Colliders enter the
 * service's list in onEnable and leave it in onDisable or on destruction; raycast walks the whole
 * list, lets each type compute its own distance and keeps the smallest. The ray's direction is
 * brought to unit length once, up front, and the intersect methods depend on that to return world
 * distances. A ray that starts inside a collider does not hit it.
 */
#include "engine/physics/physics3d.h"

#include <algorithm>
#include <cmath>

namespace slate {

Physics3D::~Physics3D() {
    for (Collider3D* c : colliders_)
        c->physics_ = nullptr;
}

Physics3D& Physics3D::of(Engine& engine) {
    if (auto* p = engine.get<Physics3D>()) return *p;
    return *engine.add(std::make_unique<Physics3D>());
}

std::optional<RaycastHit3D> Physics3D::raycast(const Ray& ray, float maxDistance) const {
    float len = ray.direction.length();
    // Refuses a zero, NaN or infinite direction, which could not be normalised.
    if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
    Ray unit{ray.origin, ray.direction * (1.f / len)};
    std::optional<RaycastHit3D> best;
    for (Collider3D* c : colliders_) {
        if (c->ignoreRaycast || !c->isActiveAndEnabled() || c->gameObject().isDestroying()) continue;
        auto d = c->intersect(unit);
        if (!d || *d > maxDistance) continue;
        // The comparison is strict, so at equal distances the collider registered earlier wins.
        if (!best || *d < best->distance) best = RaycastHit3D{c, unit.origin + unit.direction * *d, *d};
    }
    return best;
}

Collider3D::~Collider3D() {
    if (physics_) std::erase(physics_->colliders_, this);
}

void Collider3D::onEnable() {
    Physics3D& p = Physics3D::of(engine());
    if (std::find(p.colliders_.begin(), p.colliders_.end(), this) == p.colliders_.end())
        p.colliders_.push_back(this);
    physics_ = &p;
}

void Collider3D::onDisable() {
    if (physics_) std::erase(physics_->colliders_, this);
    physics_ = nullptr;
}

namespace {
// A zero scale has no inverse to map the ray with; an infinite or NaN component makes the sum
// non-finite.
bool usableScale(Vec3 s) {
    return s.x != 0 && s.y != 0 && s.z != 0 && std::isfinite(s.x + s.y + s.z);
}
} // namespace

std::optional<float> BoxCollider3D::intersect(const Ray& ray) const {
    const Transform& t = transform();
    if (!usableScale(t.lossyScale())) return std::nullopt;
    // In the object's frame the box is axis-aligned; the map is affine, so the ray
    // parameter (the world distance, as the world direction has unit length) is kept.
    Vec3 o = t.inverseTransformPoint(ray.origin);
    // Must not be normalised. At scale 2 with size 1, a ray from z = -5 along +z becomes origin
    // -2.5 and step 0.5, so the near face at -0.5 gives 4, the true world distance.
    Vec3 d = t.inverseTransformPoint(ray.origin + ray.direction) - o;
    Vec3 lo = center - size * 0.5f, hi = center + size * 0.5f;
    float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, los[3] = {lo.x, lo.y, lo.z},
                his[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        float a = std::min(los[i], his[i]), b = std::max(los[i], his[i]);
        // A ray parallel to this pair of faces cannot be divided by its step; it misses unless it
        // starts between them.
        if (std::abs(ds[i]) < 1e-12f) {
            if (os[i] < a || os[i] > b) return std::nullopt;
            continue;
        }
        float t1 = (a - os[i]) / ds[i], t2 = (b - os[i]) / ds[i];
        if (t1 > t2) std::swap(t1, t2);
        // tmin is the latest entry and tmax the earliest exit over the axes; once entry passes
        // exit, the ray misses.
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    if (tmin < 0) return std::nullopt; // behind the origin, or the origin is inside
    return tmin;
}

void BoxCollider3D::reflect(TypeBuilder<BoxCollider3D>& t) {
    reflectCollider(t);
    t.field("size", &BoxCollider3D::size);
}

std::optional<float> SphereCollider3D::intersect(const Ray& ray) const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    float r = radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    if (!(r > 0)) return std::nullopt;
    Vec3 c = t.transformPoint(center);
    Vec3 oc = ray.origin - c;
    float b = Vec3::dot(oc, ray.direction);
    // With the centre 5 straight ahead and radius 1: b = -5, cc = 24, disc = 1, so the hit is at
    // 4.
    float cc = Vec3::dot(oc, oc) - r * r;
    if (cc <= 0) return std::nullopt; // the origin is inside
    float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    float hit = -b - std::sqrt(disc);
    if (hit < 0) return std::nullopt;
    return hit;
}

void SphereCollider3D::reflect(TypeBuilder<SphereCollider3D>& t) {
    reflectCollider(t);
    t.field("radius", &SphereCollider3D::radius);
}

} // namespace slate
