// The path model and its authoring operations; the fill colours; free drawing.
#include "tracing_rig.h"

#include "engine/input/input.h"
#include "engine/render/line_renderer.h"
#include "tracing/LineDrawer.h"
#include "tracing/TracingFillColorizer.h"

#include <set>
#include <tuple>

using namespace tracingtest;
using slate::Color;

namespace {

TEST(PathModel, NewPathAndSegments) {
    Path p({2, 3});
    // A new path is a flat line around its centre, with ends at x ± 1 and inner points at x ±
    // 0.35: for x = 2 that is 1, 1.65, 2.35 and 3.
    EXPECT_EQ(p.points, (std::vector<Vec2>{{1, 3}, {1.65f, 3}, {2.35f, 3}, {3, 3}}));
    EXPECT_EQ(p.NumSegments(), 1);
    EXPECT_EQ(p[2], Vec2(2.35f, 3));

    // The count is (points - 1) / 3 rounded down, but at least 1. So 6 points still make one
    // segment, 7 make two, and 2 or 3 points count as one although the division gives 0.
    struct Case {
        int points, segments;
    } cases[] = {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {10, 3}};
    for (auto c : cases) {
        Path q;
        q.points.assign(static_cast<size_t>(c.points), Vec2{});
        EXPECT_EQ(q.NumSegments(), c.segments) << c.points << " points";
    }

    // AddSegment appends a single point, so one call takes 4 points to 5 and adds no segment yet.
    // The three calls in the loop bring it to 8, and (8 - 1) / 3 = 2.
    p.AddSegment({4, 4});
    EXPECT_EQ(p.NumPoints(), 5);
    EXPECT_EQ(p[4], Vec2(4, 4));
    for (int i = 0; i < 3; ++i)
        p.AddSegment({5.f + i, 5});
    EXPECT_EQ(p.NumSegments(), 2);
    // Segment i starts at point 3 * i, so segment 1 covers points 3 to 6 and shares point 3 with
    // the end of segment 0.
    auto seg = p.GetPointsInSegment(1);
    EXPECT_EQ(seg[0], p[3]);
    EXPECT_EQ(seg[3], p[6]);
    p.MovePoint(0, {-1, -1});
    EXPECT_EQ(p[0], Vec2(-1, -1));
}

// Gives the handler a path template at (1, 0) and a spawn point at (0, 5). The two differ on
// separate axes, so a result shows which of them contributed to it.
struct Authoring : ::testing::Test {
    slate::testing::SceneFixture f{nullRender()};
    PathGenerateHandler* handler = nullptr;
    void SetUp() override {
        auto& s = f.emptyScene();
        s.setTemplates(slate::json::parse(R"({"Path": {"name": "Path", "tag": "myPath", "position": [1, 0],
            "components": [{"type": "PathDrawer"}, {"type": "EdgeCollider2D"}]}})"));
        auto* spawn = s.createObject("Spawn");
        spawn->transform().setPosition({0, 5, 0});
        handler = s.createObject("Item")->addComponent<PathGenerateHandler>();
        handler->LinePathPrefab = s.findTemplate("Path");
        handler->Spawnpoint = spawn;
    }
    // Indexes passed to pathAt start at 0, while the numbers kept on the drawers start at 1.
    int number(int i) { return handler->pathAt(i)->getComponent<PathDrawer>()->MyCurrentNumber; }
};

TEST_F(Authoring, GenerateLineNumbersPathsAndKeepsTheirPlacementUnderTheHandler) {
    EXPECT_EQ(PathGenerateHandler::Instance.get(), handler);
    handler->GenerateLine();
    EXPECT_EQ(number(0), 1);
    handler->GenerateLine();
    handler->GenerateLine();
    EXPECT_EQ(handler->theCurrentNumber, 3);
    EXPECT_EQ(std::make_tuple(number(0), number(1), number(2)), std::make_tuple(1, 2, 3));
    GameObject* p = handler->pathAt(0);
    EXPECT_EQ(p->transform().parent(), &handler->gameObject());
    // Template (1, 0) plus spawn point (0, 5) gives (1, 5), even though the parent is the handler
    // and not the spawn point.
    EXPECT_EQ(p->transform().position(), Vec3(1, 5, 0)); // placed relative to the spawn point
}

TEST_F(Authoring, RemovePathRenumbersAndBadIndexesOnlyWarn) {
    for (int i = 0; i < 3; ++i)
        handler->GenerateLine();
    // A handle turns false once its object is destroyed, so it can be tested after the removal,
    // where a raw pointer would dangle.
    slate::Handle<GameObject> middle(handler->pathAt(1));
    handler->RemovePath(1);
    EXPECT_FALSE(middle); // at once, not at the end of the frame
    EXPECT_EQ(handler->pathCount(), 2);
    EXPECT_EQ(handler->theCurrentNumber, 2);
    // The path that was number 3 has moved up to number 2, leaving no gap.
    EXPECT_EQ(std::make_tuple(number(0), number(1)), std::make_tuple(1, 2));
    // Two paths remain, so 0 and 1 are valid and 2 is the first index past the end. The log is
    // cleared each round so that every bad index must give its own warning.
    for (int bad : {-1, 2, 3}) {
        f.logs.clear();
        handler->RemovePath(bad);
        EXPECT_TRUE(f.logs.contains(slate::log::Level::Warning, "Invalid path index specified for removal."));
        EXPECT_EQ(handler->pathCount(), 2);
    }
}

TEST_F(Authoring, CreateAndDrawPathGiveALineAndAColliderOnThePoints) {
    auto* o = f.scene().createObject("Bare");
    o->transform().setPosition({2, 3, 0});
    auto* drawer = o->addComponent<PathDrawer>();
    drawer->CreatePath();
    ASSERT_TRUE(drawer->myLineRenderer);
    EXPECT_FLOAT_EQ(drawer->myLineRenderer->widthMultiplier(), 0.2f);
    // The new path is centred on the object's position: x = 2 less 1 gives the first point (1, 3).
    EXPECT_EQ(drawer->path.points.front(), Vec2(1, 3));
    // CreatePath alone adds no collider; it appears once DrawPath has run.
    EXPECT_FALSE(o->getComponent<slate::EdgeCollider2D>());

    // Chosen for whole distances: (0, 0) to (3, 4) is 5 and (3, 4) to (3, 0) is 4. There is one
    // distance per neighbouring pair, so one fewer than the points.
    std::vector<Vec2> pts{{0, 0}, {3, 4}, {3, 0}};
    drawer->path.points = pts;
    drawer->DrawPath(pts);
    auto* edge = o->getComponent<slate::EdgeCollider2D>();
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->points(), pts);
    // The object stands at (2, 3), yet the collider gets the path's points unshifted and with no
    // offset.
    EXPECT_EQ(edge->offset, Vec2(0, 0));
    EXPECT_EQ(drawer->pointsDistance, (std::vector<float>{5, 4}));
    EXPECT_EQ(drawer->myLineRenderer->positionCount(), 3);
    EXPECT_EQ(drawer->myLineRenderer->getPosition(1), Vec3(3, 4, 0));
    f.step();
    EXPECT_FALSE(drawer->myLineRenderer->enabled()); // lines are for authoring only
}

TEST(FillColours, EveryFillGetsATableColourAndMissingPartsAreSkipped) {
    slate::testing::SceneFixture f(nullRender());
    auto& s = f.emptyScene();
    auto* trace = s.createObject("Item_Trace");
    // Kept inactive while the items are built, then activated once the colorizer is attached, so
    // its start-up finds the whole tree.
    trace->setActive(false);
    std::vector<slate::render::SpriteRenderer*> fills;
    for (const char* group : {"Item_Sprite", "Item_Sprite_Number"}) { // no small letters group
        auto* g = s.createObject(group, trace);
        for (int i = 0; i < 30; ++i) {
            auto* item = s.createObject("I" + std::to_string(i), g);
            item->setActive(i % 2 == 0); // shown or hidden alike
            if (i % 5 == 4) continue;    // an item without a fill
            auto* fill = s.createObject("Tracing Fill (15)", item);
            auto* sr = fill->addComponent<slate::render::SpriteRenderer>();
            // The half-transparent start colour can't pass the alpha check below, so a fill that
            // was skipped is noticed.
            sr->setColor({0.1f, 0.1f, 0.1f, 0.5f});
            fills.push_back(sr);
        }
    }
    auto* colorizer = trace->addComponent<TracingFillColorizer>();
    trace->setActive(true);
    f.step();
    ASSERT_EQ(colorizer->vibrantColors.size(), 99u);
    // The first and last entries pin the ends of the table, so a reordering that moves either one
    // fails here.
    EXPECT_EQ(colorizer->vibrantColors[0], Color(0.8f, 0, 0.8f, 1));
    EXPECT_EQ(colorizer->vibrantColors[98], Color(0.8f, 0.8f, 1, 1));
    std::set<std::tuple<float, float, float>> seen;
    for (auto* sr : fills) {
        Color c = sr->color();
        EXPECT_EQ(c.a, 1);
        bool inTable = false;
        for (auto& t : colorizer->vibrantColors)
            inTable |= (t == c);
        EXPECT_TRUE(inTable);
        seen.insert({c.r, c.g, c.b});
    }
    // Each group has 24 items with a fill, so 48 colours are drawn. One colour per group would
    // leave at most 2 distinct ones.
    EXPECT_GT(seen.size(), 10u); // drawn anew for each item
}

struct Drawing : ::testing::Test {
    slate::testing::SceneFixture f{nullRender()};
    LineDrawer* drawer = nullptr;
    slate::render::LineRenderer* line = nullptr;
    slate::render::Camera* camera = nullptr;
    void SetUp() override {
        auto& s = f.emptyScene();
        auto* cam = s.createObject("Main Camera");
        cam->transform().setPosition({0, 0, -10});
        camera = cam->addComponent<slate::render::Camera>();
        auto* o = s.createObject("Drawing");
        line = o->addComponent<slate::render::LineRenderer>();
        // A point put in beforehand, so that the empty line seen after the first step proves it
        // was cleared.
        line->setPositions({{1, 1, 0}});
        drawer = o->addComponent<LineDrawer>();
        f.step();
    }
    // Turns a point on the z = 0 plane into the screen position to feed to the input, so tests can
    // be written in world units.
    Vec2 screen(Vec2 w) {
        Vec3 p = camera->worldToScreenPoint({w.x, w.y, 0});
        return {p.x, p.y};
    }
};

TEST_F(Drawing, PointsAreAddedOnlyBeyondMinDistanceFromTheLastAddedPoint) {
    EXPECT_EQ(line->positionCount(), 0); // emptied at scene start
    auto& in = f.input();
    in.mouseButtonDown(screen({0, 0}));
    f.step();
    ASSERT_EQ(line->positionCount(), 1);
    EXPECT_TRUE(drawer->isDrawing);
    // Creeping 0.04 per tick: each position stays within 0.1 of the last added point until the
    // third tick, measured from that point and not from the previous tick.
    int counts[] = {1, 1, 2, 2, 2, 3};
    // Ticks 1 and 2 reach 0.04 and 0.08 and add nothing; tick 3 reaches 0.12 and adds a point.
    // From there 0.16 and 0.20 are too close, and 0.24 adds the next.
    for (int i = 1; i <= 6; ++i) {
        in.mouseMove(screen({0.04f * i, 0}));
        f.step();
        EXPECT_EQ(line->positionCount(), counts[i - 1]) << "tick " << i;
    }
    // The jump from 0.24 to 0.4 is longer than the minimum distance but adds just one point, with
    // none filled in between.
    in.mouseMove(screen({0.4f, 0}));
    for (int i = 0; i < 5; ++i)
        f.step(); // still: nothing more
    EXPECT_EQ(line->positionCount(), 4);
    in.mouseButtonUp(screen({0.4f, 0}));
    f.step();
    EXPECT_FALSE(drawer->isDrawing);
    // With the button up, even a long move must leave the finished line as it is.
    in.mouseMove(screen({2, 2}));
    f.step();
    EXPECT_EQ(line->positionCount(), 4);

    in.mouseButtonDown(screen({-1, -1})); // a new press starts a new line
    f.step();
    ASSERT_EQ(line->positionCount(), 1);
    EXPECT_NEAR(line->getPosition(0).x, -1, 1e-4);
    EXPECT_FLOAT_EQ(line->getPosition(0).z, 0);
}

TEST_F(Drawing, AFingerDrawsLikeThePrimaryButtonAndLiftingEndsTheLine) {
    auto& in = f.input();
    in.mouseMove(screen({5, 5})); // the mouse elsewhere must not matter to a finger
    in.touchDown(0, screen({0, 0}));
    f.step();
    ASSERT_EQ(line->positionCount(), 1);
    EXPECT_NEAR(line->getPosition(0).x, 0, 1e-4);
    EXPECT_TRUE(drawer->isDrawing);
    in.touchMove(0, screen({0.5f, 0}));
    f.step();
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_NEAR(line->getPosition(1).x, 0.5f, 1e-4);
    f.step(); // a finger held still adds nothing
    EXPECT_EQ(line->positionCount(), 2);
    in.touchUp(0, screen({0.5f, 0}));
    f.step();
    EXPECT_FALSE(drawer->isDrawing);
    // A different finger id on purpose: drawing isn't tied to finger 0, and the count of 1 shows
    // that the old line was dropped.
    in.touchDown(1, screen({-1, 0})); // a new finger starts a new line
    f.step();
    ASSERT_EQ(line->positionCount(), 1);
    EXPECT_NEAR(line->getPosition(0).x, -1, 1e-4);
}

} // namespace
