// The tracing rules: start, reach, abandon, resume, one point per tick, stroke and item end,
// single instances and the active path.
#include "tracing_rig.h"

#include <cstdio>

using namespace tracingtest;
using slate::PlayKind;
using slate::log::Level;

namespace {

// Along +x from the origin, points 0.2 apart: distances from the axes are exact.
Stroke straight(float length = 2.0f) {
    // The default step of line() gives length / 0.2 gaps and one point more: 2.0 makes 11 points
    // (0 to 10), 3.0 makes 16 and 0.6 makes 4.
    return line({0, 0}, {length, 0});
}

// CreatePointer is called directly with world points, so neither the camera nor mouse input plays
// a part. The limit at the start is inclusive, unlike the one for later points: exactly 1.0 still
// begins the trace.
TEST(TracingStart, TouchWithinReachOfTheStartBeginsTheTrace) {
    struct Case {
        // Distance straight up from point 0; the touch has x = 0, so this is also its exact
        // distance from the start.
        float offset;
        bool starts;
    } cases[] = {{0.0f, true}, {0.5f, true}, {1.0f, true} /* <= reach */, {1.0001f, false}, {1.5f, false}};
    for (auto c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset));
        Rig r({straight()});
        // The start-up frames have already logged; clearing here ties the messages below to this
        // one touch.
        r.logs().clear();
        r.touch->CreatePointer({0, c.offset, 0});
        char where[64];
        // The position is logged with two decimals, so the 1.0001 case also reads 1.00; the
        // outcome has to be told from the state, not from this text.
        std::snprintf(where, sizeof where, "Pointer instantiated at: (0.00, %.2f, 0.00)", c.offset);
        EXPECT_TRUE(r.logs().contains(where));
        if (c.starts) {
            EXPECT_TRUE(r.logs().contains("Starting point detected. Player has begun tracing."));
            EXPECT_TRUE(r.touch->hasHitPathPoints[0]);
            EXPECT_EQ(r.touch->currentPathPointToHit, 1);
            EXPECT_TRUE(r.touch->PointerGO);
            EXPECT_TRUE(r.logs().contains("Hand guide reset to default state")); // guide off while tracing
        } else {
            EXPECT_TRUE(r.logs().contains("Pointer too far from starting point. Destroying pointer."));
            EXPECT_FALSE(r.touch->PointerGO);
            EXPECT_FALSE(r.touch->hasHitPathPoints[0]);
            EXPECT_EQ(r.touch->currentPathPointToHit, 0);
            EXPECT_TRUE(r.logs().contains("Hand guide displayed for path 0")); // guide comes back
        }
    }
}

TEST(TracingReach, NextPointCountsOnlyStrictlyInsideReachAndPointerStaysUpTo3Units) {
    // Points 2 apart, so one position is near at most one of them. The finger reaches each
    // position by a way whose nearest approach to point 1 is at its end.
    struct Case {
        const char* label;
        // Reach is measured along the whole way travelled, not just at its end. A direct move from
        // (0, 0) to (2, 1) would pass point 1 at about 0.89 and count as a hit, so the finger
        // first goes up and then across.
        std::vector<Vec2> way;
        bool hit;
        bool abandoned;
    } cases[] = {{"on point 1", {{2, 0}}, true, false},
                 {"0.999 above", {{0, 0.999f}, {2, 0.999f}}, true, false},
                 {"1.0 above", {{0, 1.0f}, {2, 1.0f}}, false, false} /* not < reach */,
                 {"2.0 above", {{0, 2.0f}, {2, 2.0f}}, false, false},
                 {"3.0 behind", {{-1.0f, 0}}, false, false} /* 3.0 stays */,
                 {"3.001 behind", {{-1.001f, 0}}, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The third point keeps the stroke unfinished after point 1 is hit, so the pointer and the
        // index can still be examined.
        Rig r({{{0, 0}, {2, 0}, {4, 0}}});
        r.touch->CreatePointer({0, 0, 0});
        r.logs().clear();
        for (Vec2 p : c.way)
            r.touch->MovePointer(r.at(p));
        EXPECT_EQ(r.logs().contains("Point 1 hit successfully."), c.hit);
        // The touch itself took point 0, so 1 means no change, 2 means point 1 was taken and 0
        // means the stroke was reset.
        EXPECT_EQ(r.touch->currentPathPointToHit, c.hit ? 2 : (c.abandoned ? 0 : 1));
        EXPECT_EQ(r.logs().contains("Pointer too far from the path. Destroying pointer."), c.abandoned);
        EXPECT_EQ(static_cast<bool>(r.touch->PointerGO), !c.abandoned);
        if (c.abandoned) {
            EXPECT_FALSE(r.touch->hasHitPathPoints[0]); // the stroke starts over
        }
    }
}

// One move may take several points, but they are taken strictly in order: the search stops at the
// first point out of reach, even if a later one is near.
TEST(TracingReach, EveryPointWithinReachIsTakenInOrderButNeverOneBeyondAGap) {
    Rig r({straight(3.0f)});
    r.touch->CreatePointer({0, 0, 0});
    // 0.5 is within reach of points 1..7 (0.2 .. 1.4): all of them, in order, in one move.
    r.logs().clear();
    // Point 7 at 1.4 is 0.9 away and is taken; point 8 at 1.6 is 1.1 away and becomes the next one
    // to hit.
    r.touch->MovePointer({0.5f, 0, 0});
    EXPECT_EQ(r.touch->currentPathPointToHit, 8);
    int at = 0;
    for (int k = 1; k <= 7; ++k) {
        // Each search begins where the previous message was found, so a message logged out of
        // order fails the check.
        int i = r.logs().indexOf(slate::log::format("Point {0} hit successfully.", k), at);
        EXPECT_GE(i, at) << k;
        // The search position never moves backwards, even when a message was not found.
        at = std::max(at, i);
    }
    // Away from the stroke and back down onto point 14 further along: the way there never came
    // within reach of point 8, so nothing is taken although point 14 is under the finger.
    for (Vec2 p : {Vec2{0.5f, 2.0f}, Vec2{2.8f, 2.0f}, Vec2{2.8f, 0}})
        r.touch->MovePointer(r.at(p));
    EXPECT_EQ(r.touch->currentPathPointToHit, 8);
    EXPECT_FALSE(r.touch->hasHitPathPoints[14]);
    EXPECT_TRUE(r.touch->PointerGO) << "1.2 from point 8: the pointer stays";
}

// With one move the finger ends 5.8 from point 1, well over the limit of 3. Completion therefore
// depends on taking the points along the way before judging the distance to the next one.
TEST(TracingReach, AQuickSwipeReachesEveryPointItPassedWhateverTheFrameRate) {
    // Six units in one, two, five or thirty moves: the result is the same.
    for (int moves : {1, 2, 5, 30}) {
        SCOPED_TRACE(std::to_string(moves) + " moves");
        Rig r({straight(6.0f)});
        r.touch->CreatePointer({0, 0, 0});
        // The stroke can finish before the last move: in steps of 0.2 the end point at x = 6 is
        // already within reach at x = 5.2. The pointer is then gone and the loop stops.
        for (int i = 1; i <= moves && r.touch->PointerGO; ++i)
            r.touch->MovePointer({6.0f * static_cast<float>(i) / static_cast<float>(moves), 0.1f, 0});
        EXPECT_TRUE(r.logs().contains("Path 0 completed successfully."));
        EXPECT_TRUE(r.manager->isGameEnded);
        EXPECT_FALSE(r.logs().containsSubstring("Pointer too far"));
    }
    // A jump more than 3 units off the stroke is still abandoned, however quick.
    Rig r({straight(6.0f)});
    r.touch->CreatePointer({0, 0, 0});
    // At 3.5 above the axis the finger is more than 3 from all points of the stroke, so the result
    // is the same whichever point is next after the ones taken near the start.
    r.touch->MovePointer({0.2f, 3.5f, 0});
    EXPECT_TRUE(r.logs().contains("Pointer too far from the path. Destroying pointer."));
    EXPECT_FALSE(r.touch->hasHitPathPoints[0]);
}

// Whether a new touch resumes is decided by its distance from the start of the stroke, not from
// where the finger was lifted. (-0.9, 0) is 0.9 from the start and resumes; (1.2, 0) is further
// along the stroke but 1.2 from the start, so progress is lost.
TEST(TracingResume, LiftKeepsProgressAndAFarTouchStartsOver) {
    struct Case {
        Vec2 touchAgain;
        bool resumes;
    } cases[] = {{{0.3f, 0.4f}, true}, {{-0.9f, 0}, true}, {{1.2f, 0.0f}, false}, {{0, 1.5f}, false}};
    for (auto c : cases) {
        SCOPED_TRACE("touch " + std::to_string(c.touchAgain.x) + "," + std::to_string(c.touchAgain.y));
        Rig r({straight()});
        r.touch->CreatePointer({0, 0, 0});
        r.touch->MovePointer(r.at(r.path(0)[1]));
        // The value is read back rather than written out: from 0.2 the point at 1.2 is 1.0 away,
        // right on the limit, where float rounding decides whether it counts.
        const int progress = r.touch->currentPathPointToHit;
        // A fresh start leaves the index at 1, so progress must be beyond that for a resumed
        // stroke to be told from a new one.
        ASSERT_GT(progress, 2);
        r.f.step();                        // the pointer's checker comes alive
        r.f.input().mouseButtonUp({0, 0}); // the finger is lifted: the checker removes the pointer
        r.f.step();
        ASSERT_FALSE(r.touch->PointerGO);
        EXPECT_EQ(r.touch->currentPathPointToHit, progress);

        r.logs().clear();
        r.touch->CreatePointer(r.at(c.touchAgain));
        if (c.resumes) {
            // A touch this near the start would log the message on a fresh stroke; its absence
            // shows that the old progress was kept.
            EXPECT_FALSE(r.logs().contains("Starting point detected. Player has begun tracing."));
            EXPECT_EQ(r.touch->currentPathPointToHit, progress);
            r.touch->MovePointer(r.at(r.path(0)[static_cast<size_t>(progress)]));
            EXPECT_TRUE(r.logs().contains(slate::log::format("Point {0} hit successfully.", progress)));
        } else {
            EXPECT_EQ(r.touch->currentPathPointToHit, 0);
            EXPECT_FALSE(r.touch->hasHitPathPoints[0]);
            EXPECT_FALSE(r.touch->hasHitPathPoints[1]);
        }
    }
}

// Each finished stroke but the last plays the chime, and the last plays the win sound in its
// place: three strokes give two chimes and one win, a single stroke gives no chime at all.
TEST(TracingCompletion, StrokesAdvanceWithTheChimeAndTheLastEndsTheGameWithTheWinSoundOnly) {
    struct Case {
        const char* name;
        std::vector<Stroke> strokes;
    } cases[] = {
        {"one stroke", {straight()}},
        {"two-point stroke", {{{0, 0}, {0.8f, 0}}}},
        {"stroke and dot", {straight(), {{1, 1}, {1, 0.88f}}}},
        {"three strokes", {straight(), line({0, 1}, {0, -1}), line({-1, -1}, {1, -1})}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(c.strokes);
        r.audio().clearRequests();
        int n = static_cast<int>(c.strokes.size());
        for (int s = 0; s < n; ++s) {
            ASSERT_EQ(r.touch->currentNumPath, s);
            EXPECT_EQ(r.activePaths(), 1);
            EXPECT_TRUE(r.paths[static_cast<size_t>(s)]->activeSelf());
            EXPECT_FALSE(r.manager->isGameEnded);
            r.touch->CreatePointer(r.at(r.path(s)[0]));
            // A stroke can end before its points run out: in the 0.8 long one, point 1 is within
            // reach while the finger is still on point 0. Without the index check the remaining
            // points would be applied to the next stroke; the ended flag covers the last one.
            for (int i = 0;
                 i < r.path(s).NumPoints() && r.touch->currentNumPath == s && !r.manager->isGameEnded; ++i)
                r.touch->MovePointer(r.at(r.path(s)[i]));
            EXPECT_TRUE(r.logs().contains(slate::log::format("Path {0} completed successfully.", s)));
            EXPECT_FALSE(r.touch->PointerGO);
            // Frames run between strokes so that the per-frame code meets the new stroke before
            // the next touch.
            r.f.steps(2);
        }
        EXPECT_TRUE(r.logs().contains("Game ended."));
        EXPECT_TRUE(r.manager->isGameEnded);
        EXPECT_TRUE(r.logs().contains("Game completed successfully!"));
        EXPECT_EQ(r.audio().requestCount(kPathComplete), n - 1);
        EXPECT_EQ(r.audio().requestCount(kWin), 1);
        EXPECT_TRUE(r.audio().wasRequested(kWin, PlayKind::OneShot));
        EXPECT_FALSE(r.handObject->activeSelf());
        for (int i = 0; i < n; ++i)
            EXPECT_FALSE(r.guide(i)->enabled());
    }
}

// The press goes through the input and the frame tick, unlike the direct calls in other tests. It
// lands exactly on the start point, so distance cannot be the reason why no pointer appears.
TEST(TracingCompletion, TouchesAreIgnoredOnceTheGameHasEnded) {
    Rig r({straight(0.6f)});
    r.traceCurrent();
    ASSERT_TRUE(r.manager->isGameEnded);
    r.logs().clear();
    Vec2 start = r.screenOf({0, 0});
    r.f.input().mouseButtonDown(start);
    r.f.steps(2);
    EXPECT_FALSE(r.logs().containsSubstring("Pointer instantiated"));
    r.f.input().mouseButtonUp(start);
    r.f.step();
}

// traceCurrent reads the current stroke on each call, so two calls finish both strokes. The reset
// must take effect within the click itself; the guides are checked after two frames.
TEST(TracingCompletion, RetryButtonStartsTheItemAgain) {
    Rig r({straight(0.6f), line({0, 1}, {0, 0.4f})});
    r.traceCurrent();
    r.traceCurrent();
    ASSERT_TRUE(r.manager->isGameEnded);
    r.touch->OnRetryButtonClick();
    EXPECT_FALSE(r.manager->isGameEnded);
    EXPECT_EQ(r.touch->currentNumPath, 0);
    EXPECT_EQ(r.touch->currentPathPointToHit, 0);
    EXPECT_TRUE(r.paths[0]->activeSelf());
    EXPECT_FALSE(r.paths[1]->activeSelf());
    EXPECT_TRUE(r.logs().contains("Game state reset completed."));
    r.f.steps(2);
    EXPECT_TRUE(r.guide(0)->enabled());
    EXPECT_TRUE(r.guide(1)->enabled());
    // Tracing once more shows that the reset item is playable, not merely that its fields were set
    // back.
    r.traceCurrent();
    EXPECT_EQ(r.touch->currentNumPath, 1);
}

TEST(TracingSingleInstance, ALaterCopyLogsAndDestroysItsOwnObject) {
    for (const char* which : {"TouchMovementHandler", "PathTracingHandler"}) {
        SCOPED_TRACE(which);
        Rig r({straight()});
        // The copy needs an object of its own, because a duplicate destroys the object it sits on;
        // on the rig's object it would take the original with it.
        auto* extra = r.scene->createObject("Extra");
        // A handle turns false when its object is gone, whereas a raw pointer could not be tested
        // after that.
        slate::Handle<GameObject> handle(extra);
        std::string expected =
            std::string("Multiple instances of ") + which + " detected. Destroying duplicate.";
        if (std::string(which) == "TouchMovementHandler")
            extra->addComponent<TouchMovementHandler>();
        else
            extra->addComponent<PathTracingHandler>();
        EXPECT_TRUE(r.logs().contains(Level::Error, expected));
        EXPECT_EQ(TouchMovementHandler::Instance.get(), r.touch);
        EXPECT_EQ(PathTracingHandler::Instance.get(), r.tracing);
        r.f.step();
        EXPECT_FALSE(handle); // gone at the end of the frame
        // The original keeps working.
        r.traceCurrent();
        EXPECT_TRUE(r.manager->isGameEnded);
    }
}

// The four components share one object, so destroying it must clear all four instances. They are
// static and outlive the scene, and a stale one would be seen by the next.
TEST(TracingSingleInstance, InstancesAreClearedWhenTheirObjectsGo) {
    Rig r({straight()});
    r.scene->destroy(r.game);
    r.f.step();
    EXPECT_FALSE(TouchMovementHandler::Instance);
    EXPECT_FALSE(PathTracingHandler::Instance);
    EXPECT_FALSE(Game_Manager::Instance);
    EXPECT_FALSE(HandGuideHandler::Instance);
}

TEST(PathActivation, ExactlyTheRequestedPathIsActiveAndBadIndexesOnlyWarn) {
    Rig r({straight(), line({0, 1}, {0, -1}), line({-1, -1}, {1, -1}), line({1, 1}, {-1, 1})});
    EXPECT_TRUE(r.logs().contains("Initialized paths: Total paths = 4, Active path = 0"));
    EXPECT_TRUE(r.logs().contains("Activated path 1 with 11 points."));
    // The order goes both forwards and backwards and starts away from path 0, so each call has to
    // switch one path off and another on. It ends on path 1, which the checks for a bad index rely
    // on.
    for (int i : {2, 0, 3, 1}) {
        r.tracing->UpdatePathState(i);
        EXPECT_EQ(r.activePaths(), 1);
        EXPECT_TRUE(r.paths[static_cast<size_t>(i)]->activeSelf());
        EXPECT_EQ(r.tracing->currentPathIndex, i);
    }
    r.logs().clear();
    // With four paths, 4 is the first index past the end; the call must leave both the active path
    // and the stored index alone.
    r.tracing->UpdatePathState(4);
    EXPECT_TRUE(r.logs().contains(Level::Warning, "Cannot update path state for index 4: Invalid state"));
    EXPECT_TRUE(r.paths[1]->activeSelf());
    EXPECT_EQ(r.tracing->currentPathIndex, 1);
    r.tracing->ResetTracing();
    EXPECT_TRUE(r.logs().contains("Resetting path tracing..."));
    EXPECT_TRUE(r.paths[0]->activeSelf());
    EXPECT_EQ(r.activePaths(), 1);
}

TEST(TracingBadData, AStrokeWithFewerThanTwoPointsHidesTheItemAndNothingCrashes) {
    // No frames are run here, so the error has to come from activating the item in the rig's
    // constructor. The path number in the message counts from 0: path 1 is the second stroke, the
    // one with a single point.
    Rig r({straight(), {{0.5f, 0.5f}}}, false);
    EXPECT_TRUE(r.logs().contains(
        Level::Error, "Trace item Item cannot be shown: path 1 has 1 points (at least 2 are needed)."));
    EXPECT_FALSE(r.item->activeSelf());
    EXPECT_FALSE(PathGenerateHandler::Instance);
    r.f.steps(12);
    EXPECT_TRUE(r.logs().contains(Level::Warning, "PathGenerateHandler.Instance is null"));
    EXPECT_TRUE(
        r.logs().contains(Level::Warning, "Cannot initialize path tracking: PathGenerateHandler not ready"));
    // A touch and a drag change nothing and do not crash.
    r.touch->CreatePointer({0, 0, 0});
    // With no current handler there is no stroke to look up, so each of these calls has to check
    // for that before using a path.
    r.touch->MovePointer({0.2f, 0, 0});
    r.touch->DestroyPointer();
    r.touch->ResetState();
    r.touch->InitializeFirstPath();
    r.tracing->ResetTracing();
    r.hand->ResetGuide();
    r.f.steps(12);
    EXPECT_TRUE(r.logs().contains(Level::Warning, "Cannot reset tracing: PathGenerateHandler not ready"));
    EXPECT_TRUE(r.logs().contains(Level::Warning, "Cannot reset guide: Invalid path or handler state"));
    // Having no strokes must not be taken for having finished them all.
    EXPECT_FALSE(r.manager->isGameEnded);
}

TEST(TracingStartUp, ComponentsReportTheirStartAndTheGuideIsShownOnTheFirstStroke) {
    Rig r({straight()});
    EXPECT_TRUE(r.logs().contains("TouchMovementHandler initialized with guide."));
    // There is one flag for each point of the current stroke: 2.0 / 0.2 gaps plus one.
    EXPECT_EQ(r.touch->hasHitPathPoints.size(), 11u);
    // The hand is checked after 11 frames in all, counting the three the rig runs.
    r.f.steps(8);
    EXPECT_TRUE(r.hand->IsGuideShowing());
    EXPECT_TRUE(r.handObject->activeSelf());
}

} // namespace
