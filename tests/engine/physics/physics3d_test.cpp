/*
 * Casts rays at 3D boxes and spheres in a headless engine and checks which collider is hit and at
 * what distance. Tests build objects with box() and sphere(), and mostly go through hitName(),
 * which reduces a cast to the name of the object hit. The engine is never stepped here, so each
 * change to a transform, flag or collider must already count in the next cast.
 */
#include "engine/core/engine.h"
#include "engine/physics/physics3d.h"

#include <gtest/gtest.h>

using namespace slate;

namespace {

struct Rays : ::testing::Test {
    Engine engine{[] {
        EngineConfig c;
        c.fixedDt = 1.0 / 60;
        c.headless = true;
        return c;
    }()};
    // Members are initialised in declaration order, so engine has to stay declared above scene and
    // physics.
    Scene* scene = &engine.loadEmptyScene();
    Physics3D& physics = Physics3D::of(engine);

    GameObject* box(const std::string& name, Vec3 at, Vec3 size) {
        GameObject* o = scene->createObject(name);
        o->transform().setPosition(at);
        o->addComponent<BoxCollider3D>()->size = size;
        return o;
    }
    GameObject* sphere(const std::string& name, Vec3 at, float radius) {
        GameObject* o = scene->createObject(name);
        o->transform().setPosition(at);
        o->addComponent<SphereCollider3D>()->radius = radius;
        return o;
    }
    std::string hitName(Ray r, float maxDistance = std::numeric_limits<float>::infinity()) {
        auto h = physics.raycast(r, maxDistance);
        return h ? h->collider->gameObject().name() : "";
    }
};

TEST_F(Rays, NearestHitAlongTheRay) {
    box("Box", {0, 0, 10}, {2, 2, 2});
    sphere("Ball", {0, 0, 5}, 1);
    auto h = physics.raycast({{0, 0, -10}, {0, 0, 2}}); // direction need not be unit length
    ASSERT_TRUE(h);
    EXPECT_EQ(h->collider->gameObject().name(), "Ball");
    // The ball's near surface is at z = 4, 14 from the origin at z = -10. Distance is measured in
    // world units: counted in steps of the direction, which has length 2, it would be 7.
    EXPECT_NEAR(h->distance, 14, 1e-4);
    EXPECT_NEAR(h->point.z, 4, 1e-4);

    struct Case {
        Ray ray;
        float max;
        std::string hit;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // In the first case the ray passes about 1.27 from the ball's centre, beyond its radius of 1,
    // yet within the box's half-width of 1 on both axes. The 13.9 limit stops just short of the 14
    // needed to reach the ball.
    const Case cases[] = {
        {{{0.9f, 0.9f, -10}, {0, 0, 1}}, inf, "Box"}, // misses the ball's silhouette, meets the box corner
        {{{0, 0, -10}, {0, 0, 1}}, 13.9f, ""},        // too short
        {{{0, 0, -10}, {0, 0, -1}}, inf, ""},         // pointing away
        {{{0, 0, 5}, {0, 0, 1}}, inf, "Box"},         // starts inside the ball: only the box
        {{{5, 0, 10}, {-1, 0, 0}}, inf, "Box"},
        {{{0, 3, 0}, {0, 0, 1}}, inf, ""},
        {{{0, 0, 0}, {0, 0, 0}}, inf, ""}, // no direction
    };
    for (const Case& c : cases)
        EXPECT_EQ(hitName(c.ray, c.max), c.hit);
}

TEST_F(Rays, ShapesFollowTheirObjects) {
    GameObject* parent = scene->createObject("Parent");
    parent->transform().setPosition({10, 0, 0});
    GameObject* b = box("Long", {0, 0, 0}, {4, 0.5f, 1});
    b->transform().setParent(parent, false); // at (10, 0, 0)
    b->transform().setLocalRotation(90);     // now 0.5 wide in x, 4 tall in y
    // At y = 1.8 the ray meets the box only because it is turned: its half-height is now 2, and
    // was 0.25 before.
    EXPECT_EQ(hitName({{10, 1.8f, -5}, {0, 0, 1}}), "Long");
    // The reverse check: x = 11 is 1 from the centre, inside the unrotated half-width of 2 but
    // outside the rotated 0.25.
    EXPECT_EQ(hitName({{11, 0, -5}, {0, 0, 1}}), "");

    GameObject* s = sphere("Ball", {-10, 0, 0}, 0.5f);
    // The largest scale factor applies in every direction, 0.5 * 4 = 2, so the ray at y = 1.9 hits
    // although the y scale is 1.
    s->transform().setLocalScale({1, 1, 4}); // radius 2
    EXPECT_EQ(hitName({{-10, 1.9f, -5}, {0, 0, 1}}), "Ball");
    s->getComponent<SphereCollider3D>()->center = {0, 0, 1}; // centre (-10, 0, 4)
    auto h = physics.raycast({{-10, 0, -5}, {0, 0, 1}});
    ASSERT_TRUE(h);
    // The local centre is scaled too, which puts the sphere at z = 4. Its near surface is at 4 - 2
    // = 2, and that is 7 from the origin at z = -5.
    EXPECT_NEAR(h->distance, 7, 1e-4);
}

TEST_F(Rays, IgnoredInactiveAndDisabledCollidersAreSkipped) {
    GameObject* front = box("Front", {0, 0, 1}, {1, 1, 1});
    box("Back", {0, 0, 5}, {1, 1, 1});
    Ray r{{0, 0, -5}, {0, 0, 1}};
    EXPECT_EQ(hitName(r), "Front");
    // A skipped collider does not block the ray, which goes on to the box behind. Each setting is
    // undone before the next is tried, so that one reason at a time hides Front.
    front->getComponent<BoxCollider3D>()->ignoreRaycast = true;
    EXPECT_EQ(hitName(r), "Back");
    front->getComponent<BoxCollider3D>()->ignoreRaycast = false;
    front->getComponent<BoxCollider3D>()->setEnabled(false);
    EXPECT_EQ(hitName(r), "Back");
    front->getComponent<BoxCollider3D>()->setEnabled(true);
    front->setActive(false);
    EXPECT_EQ(hitName(r), "Back");
    scene->destroyImmediate(front);
    EXPECT_EQ(physics.colliderCount(), 1);
}

} // namespace
