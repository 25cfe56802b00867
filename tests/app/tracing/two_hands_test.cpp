// A second finger or a palm on the screen while a child traces, through real input frames and
// through the input script's finger steps.
#include "tracing_rig.h"

#include "engine/input/input.h"
#include "engine/platform/input_script.h"

using namespace tracingtest;

namespace {

// One straight stroke from (-2, 0) to (2, 0), 21 points at the default 0.2 spacing. It is the
// item's single stroke, so tracing it to the end also ends the game, which the tests check through
// isGameEnded.
struct HandsRig : Rig {
    HandsRig() : Rig({line({-2, 0}, {2, 0})}) {}
    slate::Input& in() { return f.input(); }
    // Finger `id` slides along the stroke from x0 to x1, one frame per 0.2 units.
    void slide(int id, float x0, float x1) {
        // The 1e-4 allowance keeps the end point in the walk when repeated adding of 0.2 lands
        // slightly above x1. The loop counts upwards, so x0 must not exceed x1.
        for (float x = x0; x <= x1 + 1e-4f; x += 0.2f) {
            in().touchMove(id, screenOf({x, 0}));
            f.step();
        }
    }
    float pixelsPerUnit() { return screenOf({1, 0}).x - screenOf({0, 0}).x; }
};

TEST(TracingTwoHands, ASecondFingerDuringAStrokeNeitherBreaksItNorStartsAnother) {
    HandsRig r;
    r.in().touchDown(0, r.screenOf({-2, 0}));
    r.f.step();
    r.slide(0, -2, -0.6f);
    ASSERT_TRUE(r.touch->PointerGO);
    int reached = r.touch->currentPathPointToHit;
    // The first touch logged its own pointer messages; clearing them leaves just what the second
    // finger causes.
    r.logs().clear();

    r.in().touchDown(1, r.screenOf({1.5f, 2.5f})); // far from the start and from the stroke
    r.f.step();
    r.in().touchMove(1, r.screenOf({-1.5f, 2.5f}));
    r.f.step();
    EXPECT_FALSE(r.logs().containsSubstring("Pointer instantiated"));
    EXPECT_FALSE(r.logs().containsSubstring("Destroying pointer"));
    EXPECT_TRUE(r.touch->PointerGO);
    EXPECT_EQ(r.touch->currentPathPointToHit, reached);

    r.in().touchUp(1, r.screenOf({-1.5f, 2.5f})); // the other finger leaving is no lift
    r.f.step();
    EXPECT_TRUE(r.touch->PointerGO);
    // Finger 0 stopped at -0.6, so -0.4 is its next step, with no new touch down.
    r.slide(0, -0.4f, 2);
    EXPECT_TRUE(r.manager->isGameEnded);
}

// The palm takes touch 0 and is 3 world units wide, the fingertip 0.8, so the tracing finger has
// to be picked by size and not by touch number.
TEST(TracingTwoHands, APalmRestingOnTheScreenIsIgnoredWhereTheSizeIsKnown) {
    HandsRig r;
    r.in().touchDown(0, r.screenOf({1, -2.5f}), 3.0f * r.pixelsPerUnit()); // the side of a hand
    r.f.step();
    EXPECT_FALSE(r.logs().containsSubstring("Pointer instantiated"));
    r.in().touchDown(1, r.screenOf({-2, 0}), 0.8f * r.pixelsPerUnit()); // a fingertip
    r.f.step();
    EXPECT_TRUE(r.logs().contains("Starting point detected. Player has begun tracing."));
    r.in().touchMove(0, r.screenOf({1.2f, -2.4f})); // the palm shifts
    r.f.step();
    r.slide(1, -1.8f, 2);
    EXPECT_TRUE(r.manager->isGameEnded);
}

// The palm counts as a start attempt here. It lies about 3.9 units from (-2, 0), the square root
// of 9 + 6.25, and its rejection must not block touch 1.
TEST(TracingTwoHands, WithoutSizesAPalmIsAWrongStartAndTheFingerAfterItStillTraces) {
    HandsRig r;
    r.in().touchDown(0, r.screenOf({1, -2.5f}));
    r.f.step();
    EXPECT_TRUE(r.logs().contains("Pointer too far from starting point. Destroying pointer."));
    r.in().touchDown(1, r.screenOf({-2, 0})); // touch 1: the palm is still touch 0
    r.f.step();
    EXPECT_TRUE(r.logs().contains("Starting point detected. Player has begun tracing."));
    r.slide(1, -1.8f, 2);
    EXPECT_TRUE(r.manager->isGameEnded);
}

TEST(InputScriptFingers, FingerStepsFeedTouchesWithTheirSize) {
    auto parsed = slate::platform::parseInputScript("finger 0 down 100 200\n"
                                                    "finger 1 down w 0 0 size 300\n"
                                                    "finger 1 move 120 220\n"
                                                    "finger 0 up 100 200\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // The first hook stands in for the camera and shifts world points by 500 pixels; the second
    // gives the screen height, 1000. Each beforeFrame below takes the next script step.
    slate::platform::ScriptPlayer player(parsed.steps, {[](Vec2 w) {
                                                            return Vec2{w.x + 500, w.y + 500};
                                                        },
                                                        [] { return 1000; }, nullptr, nullptr});
    slate::Input in;
    player.beforeFrame(in);
    player.beforeFrame(in);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.getTouch(0).position, Vec2(100, 800)); // script pixels are from the top
    EXPECT_EQ(in.getTouch(1).position, Vec2(500, 500));
    EXPECT_FLOAT_EQ(in.getTouch(1).size, 300);
    player.beforeFrame(in);
    EXPECT_EQ(in.getTouch(1).position, Vec2(120, 780));
    player.beforeFrame(in);
    EXPECT_EQ(in.getTouch(0).phase, slate::TouchPhase::Ended);

    // Rejected in turn: a missing finger number, an unknown action, a size on a move, a negative
    // finger number and a size that is no number.
    for (const char* bad : {"finger down 1 2", "finger 0 press 1 2", "finger 0 move 1 2 size 3",
                            "finger -1 down 1 2", "finger 0 down 1 2 size x"}) {
        auto p = slate::platform::parseInputScript(bad);
        EXPECT_FALSE(p.ok()) << bad;
    }
}

} // namespace
