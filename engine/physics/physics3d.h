#pragma once
// 3D ray queries against boxes and spheres (picking models with a tap). No simulation.
//
// Shapes are given in the object's own frame (`center`, `size`/`radius`) and follow its
// world placement. A ray that starts inside a shape does not hit that shape.
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

#include <limits>
#include <optional>
#include <vector>

namespace slate {

class Physics3D;

class Collider3D : public Component {
  public:
    ~Collider3D() override;

    // Settings
    Vec3 center{};
    bool ignoreRaycast = false; // rays pass through

    // Distance along the ray (direction of unit length) to where it enters the shape.
    virtual std::optional<float> intersect(const Ray& unitRay) const = 0;

  protected:
    template <class T> static void reflectCollider(TypeBuilder<T>& t) {
        t.template field<Vec3>("center", &T::center);
        t.template field<bool>("ignoreRaycast", &T::ignoreRaycast);
    }

  private:
    friend class Physics3D;
    void onEnable() final;
    void onDisable() final;
    Physics3D* physics_ = nullptr;
};

class BoxCollider3D : public Collider3D {
  public:
    Vec3 size{1, 1, 1};
    std::optional<float> intersect(const Ray& unitRay) const override;
    static void reflect(TypeBuilder<BoxCollider3D>& t);
};

class SphereCollider3D : public Collider3D {
  public:
    float radius = 0.5f; // scaled by the largest of the object's scale factors
    std::optional<float> intersect(const Ray& unitRay) const override;
    static void reflect(TypeBuilder<SphereCollider3D>& t);
};

struct RaycastHit3D {
    Collider3D* collider = nullptr;
    Vec3 point{};
    float distance = 0;
};

class Physics3D : public Service {
  public:
    ~Physics3D() override;
    static Physics3D& of(Engine& engine);

    // Nearest hit of active, enabled colliders within maxDistance. The direction need not be
    // of unit length; a zero direction hits nothing.
    std::optional<RaycastHit3D> raycast(const Ray& ray,
                                        float maxDistance = std::numeric_limits<float>::infinity()) const;
    int colliderCount() const { return static_cast<int>(colliders_.size()); }

  private:
    friend class Collider3D;
    std::vector<Collider3D*> colliders_;
};

} // namespace slate
