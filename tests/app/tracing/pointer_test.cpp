// Finger to tracing plane, the pointer's stamps and its removal, through real input frames.
#include "tracing_rig.h"

#include "engine/input/input.h"

using namespace tracingtest;
using slate::Ray;

namespace {

TEST(TracingPlane, RaysMeetThePlaneOnlyInFrontOfTheirOrigin) {
    TracingPlane plane = TracingPlane::through({0, 0, -1}, {0, 0, 0});
    EXPECT_FLOAT_EQ(plane.distance, 0);
    EXPECT_FLOAT_EQ(TracingPlane::through({0, 0, -1}, {3, 4, 2}).distance, 2); // = p.z
    struct Case {
        const char* name;
        Ray ray;
        bool hits;
        Vec3 at;
    } cases[] = {
        {"camera ray", {{1.5f, -2, -10}, {0, 0, 1}}, true, {1.5f, -2, 0}},
        {"slanted", {{0, 0, -2}, {0.6f, 0, 0.8f}}, true, {1.5f, 0, 0}},
        {"parallel", {{0, 0, -10}, {1, 0, 0}}, false, {}},
        {"plane behind", {{0, 0, -10}, {0, 0, -1}}, false, {}},
        {"starting on the plane", {{0, 0, 0}, {0, 0, 1}}, false, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = plane.intersect(c.ray);
        ASSERT_EQ(hit.has_value(), c.hits);
        if (c.hits) {
            EXPECT_NEAR(hit->x, c.at.x, 1e-5);
            EXPECT_NEAR(hit->y, c.at.y, 1e-5);
            EXPECT_NEAR(hit->z, c.at.z, 1e-5);
        }
    }
}

struct PointerRig : Rig {
    PointerRig() : Rig({line({-1, 0}, {1, 0})}) {}
    slate::Input& in() { return f.input(); }
    int stamps() { return masks->transform().childCount(); }
};

TEST(TracingInput, NoTouchAndNoHeldButtonChangesNothing) {
    PointerRig r;
    r.touch->PointerPosition = {9, 9, 9};
    r.in().mouseMove(r.screenOf({-1, 0}));
    r.f.steps(3);
    EXPECT_EQ(r.touch->PointerPosition, Vec3(9, 9, 9));
    EXPECT_FALSE(r.logs().containsSubstring("Pointer instantiated"));
}

TEST(TracingInput, MouseDownOnTheStartBeginsAndMovesInTheSameTick) {
    PointerRig r;
    r.in().mouseButtonDown(r.screenOf({-1, 0}));
    r.f.step();
    EXPECT_TRUE(r.touch->PointerGO);
    EXPECT_NEAR(r.touch->PointerPosition.x, -1, 1e-4);
    EXPECT_NEAR(r.touch->PointerPosition.y, 0, 1e-4);
    EXPECT_FLOAT_EQ(r.touch->PointerPosition.z, 0);
    EXPECT_TRUE(r.logs().contains("Starting point detected. Player has begun tracing."));
    EXPECT_TRUE(r.logs().contains("Point 1 hit successfully.")); // the held button also moves
}

TEST(TracingInput, AStationaryTouchNeitherBeginsNorMovesButIsMapped) {
    PointerRig r;
    r.in().touchDown(0, r.screenOf({0, 2})); // far from the start: its pointer goes at once
    r.f.step();
    ASSERT_TRUE(r.logs().contains("Pointer too far from starting point. Destroying pointer."));
    r.logs().clear();
    r.f.steps(3); // phase Stationary from now on
    EXPECT_FALSE(r.logs().containsSubstring("Pointer instantiated"));
    EXPECT_FALSE(r.logs().containsSubstring("Pointer moved"));
    EXPECT_NEAR(r.touch->PointerPosition.y, 2, 1e-4);
}

TEST(TracingInput, TouchesDriveTheTraceAndLiftingRemovesThePointer) {
    PointerRig r;
    r.in().touchDown(0, r.screenOf({-1, 0}));
    r.f.step();
    ASSERT_TRUE(r.touch->PointerGO);
    r.in().touchMove(0, r.screenOf({-0.8f, 0}));
    r.f.step();
    EXPECT_TRUE(r.logs().contains("Point 1 hit successfully."));
    int progress = r.touch->currentPathPointToHit;
    r.in().touchUp(0, r.screenOf({-0.8f, 0}));
    r.f.step();
    EXPECT_FALSE(r.touch->PointerGO);
    EXPECT_EQ(r.touch->currentPathPointToHit, progress); // kept for a resumed touch
}

TEST(TracingInput, ACanceledTouchDoesNotRemoveThePointerThroughTheLiftRule) {
    PointerRig r;
    r.in().touchDown(0, r.screenOf({-1, 0}));
    r.f.steps(2);
    ASSERT_TRUE(r.touch->PointerGO);
    r.in().touchUp(0, r.screenOf({-1, 0}), /*canceled=*/true);
    r.f.step();
    EXPECT_TRUE(r.touch->PointerGO);
    // The next touch replaces the stray pointer rather than leaving two.
    r.in().touchDown(1, r.screenOf({-1, 0}));
    r.f.steps(2);
    int pointers = 0;
    for (auto* o : r.scene->roots())
        pointers += o->name() == "Pointer" ? 1 : 0;
    EXPECT_EQ(pointers, 1);
}

TEST(TracingStamps, OneStampPerAlignedTickAndSlidingOffClearsThemButKeepsProgress) {
    PointerRig r;
    r.in().mouseButtonDown(r.screenOf({-1, 0}));
    r.f.step(); // pointer created
    r.f.step(); // its overlap with the stroke is reported
    ASSERT_TRUE(r.touch->isAligned);
    int before = r.stamps();
    r.f.steps(10);
    EXPECT_EQ(r.stamps(), before + 10);
    for (auto* s : r.masks->transform().children()) {
        EXPECT_NEAR(s->transform().position().x, -1, 1e-3);
        EXPECT_FLOAT_EQ(s->transform().position().z, 0);
    }
    int progress = r.touch->currentPathPointToHit;
    ASSERT_GT(progress, 2);

    // Off the stroke, away from the next point (so no point is passed on the way), within 3 of it.
    r.in().mouseMove(r.screenOf({-1.5f, 1.5f}));
    r.f.steps(3);
    EXPECT_FALSE(r.touch->isAligned);
    EXPECT_EQ(r.stamps(), 0);
    EXPECT_FALSE(r.touch->PointerGO);
    EXPECT_EQ(r.touch->currentPathPointToHit, progress);

    r.in().mouseButtonUp(r.screenOf({-1.5f, 1.5f}));
    r.f.step();
    r.logs().clear();
    r.in().mouseButtonDown(r.screenOf({-0.5f, 0.3f})); // near the start and the next point
    r.f.step();
    EXPECT_FALSE(r.logs().contains("Starting point detected. Player has begun tracing."));
    EXPECT_TRUE(r.logs().contains(slate::log::format("Point {0} hit successfully.", progress)));
}

TEST(TracingStamps, AColliderWithAnotherTagNeitherAlignsNorPaints) {
    PointerRig r;
    r.paths[0]->setTag("Untagged");
    r.in().mouseButtonDown(r.screenOf({-1, 0}));
    r.f.steps(5);
    EXPECT_TRUE(r.touch->PointerGO);
    EXPECT_FALSE(r.touch->isAligned);
    EXPECT_EQ(r.stamps(), 0);
}

TEST(TracingStamps, APointerRemovedWhileOnTheStrokeEndsItsOverlap) {
    // Finishing a stroke removes the pointer under the finger: its stamps must not stay and
    // wipe the next stroke's guide where the two strokes meet.
    Rig r({line({-1, 0}, {1, 0}), line({-1, 0}, {-1, 2})});
    slate::Input& in = r.f.input();
    in.mouseButtonDown(r.screenOf({-1, 0}));
    r.f.steps(4);
    ASSERT_GT(r.masks->transform().childCount(), 0);
    ASSERT_TRUE(r.touch->isAligned);
    r.touch->DestroyPointer(); // as on an abandoned or finished stroke
    r.f.step();
    EXPECT_EQ(r.masks->transform().childCount(), 0);
    EXPECT_FALSE(r.touch->isAligned); // a new pointer must first touch the stroke itself

    // A pointer that never touched the stroke leaves other stamps alone.
    r.touch->CreatePointer({0, 0.5f, 0});
    r.f.step();
    auto* stamp = r.scene->createObject("Stamp", r.masks);
    r.touch->DestroyPointer();
    r.f.step();
    EXPECT_EQ(r.masks->transform().childCount(), 1);
    (void)stamp;
}

} // namespace

// The gentle sign after a try that went wrong: the hand back on the stroke and the hint voice.
namespace {

const char* kHint = "audio/voice/hints/start_at_green_dot.ogg";

struct HintRig : Rig {
    TracingHint* hint = nullptr;
    HintRig() : Rig({line({-2, 0}, {2, 0}), line({-2, 1.5f}, {2, 1.5f})}, false) {
        hint = game->addComponent<TracingHint>();
        hint->hintClip = kHint;
        f.steps(3);
        f.seconds(5); // the opening guide has run its course
        hand->DefaultHandGuide();
        audio().clearRequests();
    }
    slate::Input& in() { return f.input(); }
    // Down at the start, along the stroke to x, and the frames for it.
    void traceTo(float x) {
        in().mouseButtonDown(screenOf({-2, 0}));
        f.step();
        for (float at = -1.8f; at <= x + 1e-4f; at += 0.2f) {
            in().mouseMove(screenOf({at, 0}));
            f.step();
        }
    }
    bool handBack() {
        f.seconds(0.2);
        return hand->IsGuideShowing() && handObject->activeSelf();
    }
    int hints() { return audio().requestCount(kHint); }
};

TEST(TracingHint, ALiftOrASlideOffMidStrokeBringsTheHandBackAndSaysWhereToStart) {
    for (bool slide : {false, true}) {
        SCOPED_TRACE(slide ? "slide off" : "lift");
        HintRig r;
        r.traceTo(0);
        ASSERT_TRUE(r.touch->PointerGO);
        ASSERT_FALSE(r.hand->IsGuideShowing());
        int progress = r.touch->currentPathPointToHit;
        if (slide) {
            r.in().mouseMove(r.screenOf({0, -2.0f})); // off the stroke, within 3 of the next point
            r.f.steps(2);
        } else {
            r.in().mouseButtonUp(r.screenOf({0, 0}));
            r.f.step();
        }
        EXPECT_FALSE(r.touch->PointerGO);
        EXPECT_EQ(r.touch->currentPathPointToHit, progress) << "the rules keep the progress";
        EXPECT_TRUE(r.handBack());
        EXPECT_EQ(r.hand->shownPath(), r.paths[0]->getComponent<PathDrawer>()) << "on the stroke to do";
        EXPECT_EQ(r.hints(), 1);
        EXPECT_TRUE(r.logs().contains("Tracing hint: start at the green dot"));

        // Touching the green dot again carries on, and the hand gives way.
        r.in().mouseButtonUp(r.screenOf({0, -2.0f}));
        r.f.step();
        r.in().mouseButtonDown(r.screenOf({-2, 0}));
        r.f.step();
        EXPECT_EQ(r.touch->currentPathPointToHit, progress);
        EXPECT_FALSE(r.hand->IsGuideShowing());
        EXPECT_FALSE(r.handObject->activeSelf());
    }
}

TEST(TracingHint, AWrongStartOrAStrayFingerGetsTheSameSignButAFinishedStrokeDoesNot) {
    {
        SCOPED_TRACE("the wrong end");
        HintRig r;
        r.in().mouseButtonDown(r.screenOf({2, 0}));
        r.f.step();
        EXPECT_TRUE(r.logs().contains("Pointer too far from starting point. Destroying pointer."));
        EXPECT_EQ(r.hints(), 1);
        EXPECT_TRUE(r.handBack());
    }
    {
        SCOPED_TRACE("the second stroke's start");
        HintRig r;
        r.in().mouseButtonDown(r.screenOf({-2, 1.5f}));
        r.f.step();
        EXPECT_EQ(r.hints(), 1);
    }
    {
        SCOPED_TRACE("finished stroke, then lifted");
        HintRig r;
        r.traceTo(2);
        ASSERT_EQ(r.touch->currentNumPath, 1);
        r.in().mouseButtonUp(r.screenOf({2, 0}));
        r.f.steps(2);
        EXPECT_EQ(r.hints(), 0);
    }
}

TEST(TracingHint, SaidAtMostOnceInItsQuietTime) {
    HintRig r;
    for (int i = 0; i < 4; ++i) { // four taps at the wrong end in under a second
        r.in().mouseButtonDown(r.screenOf({2, 0}));
        r.f.step();
        r.in().mouseButtonUp(r.screenOf({2, 0}));
        r.f.steps(10);
    }
    EXPECT_EQ(r.hints(), 1);
    r.f.seconds(r.hint->quietSeconds);
    r.in().mouseButtonDown(r.screenOf({2, 0}));
    r.f.step();
    EXPECT_EQ(r.hints(), 2);
}

} // namespace
