#pragma once
// 2D colliders and overlap events.
//
// Colliders are components; their shapes are given in the object's own frame and follow
// the object's world placement (position, rotation, scale). Physics2D is the service that
// knows every active, enabled collider. At the start of each frame it brings the shapes up
// to date and compares, for every trigger collider, what it overlaps now with what it
// overlapped a frame earlier; new pairs get onTriggerEnter2D, pairs that came apart get
// onTriggerExit2D. Both objects of a pair hear about it: every enabled component of the
// trigger's object is told about the other collider, and every enabled component of the
// other object is told about the trigger.
//
// A collider that is disabled, deactivated or destroyed simply leaves: its pairs are
// dropped without an exit event. Code that must react to "the pointer is gone" does so
// where it removes the pointer, not in an exit handler.
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace slate {

namespace physics_detail {
struct Shape2D; // world-space geometry, private to the physics layer
}

class Physics2D;

class Collider2D : public Component {
  public:
    Collider2D();
    ~Collider2D() override;

    // Settings
    bool isTrigger = false;
    Vec2 offset{}; // added to the shape in the object's own frame

    // True when the world point lies inside (or on) the shape, with the current placement.
    bool overlapPoint(Vec2 world) const;
    // True when the two shapes touch, with the current placements.
    bool overlaps(const Collider2D& other) const;
    // World-space bounds of the shape (empty rect when there is no shape).
    Rect bounds() const;

    uint64_t colliderId() const { return id_; }

  protected:
    // Shared settings of every collider type; call from the derived reflect().
    template <class T> static void reflectCollider(TypeBuilder<T>& t) {
        t.template field<bool>("isTrigger", &T::isTrigger);
        t.template field<Vec2>("offset", &T::offset);
    }

  private:
    friend class Physics2D;
    void onEnable() final;
    void onDisable() final;
    // Fills `out` with the world-space shape. Implemented by each collider type.
    virtual void worldShape(physics_detail::Shape2D& out) const = 0;

    uint64_t id_;
    Physics2D* physics_ = nullptr; // set while registered
};

// A polyline (open chain of segments). It has no inside: points hit it only within
// `edgeRadius` of a segment, and shapes overlap it when they touch a segment.
class EdgeCollider2D : public Collider2D {
  public:
    float edgeRadius = 0; // thickens the line on both sides

    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> pts) { points_ = std::move(pts); }

    static void reflect(TypeBuilder<EdgeCollider2D>& t);

  private:
    void worldShape(physics_detail::Shape2D& out) const override;
    // The default is a unit segment along x, so a collider added in code is never empty.
    std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f; // scaled by the larger of the object's x and y scale

    static void reflect(TypeBuilder<CircleCollider2D>& t);

  private:
    void worldShape(physics_detail::Shape2D& out) const override;
};

class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1, 1}; // full width and height, centred on `offset`

    static void reflect(TypeBuilder<BoxCollider2D>& t);

  private:
    void worldShape(physics_detail::Shape2D& out) const override;
};

class Physics2D : public Service {
  public:
    Physics2D();
    ~Physics2D() override;

    // The engine's Physics2D, added on first use.
    static Physics2D& of(Engine& engine);

    // Syncs shapes with their objects and delivers overlap start/end events.
    void beginFrame(Engine&) override;

    // Point queries use the current placements (not the ones of the last frame start).
    // The first collider containing the point, oldest registration first; null if none.
    Collider2D* overlapPoint(Vec2 world) const;
    std::vector<Collider2D*> overlapPointAll(Vec2 world) const;

    // Colliders that `c` overlapped at the last frame start (as the events reported them).
    std::vector<Collider2D*> touching(const Collider2D& c) const;
    int colliderCount() const;

  private:
    friend class Collider2D;
    void add(Collider2D* c);
    void remove(Collider2D* c);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace slate
