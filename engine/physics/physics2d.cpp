/*
 * Turns collider components into world-space geometry, answers point and overlap queries on it,
 * and once a frame raises enter and exit events for trigger pairs. Box2D serves only as an overlap
 * tester: no world or bodies are created, and shapes are rebuilt from the transforms when needed.
 * Colliders join the service in onEnable and leave in onDisable or the destructor. beginFrame
 * compares the id pairs touching now with the set kept from the previous call, then looks the ids
 * up again for each event, because handlers may change the scene.
 */
#include "engine/physics/physics2d.h"

#include "engine/core/log.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace slate {

namespace physics_detail {

// A collider's geometry in world space, ready for overlap tests.
struct Shape2D {
    enum class Kind { None, Circle, Polygon, Edges };
    Kind kind = Kind::None;
    Vec2 center{};            // circle
    float radius = 0;         // circle radius, or the thickness of edges
    std::vector<Vec2> points; // polygon corners (convex, counter-clockwise) or polyline

    Rect bounds() const {
        if (kind == Kind::None) return {};
        if (kind == Kind::Circle) return {center.x - radius, center.y - radius, 2 * radius, 2 * radius};
        float minX = std::numeric_limits<float>::max(), minY = minX;
        // lowest(), not min(): min() is the smallest positive float, so a shape lying wholly at
        // negative coordinates would get a wrong maximum.
        float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
        for (Vec2 p : points) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        // Only a polyline has thickness to add: points (0,0) and (4,0) with radius 0.5 give x
        // -0.5, y -0.5, width 5, height 1.
        float r = kind == Kind::Edges ? radius : 0.f;
        return {minX - r, minY - r, maxX - minX + 2 * r, maxY - minY + 2 * r};
    }
};

} // namespace physics_detail

using physics_detail::Shape2D;

namespace {

// Ids start at 1, which leaves 0 free to mean "no collider" in touching().
std::atomic<uint64_t> nextColliderId{1};

Vec2 toWorld(const Transform& t, Vec2 local) {
    return t.transformPoint(Vec3(local)).xy();
}

b2Vec2 b2(Vec2 v) {
    return {v.x, v.y};
}

// Segments shorter than this are skipped: Box2D needs a real direction for an edge.
constexpr float kMinSegment = 1e-4f;

// Box2D shapes for one world-space shape (edges become one shape per segment).
struct B2Shapes {
    b2CircleShape circle;
    b2PolygonShape polygon;
    std::vector<b2EdgeShape> edges;
    // Points into the members above, so a copy of this struct would still refer to the original's
    // shapes.
    std::vector<const b2Shape*> parts;

    explicit B2Shapes(const Shape2D& s) {
        switch (s.kind) {
        case Shape2D::Kind::Circle:
            circle.m_p = b2(s.center);
            circle.m_radius = s.radius;
            parts.push_back(&circle);
            break;
        case Shape2D::Kind::Polygon:
            // Reads the corners in place as Box2D vectors, which relies on the two vector types
            // having the same layout.
            polygon.Set(reinterpret_cast<const b2Vec2*>(s.points.data()),
                        static_cast<int32>(s.points.size()));
            parts.push_back(&polygon);
            break;
        case Shape2D::Kind::Edges:
            edges.reserve(s.points.size());
            for (size_t i = 0; i + 1 < s.points.size(); ++i) {
                Vec2 a = s.points[i], b = s.points[i + 1];
                if ((b - a).length() < kMinSegment) continue;
                b2EdgeShape e;
                e.SetTwoSided(b2(a), b2(b));
                // Thickness is added to the thin skin Box2D gives its polygons and edges, so a
                // line with radius 0 keeps that skin.
                e.m_radius = b2_polygonRadius + s.radius;
                edges.push_back(e);
            }
            // Pointers are taken only after the vector has stopped growing; a reallocation would
            // leave them dangling.
            for (auto& e : edges)
                parts.push_back(&e);
            break;
        case Shape2D::Kind::None:
            break;
        }
    }
};

static_assert(sizeof(Vec2) == sizeof(b2Vec2), "Vec2 and b2Vec2 must share a layout");

// Inclusive on all sides: a rect ending at x = 1 touches one that starts at x = 1.
bool boundsTouch(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

bool shapesOverlap(const Shape2D& a, const Shape2D& b) {
    if (a.kind == Shape2D::Kind::None || b.kind == Shape2D::Kind::None) return false;
    if (!boundsTouch(a.bounds(), b.bounds())) return false;
    // The geometry is already in world space, so both shapes are tested under an identity
    // transform.
    B2Shapes sa(a), sb(b);
    b2Transform identity;
    identity.SetIdentity();
    for (const b2Shape* pa : sa.parts)
        for (const b2Shape* pb : sb.parts)
            if (b2TestOverlap(pa, 0, pb, 0, identity, identity)) return true;
    return false;
}

// Projects p onto the line and clamps to the segment's ends. For p (5,1), a (0,0), b (2,0): 10 / 4
// = 2.5 is clamped to 1, so the distance is measured from (2,0) and is about 3.16. A segment of
// zero length falls back to the distance to a.
float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.f, 1.f) : 0.f;
    return Vec2::distance(p, a + ab * t);
}

bool shapeContains(const Shape2D& s, Vec2 p) {
    switch (s.kind) {
    case Shape2D::Kind::Circle:
        return Vec2::distance(p, s.center) <= s.radius;
    case Shape2D::Kind::Polygon: {
        // Convex, counter-clockwise: inside when left of (or on) every edge.
        size_t n = s.points.size();
        // For the edge (0,0) to (2,0), the point (1,-1) gives a cross product of -2 and is
        // outside. Clockwise corners would turn this test around.
        for (size_t i = 0; i < n; ++i)
            if (Vec2::cross(s.points[(i + 1) % n] - s.points[i], p - s.points[i]) < 0) return false;
        return true;
    }
    case Shape2D::Kind::Edges:
        // With radius 0 a point hits only when its computed distance to a segment is exactly 0.
        for (size_t i = 0; i + 1 < s.points.size(); ++i)
            if (distanceToSegment(p, s.points[i], s.points[i + 1]) <= s.radius) return true;
        return false;
    case Shape2D::Kind::None:
        return false;
    }
    return false;
}

} // namespace

// ---- Physics2D ----

struct Physics2D::Impl {
    // The order matters: overlapPoint() returns the first match in it.
    std::vector<Collider2D*> colliders;            // registration order
    // Being sorted, the set can go straight into set_difference in beginFrame().
    std::set<std::pair<uint64_t, uint64_t>> pairs; // (smaller id, larger id)
    std::map<uint64_t, Handle<Collider2D>> byId;
};

Physics2D::Physics2D() : impl_(std::make_unique<Impl>()) {}

// Colliders may outlive the service; clearing their back pointers keeps their later onDisable or
// destructor from calling into it.
Physics2D::~Physics2D() {
    for (Collider2D* c : impl_->colliders)
        c->physics_ = nullptr;
}

Physics2D& Physics2D::of(Engine& engine) {
    if (auto* p = engine.get<Physics2D>()) return *p;
    return *engine.add(std::make_unique<Physics2D>());
}

// Adding a collider twice has no effect, so it cannot be tested or reported twice.
void Physics2D::add(Collider2D* c) {
    if (std::find(impl_->colliders.begin(), impl_->colliders.end(), c) != impl_->colliders.end()) return;
    impl_->colliders.push_back(c);
    impl_->byId[c->id_] = Handle<Collider2D>(c);
    c->physics_ = this;
}

void Physics2D::remove(Collider2D* c) {
    std::erase(impl_->colliders, c);
    impl_->byId.erase(c->id_);
    // Since the pairs are forgotten, a collider disabled and enabled again while still overlapping
    // gets a fresh enter event.
    std::erase_if(impl_->pairs, [id = c->id_](const auto& p) { return p.first == id || p.second == id; });
    c->physics_ = nullptr;
}

int Physics2D::colliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}

namespace {
// A collider takes part in overlaps while registered and its object is not on its way out.
bool takesPart(const Collider2D* c) {
    return c && c->isActiveAndEnabled() && !c->gameObject().isDestroying();
}

void deliver(Collider2D& to, Collider2D& other, bool enter) {
    GameObject& obj = to.gameObject();
    // Handlers may add or remove components, so the loop runs over a snapshot of handles instead
    // of the object's live list. A component added by a handler does not hear the current event.
    std::vector<Handle<Component>> comps;
    comps.reserve(obj.components().size());
    for (auto& c : obj.components())
        comps.emplace_back(c.get());
    Handle<Collider2D> otherHandle(&other);
    for (auto& h : comps) {
        Component* c = h.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (!otherHandle) return; // the other side was destroyed by an earlier handler
        if (enter)
            c->onTriggerEnter2D(other);
        else
            c->onTriggerExit2D(other);
    }
}
} // namespace

void Physics2D::beginFrame(Engine&) {
    struct Live {
        Collider2D* c;
        Shape2D shape;
        Rect box;
    };
    std::vector<Live> live;
    live.reserve(impl_->colliders.size());
    for (Collider2D* c : impl_->colliders) {
        if (!takesPart(c)) continue;
        Live l{c, {}, {}};
        c->worldShape(l.shape);
        // An active collider that has lost its shape, such as a circle scaled to zero, forms no
        // pairs now, so its earlier pairs end with an exit event.
        if (l.shape.kind == Shape2D::Kind::None) continue;
        l.box = l.shape.bounds();
        live.push_back(std::move(l));
    }

    std::set<std::pair<uint64_t, uint64_t>> now;
    for (size_t i = 0; i < live.size(); ++i) {
        // The outer loop takes triggers only and the inner one everything, so two colliders that
        // are both non-triggers never form a pair.
        if (!live[i].c->isTrigger) continue;
        for (size_t j = 0; j < live.size(); ++j) {
            if (i == j) continue;
            Collider2D* a = live[i].c;
            Collider2D* b = live[j].c;
            if (&a->gameObject() == &b->gameObject()) continue;
            // The smaller id goes first, so ids 7 and 3 give (3,7) from whichever side the pair is
            // found.
            auto key = std::minmax(a->id_, b->id_);
            if (now.count(key)) continue; // two triggers: the pair is found from both sides
            if (!boundsTouch(live[i].box, live[j].box)) continue;
            if (shapesOverlap(live[i].shape, live[j].shape)) now.insert(key);
        }
    }

    // With old pairs {(1,2), (1,3)} and new pairs {(1,3), (2,4)}, the exits are (1,2) and the
    // enters (2,4); (1,3) continues without an event.
    std::vector<std::pair<uint64_t, uint64_t>> exits, enters;
    std::set_difference(impl_->pairs.begin(), impl_->pairs.end(), now.begin(), now.end(),
                        std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), impl_->pairs.begin(), impl_->pairs.end(),
                        std::back_inserter(enters));
    // Stored before any handler runs, so touching() called from a handler sees this frame's pairs,
    // and a remove() made by a handler is not overwritten afterwards.
    impl_->pairs = std::move(now);

    // Handlers may disable, create or destroy colliders: resolve ids afresh for every event.
    auto lookup = [this](uint64_t id) -> Collider2D* {
        auto it = impl_->byId.find(id);
        if (it == impl_->byId.end()) return nullptr;
        Collider2D* c = it->second.get();
        return takesPart(c) ? c : nullptr;
    };
    // Works on the separate exit and enter lists, so handlers that change the stored pairs through
    // remove() do not disturb the iteration.
    auto run = [&](const std::vector<std::pair<uint64_t, uint64_t>>& list, bool enter) {
        for (auto [first, second] : list) {
            // The trigger's object hears first (with two triggers, the older collider's).
            if (Collider2D* f = lookup(first); f && !f->isTrigger) std::swap(first, second);
            Collider2D* a = lookup(first);
            Collider2D* b = lookup(second);
            // An event is dropped when either side stopped taking part because of an earlier
            // handler.
            if (!a || !b) continue;
            deliver(*a, *b, enter);
            // The first handlers may have removed either side.
            a = lookup(first);
            b = lookup(second);
            if (a && b) deliver(*b, *a, enter);
        }
    };
    // Exits go first, so a trigger that moved from one collider to another hears the old contact
    // end before the new one starts.
    run(exits, false);
    run(enters, true);
}

Collider2D* Physics2D::overlapPoint(Vec2 world) const {
    for (Collider2D* c : impl_->colliders)
        if (takesPart(c) && c->overlapPoint(world)) return c;
    return nullptr;
}

std::vector<Collider2D*> Physics2D::overlapPointAll(Vec2 world) const {
    std::vector<Collider2D*> out;
    for (Collider2D* c : impl_->colliders)
        if (takesPart(c) && c->overlapPoint(world)) out.push_back(c);
    return out;
}

std::vector<Collider2D*> Physics2D::touching(const Collider2D& c) const {
    std::vector<Collider2D*> out;
    for (auto [a, b] : impl_->pairs) {
        // For id 5, the pair (3,5) gives 3 and the pair (3,4) gives 0, which is skipped.
        uint64_t other = a == c.id_ ? b : (b == c.id_ ? a : 0);
        if (!other) continue;
        auto it = impl_->byId.find(other);
        if (it != impl_->byId.end())
            if (Collider2D* o = it->second.get()) out.push_back(o);
    }
    return out;
}

// ---- Collider2D ----

Collider2D::Collider2D() : id_(nextColliderId++) {}

// The derived part is already gone here, so remove() must keep to the address, id_ and physics_
// and not call worldShape().
Collider2D::~Collider2D() {
    if (physics_) physics_->remove(this);
}

void Collider2D::onEnable() {
    Physics2D::of(engine()).add(this);
}

void Collider2D::onDisable() {
    if (physics_) physics_->remove(this);
}

bool Collider2D::overlapPoint(Vec2 world) const {
    Shape2D s;
    worldShape(s);
    return shapeContains(s, world);
}

// Looks at geometry alone: neither isTrigger nor the enabled state matters, and the colliders need
// not be registered.
bool Collider2D::overlaps(const Collider2D& other) const {
    Shape2D a, b;
    worldShape(a);
    other.worldShape(b);
    return shapesOverlap(a, b);
}

Rect Collider2D::bounds() const {
    Shape2D s;
    worldShape(s);
    return s.bounds();
}

// ---- Collider types ----

void EdgeCollider2D::reflect(TypeBuilder<EdgeCollider2D>& t) {
    reflectCollider(t);
    t.field("points", &EdgeCollider2D::points_);
    t.field("edgeRadius", &EdgeCollider2D::edgeRadius);
}

void EdgeCollider2D::worldShape(Shape2D& out) const {
    out = {};
    if (points_.size() < 2) return;
    const Transform& t = transform();
    out.points.reserve(points_.size());
    // The offset is added before the transform, so it rotates and scales with the object.
    for (Vec2 p : points_)
        out.points.push_back(toWorld(t, p + offset));
    Vec3 s = t.lossyScale();
    // A negative radius counts as 0. A radius of 0.1 under scale (2,-3) becomes 0.3.
    out.radius = std::max(0.f, edgeRadius) * std::max(std::abs(s.x), std::abs(s.y));
    // A line with no segment of real length cannot touch anything.
    bool any = false;
    // Uses the same threshold as B2Shapes, so a shape of kind Edges yields at least one Box2D
    // segment.
    for (size_t i = 0; i + 1 < out.points.size() && !any; ++i)
        any = (out.points[i + 1] - out.points[i]).length() >= kMinSegment;
    out.kind = any ? Shape2D::Kind::Edges : Shape2D::Kind::None;
    if (!any) out.points.clear();
}

void CircleCollider2D::reflect(TypeBuilder<CircleCollider2D>& t) {
    reflectCollider(t);
    t.field("radius", &CircleCollider2D::radius);
}

void CircleCollider2D::worldShape(Shape2D& out) const {
    out = {};
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    float r = radius * std::max(std::abs(s.x), std::abs(s.y));
    // Written as a negated comparison so that NaN is refused along with zero and negative radii;
    // the shape then stays None.
    if (!(r > 0) || !std::isfinite(r)) return;
    out.kind = Shape2D::Kind::Circle;
    out.center = toWorld(t, offset);
    out.radius = r;
}

void BoxCollider2D::reflect(TypeBuilder<BoxCollider2D>& t) {
    reflectCollider(t);
    t.field("size", &BoxCollider2D::size);
}

void BoxCollider2D::worldShape(Shape2D& out) const {
    out = {};
    const Transform& t = transform();
    Vec2 h = size * 0.5f;
    Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    std::vector<Vec2> pts;
    for (Vec2 c : corners)
        pts.push_back(toWorld(t, c + offset));
    // A mirrored placement (negative scale) reverses the winding; Box2D wants it counter-clockwise.
    float area = 0;
    // The sum is twice the signed area: an unscaled 2 by 1 box gives 4, and its mirror image gives
    // -4.
    for (size_t i = 0; i < 4; ++i)
        area += Vec2::cross(pts[i], pts[(i + 1) % 4]);
    if (area < 0) std::reverse(pts.begin(), pts.end());
    if (!(std::abs(area) > 1e-8f) || !std::isfinite(area)) return; // flat or broken: no shape
    out.kind = Shape2D::Kind::Polygon;
    out.points = std::move(pts);
}

} // namespace slate
