/*
 * Registers the five concrete collider types, three 2D and two 3D, with the registry, each under
 * its own class name as the type string.
 */
#include "engine/physics/components.h"

#include "engine/physics/physics2d.h"
#include "engine/physics/physics3d.h"

#include "engine/core/registry.h"

namespace slate {

void registerPhysicsComponents(Registry& registry) {
    registry.add<EdgeCollider2D>("EdgeCollider2D");
    registry.add<CircleCollider2D>("CircleCollider2D");
    registry.add<BoxCollider2D>("BoxCollider2D");
    registry.add<BoxCollider3D>("BoxCollider3D");
    registry.add<SphereCollider3D>("SphereCollider3D");
}

} // namespace slate
