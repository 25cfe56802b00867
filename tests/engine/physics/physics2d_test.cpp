/*
 * Drives 2D overlap events and point queries through a headless engine and checks exactly what the
 * handlers hear. Tests place objects with path() and pointer(), advance the engine with frame(),
 * and compare the text lines that Listener components append to the shared events() list. Overlap
 * changes are expected only after a frame(), whereas the point queries are called directly and see
 * the scene as it stands. Expected lists depend on order as well as content, and a test with
 * several phases clears the list between them so that each phase sees just its own lines.
 */
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/components.h"
#include "engine/physics/physics2d.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

using namespace slate;

namespace {

// Writes "<own object> enter|exit <other object> (<other tag>)" for every overlap event.
std::vector<std::string>& events() {
    // One list for the whole process: it outlives each fixture, so SetUp() has to empty it or
    // lines from an earlier test would leak into the next.
    static std::vector<std::string> e;
    return e;
}

// Each callback writes its line before running the optional hook. The hooks destroy objects, so
// both names and the tag have to be read first, and the line stays in the list whatever the hook
// does.
class Listener : public Component {
  public:
    std::function<void(Collider2D&)> onEnter, onExit;
    void onTriggerEnter2D(Collider2D& other) override {
        events().push_back(gameObject().name() + " enter " + other.gameObject().name() + " (" +
                           other.gameObject().tag() + ")");
        if (onEnter) onEnter(other);
    }
    void onTriggerExit2D(Collider2D& other) override {
        events().push_back(gameObject().name() + " exit " + other.gameObject().name() + " (" +
                           other.gameObject().tag() + ")");
        if (onExit) onExit(other);
    }
};

struct Physics : ::testing::Test {
    Engine engine{[] {
        EngineConfig c;
        c.fixedDt = 1.0 / 60;
        c.headless = true;
        return c;
    }()};
    // Both pointers are borrowed from the engine and stay null until SetUp() has run.
    Physics2D* physics = nullptr;
    Scene* scene = nullptr;

    void SetUp() override {
        events().clear();
        physics = &Physics2D::of(engine);
        scene = &engine.loadEmptyScene();
    }

    // A stroke: an L-shaped polyline from (0,0) to (2,0) to (2,2), tagged like a path.
    GameObject* path(const std::string& name = "Path") {
        GameObject* o = scene->createObject(name);
        o->setTag("myPath");
        auto* edge = o->addComponent<EdgeCollider2D>();
        // The polyline is open: no segment joins (2,2) back to (0,0). The points are local to the
        // object. The edge is left a non-trigger, so an overlap is reported only if the other side
        // is a trigger.
        edge->setPoints({{0, 0}, {2, 0}, {2, 2}});
        o->addComponent<Listener>();
        return o;
    }
    // The finger: a small circle trigger.
    GameObject* pointer(Vec2 at, float radius = 0.1f) {
        GameObject* o = scene->createObject("Pointer");
        o->setTag("Player");
        o->transform().setPosition(Vec3(at));
        auto* c = o->addComponent<CircleCollider2D>();
        c->isTrigger = true;
        c->radius = radius;
        o->addComponent<Listener>();
        return o;
    }
    void frame() { engine.step(0); }
};

using Events = std::vector<std::string>;

TEST_F(Physics, TriggerTouchingAnEdgeLineEntersAndLeavingExitsOnBothSides) {
    path();
    GameObject* p = pointer({1, 0.05f}); // the circle crosses the first segment
    frame();
    EXPECT_EQ(events(), (Events{"Pointer enter Path (myPath)", "Path enter Pointer (Player)"}));

    events().clear();
    // The centre is 0.05 from the line x = 2, inside the radius of 0.1. The pair is tracked per
    // collider, not per segment, so sliding from one segment to the other gives neither an exit
    // nor a new enter.
    p->transform().setPosition({1.95f, 1}); // along the second segment: still touching
    frame();
    frame();
    EXPECT_TRUE(events().empty());

    // Each segment is 1 away, ten times the radius. The point also lies on the diagonal from (0,0)
    // to (2,2), so a polyline that closed itself would still touch here.
    p->transform().setPosition({1, 1}); // inside the L but away from both lines
    frame();
    EXPECT_EQ(events(), (Events{"Pointer exit Path (myPath)", "Path exit Pointer (Player)"}));
}

TEST_F(Physics, EdgePointsAreInTheObjectsFrame) {
    GameObject* o = path();
    o->transform().setPosition({10, 5});
    o->transform().setRotation(90);          // (2, 0) local -> (10, 7) world
    o->transform().setLocalScale({2, 2, 1}); // ... and with scale 2 -> (10, 9)
    GameObject* p = pointer({12, 5});        // where the unmoved line would be: nothing
    frame();
    EXPECT_TRUE(events().empty());
    // The circle is 0.05 from x = 10. Without the scale the segment would end at y = 7 and miss
    // this point, so the hit shows that scale and rotation both apply.
    p->transform().setPosition({10.05f, 8}); // on the first segment, now vertical from (10,5) to (10,9)
    frame();
    EXPECT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[0], "Pointer enter Path (myPath)");
}

TEST_F(Physics, OffsetShiftsTheShape) {
    GameObject* o = path();
    // The first segment now runs from (0,3) to (2,3), so a circle at y = 0 is far outside its
    // reach.
    o->getComponent<EdgeCollider2D>()->offset = {0, 3};
    pointer({1, 0});
    frame();
    EXPECT_TRUE(events().empty());
    // The first pointer stays in the scene. The two circles are 3.05 apart and do not meet, so the
    // two lines counted below come from this pointer and the path alone.
    pointer({1, 3.05f});
    frame();
    EXPECT_EQ(events().size(), 2u);
}

TEST_F(Physics, NonTriggerShapesDoNotReportOverlaps) {
    path();
    GameObject* p = pointer({1, 0});
    // The path's edge is not a trigger either, so the pair has no trigger on any side and stays
    // silent although the shapes overlap.
    p->getComponent<CircleCollider2D>()->isTrigger = false;
    frame();
    EXPECT_TRUE(events().empty());
}

TEST_F(Physics, TwoTriggersReportThePairOnce) {
    GameObject* a = pointer({0, 0}, 0.5f);
    a->setName("A");
    // The centres are 0.8 apart and the radii add up to 1.0, so the circles overlap. With a
    // trigger on both sides, each object must still hear a single enter, not one per trigger.
    GameObject* b = pointer({0.8f, 0}, 0.5f);
    b->setName("B");
    frame();
    EXPECT_EQ(events(), (Events{"A enter B (Player)", "B enter A (Player)"}));
}

TEST_F(Physics, DisabledOrInactiveCollidersTakeNoPartAndLeaveWithoutAnExit) {
    GameObject* pa = path();
    auto* edge = pa->getComponent<EdgeCollider2D>();
    // The pointer's centre lies right on the first segment, so the silence can come only from the
    // disabled edge.
    edge->setEnabled(false);
    GameObject* p = pointer({1, 0});
    frame();
    EXPECT_TRUE(events().empty());

    edge->setEnabled(true);
    frame();
    EXPECT_EQ(events().size(), 2u);

    // Going away while overlapping: no exit, and coming back is a fresh enter.
    events().clear();
    // The frame run while the pointer is inactive must forget the pair. If the pair were
    // remembered, reactivating the pointer would look like a continued overlap and give no enter.
    p->setActive(false);
    frame();
    EXPECT_TRUE(events().empty());
    p->setActive(true);
    frame();
    EXPECT_EQ(events(), (Events{"Pointer enter Path (myPath)", "Path enter Pointer (Player)"}));

    events().clear();
    scene->destroy(p);
    frame(); // destroyed at the end of this frame
    frame();
    EXPECT_TRUE(events().empty());
    // The path's edge is the one collider left.
    EXPECT_EQ(physics->colliderCount(), 1);
}

TEST_F(Physics, DisabledComponentsAreNotCalled) {
    path();
    GameObject* p = pointer({1, 0});
    // Only the listener is switched off. The circle still takes part, so the pair is found and the
    // path's side is told as usual.
    p->getComponent<Listener>()->setEnabled(false);
    frame();
    EXPECT_EQ(events(), (Events{"Path enter Pointer (Player)"}));
}

TEST_F(Physics, DestroyingEitherSideDuringDeliveryIsSafe) {
    // The pointer's handler destroys the path at once: the path hears nothing.
    GameObject* pa = path();
    GameObject* p = pointer({1, 0});
    p->getComponent<Listener>()->onEnter = [this](Collider2D& other) {
        // The other object is gone once this returns, so the delivery that was due to the path
        // must be dropped rather than made on a destroyed listener.
        scene->destroyImmediate(&other.gameObject());
    };
    frame();
    EXPECT_EQ(events(), (Events{"Pointer enter Path (myPath)"}));
    EXPECT_EQ(physics->colliderCount(), 1);
    (void)pa;

    // Two paths entered in one frame; the first handler destroys the pointer itself.
    events().clear();
    path("P1");
    path("P2");
    // This replaces the earlier hook. Two pairs would normally give four lines, but the pointer
    // dies in the first callback, so the rest of its own pair and the whole second pair must be
    // dropped.
    p->getComponent<Listener>()->onEnter = [this, p](Collider2D&) { scene->destroyImmediate(p); };
    frame();
    ASSERT_EQ(events().size(), 1u);
    // Searching backwards from position 0 makes this a prefix test, so either path may be the
    // first one delivered.
    EXPECT_EQ(events()[0].rfind("Pointer enter P", 0), 0u);
    frame();
    EXPECT_EQ(events().size(), 1u);
}

TEST_F(Physics, ExitHandlerMayRemoveThePointer) {
    path();
    GameObject* p = pointer({1, 0});
    frame();
    // Here destroy() is used instead of destroyImmediate(), and the path must still not be told of
    // the exit. The hook is set after the first frame, once the enter has been delivered.
    p->getComponent<Listener>()->onExit = [this, p](Collider2D&) { scene->destroy(p); };
    p->transform().setPosition({1, 1});
    frame();
    frame();
    EXPECT_EQ(events().back(), "Pointer exit Path (myPath)"); // the path was not told after the pointer left
    EXPECT_EQ(physics->colliderCount(), 1);
}

TEST_F(Physics, PointQueries) {
    GameObject* box = scene->createObject("Box");
    box->transform().setPosition({5, 5});
    box->transform().setRotation(45);
    // Turned by 45 degrees, the square covers the points where |dx| + |dy| is at most sqrt(2),
    // about 1.414. (5, 6.3) gives 1.3 and is inside, (5.8, 5.8) gives 1.6 and is outside.
    box->addComponent<BoxCollider2D>()->size = {2, 2};
    GameObject* circle = scene->createObject("Circle");
    circle->transform().setPosition({6.6f, 5});
    circle->transform().setLocalScale({3, 1, 1});
    circle->addComponent<CircleCollider2D>()->radius = 0.5f; // radius 1.5 every way: the larger scale wins
    GameObject* line = scene->createObject("Line");
    auto* edge = line->addComponent<EdgeCollider2D>();
    edge->setPoints({{0, 0}, {0, 10}});
    edge->edgeRadius = 0.2f;

    struct Case {
        Vec2 at;
        std::vector<std::string> hits;
    };
    const Case cases[] = {
        {{5, 5}, {"Box"}},
        {{6, 5}, {"Box", "Circle"}},
        {{5, 6.3f}, {"Box"}},       // the rotated box's corner reaches y = 5 + sqrt(2)
        {{5.8f, 5.8f}, {"Circle"}}, // beyond the box's slanted side
        {{6.6f, 6.45f}, {"Circle"}},
        {{5, 7}, {}},
        {{0.1f, 3}, {"Line"}}, // within the edge radius
        {{0.3f, 3}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        // Names are compared in order: at (6, 5) both shapes match and Box, created first, is
        // expected first. overlapPoint() must agree with the front of this list.
        for (Collider2D* h : physics->overlapPointAll(c.at))
            names.push_back(h->gameObject().name());
        EXPECT_EQ(names, c.hits) << c.at.x << "," << c.at.y;
        Collider2D* first = physics->overlapPoint(c.at);
        EXPECT_EQ(first ? first->gameObject().name() : "", c.hits.empty() ? "" : c.hits.front());
    }
    // No frame runs before the next query, so deactivation has to count at once. That point hit
    // Box alone in the table above.
    box->setActive(false);
    EXPECT_EQ(physics->overlapPoint({5, 6.3f}), nullptr);
}

TEST_F(Physics, CollidersComeFromSceneFiles) {
    // Registered before the design is instantiated, so that its type names can be resolved to
    // components.
    registerPhysicsComponents(engine.registry());
    json design = json::parse(R"({
        "name": "Stroke", "tag": "myPath",
        "components": [{"type": "EdgeCollider2D", "points": [[0, 0], [3, 0]], "offset": [0, 1]},
                       {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.25},
                       {"type": "BoxCollider2D", "size": [4, 2]}]
    })");
    GameObject* o = scene->instantiateDesign(design, nullptr, "test");
    ASSERT_NE(o, nullptr);
    auto* edge = o->getComponent<EdgeCollider2D>();
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->points(), (std::vector<Vec2>{{0, 0}, {3, 0}}));
    EXPECT_EQ(edge->offset, (Vec2{0, 1}));
    EXPECT_TRUE(o->getComponent<CircleCollider2D>()->isTrigger);
    EXPECT_FLOAT_EQ(o->getComponent<CircleCollider2D>()->radius, 0.25f);
    EXPECT_EQ(o->getComponent<BoxCollider2D>()->size, (Vec2{4, 2}));
}

TEST_F(Physics, DegenerateShapesNeverTouch) {
    GameObject* o = scene->createObject("Flat");
    // Three shapes without extent: a segment of zero length, a box of zero width and, below, a
    // polyline with a single point. Both edges sit at the centre of the pointer's circle, so any
    // leniency towards them would produce an event.
    o->addComponent<EdgeCollider2D>()->setPoints({{1, 0}, {1, 0}});
    o->addComponent<BoxCollider2D>()->size = {0, 3};
    GameObject* single = scene->createObject("Single");
    single->addComponent<EdgeCollider2D>()->setPoints({{1, 0}});
    pointer({1, 0}, 1);
    frame();
    EXPECT_TRUE(events().empty());
    // The point is 0.5 from the pointer's centre, within its radius of 1, which shows that queries
    // still work with degenerate shapes around.
    EXPECT_EQ(physics->overlapPoint({1, 0.5f})->gameObject().name(), "Pointer");
}

} // namespace
