// The hand guide (travel, loops, dots) and the guide sprites.
#include "tracing_rig.h"

using namespace tracingtest;
using slate::log::Level;
using slate::render::MaskInteraction;

namespace {

// Puts the hand guide and the guide sprites on a small rig of hand-written strokes, advances
// simulated time and reads back position, scale and visibility. The hand either pulses on a dot or
// travels along the stroke, and requests, resets and touches must each leave it in one clear
// state. The sprite tests set `currentNumPath` and `isGameEnded` directly, the state from which
// the guides' look follows. Several timings are exact to the tick, so a change of speed or delay
// in the guide has to be matched here.
Vec2 handAt(Rig& r) {
    return r.handObject->transform().position().xy();
}

// A dot is a stroke of exactly two points less than 0.30 apart. The first two rows sit on either
// side of that limit. The third spans only 0.1 but has three points, so it travels: the point
// count matters as well as the distance.
TEST(HandGuide, DotPathsPulseAndEverythingElseTravels) {
    struct Case {
        const char* name;
        Stroke stroke;
        bool dot;
    } cases[] = {
        {"two points 0.29 apart", {{0, 0}, {0, 0.29f}}, true},
        {"two points 0.30 apart", {{0, 0}, {0, 0.30f}}, false},
        {"three points close together", {{0, 0}, {0, 0.05f}, {0, 0.1f}}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r({c.stroke});
        r.hand->ShowGuide();
        if (c.dot) {
            // Shown at once on the dot's middle, pulsing in place.
            EXPECT_TRUE(r.hand->IsGuideShowing());
            EXPECT_FALSE(r.hand->moving());
            EXPECT_NEAR(handAt(r).y, c.stroke[1].y / 2, 1e-5);
            r.f.seconds(0.25);
            // Measured against the base scale, so the limits hold whatever size the hand has.
            // After 0.25 s the first 0.5 s shrink is half done: clearly below full size, but not
            // under the smallest ratio of 0.6, with a little slack for rounding.
            float s = r.handObject->transform().localScale().x / r.hand->baseScale().x;
            EXPECT_LT(s, 0.85f);
            EXPECT_GT(s, 0.6f - 1e-4f);
            EXPECT_EQ(handAt(r), (c.stroke[0] + c.stroke[1]) * 0.5f);
            // 2 x (0.5 + 0.5 + 0.2) + 0.5 s, then hidden with its scale back.
            r.f.seconds(2.4);
            // The whole pulse lasts 2.9 s. This look comes at 0.25 + 2.4 = 2.65 s, the next one at
            // 3.05 s.
            EXPECT_TRUE(r.hand->IsGuideShowing());
            r.f.seconds(0.4);
            EXPECT_FALSE(r.hand->IsGuideShowing());
            EXPECT_FALSE(r.handObject->activeSelf());
            EXPECT_EQ(r.handObject->transform().localScale(), r.hand->baseScale());
        } else {
            EXPECT_FALSE(r.hand->IsGuideShowing()); // appears after 0.1 s
            r.f.seconds(0.1);
            EXPECT_TRUE(r.hand->IsGuideShowing());
            EXPECT_TRUE(r.hand->moving());
            EXPECT_TRUE(r.handObject->activeSelf());
        }
    }
}

TEST(HandGuide, TravelsAStrokeTwiceWaitingATickAtEachPointThenHides) {
    Rig r({{{-1, 0}, {1, 0}}}); // a straight two-point stroke 2 long
    r.hand->ShowGuide();
    r.f.seconds(0.1);
    ASSERT_TRUE(r.hand->moving());
    EXPECT_EQ(handAt(r), Vec2(-1, 0));
    EXPECT_FLOAT_EQ(r.handObject->transform().position().z, -1); // its own depth is kept

    // Each holds the tick at which its event was first seen, or -1. They are looked for in this
    // order, so a later event cannot be recorded before the earlier one.
    int arrive = -1, jumpBack = -1, hidden = -1;
    // The limit of 200 ticks keeps the test from hanging if the hand never hides; `hidden` then
    // stays -1 and fails the check below.
    for (int tick = 1; tick <= 200 && hidden < 0; ++tick) {
        r.f.step();
        // Exact equality is intended: the hand has to land on the end point, not merely close to
        // it.
        if (arrive < 0 && handAt(r) == Vec2(1, 0)) arrive = tick;
        if (arrive > 0 && jumpBack < 0 && r.hand->loops() == 1) {
            jumpBack = tick;
            EXPECT_EQ(handAt(r), Vec2(-1, 0));
        }
        if (jumpBack > 0 && !r.handObject->activeSelf()) hidden = tick;
    }
    // 2 units at 2 units/s and 60 ticks/s: about a second per pass, one waiting tick at the end.
    EXPECT_NEAR(arrive, 60, 1);
    EXPECT_EQ(jumpBack, arrive + 1);
    // Two passes of about 60 travelling ticks plus one waiting tick: 2 x 61 = 122.
    EXPECT_NEAR(hidden, 2 * (arrive + 1), 2);
    EXPECT_FALSE(r.hand->IsGuideShowing());
    // The loop count is cleared on hiding, so the next showing again gets both passes.
    EXPECT_EQ(r.hand->loops(), 0);
}

TEST(HandGuide, RepeatedRequestsKeepOneShowRoutine) {
    Rig r({line({0, 0}, {2, 0})});
    r.hand->ShowGuide();
    r.hand->ShowGuide();
    // A second request replaces the waiting routine. If the two stacked, both would move the same
    // hand.
    EXPECT_EQ(r.f.engine().routines().count(r.hand), 1);
    r.hand->ResetGuide();
    r.hand->ResetGuide();
    EXPECT_EQ(r.f.engine().routines().count(r.hand), 1);
    r.f.seconds(0.15); // the reset hands over to a show routine
    EXPECT_EQ(r.f.engine().routines().count(r.hand), 1);
    EXPECT_TRUE(r.logs().contains("Hand guide reset to first path"));
    // The show routine started by the reset has its own 0.1 s delay before the hand moves.
    r.f.seconds(0.1);
    EXPECT_TRUE(r.hand->moving());
}

TEST(HandGuide, ResetGuideWithNoCurrentStrokeWarnsAndHides) {
    Rig r({line({0, 0}, {2, 0}), line({0, 1}, {2, 1})});
    r.hand->ShowGuide();
    r.f.seconds(0.2);
    ASSERT_TRUE(r.handObject->activeSelf());
    // With two strokes the valid indexes are 0 and 1, so 2 is one past the end and there is no
    // stroke to go back to.
    r.touch->currentNumPath = 2; // the list size
    r.hand->ResetGuide();
    r.f.seconds(0.15);
    EXPECT_TRUE(r.logs().contains(Level::Warning, "Cannot reset guide: Invalid path or handler state"));
    EXPECT_FALSE(r.handObject->activeSelf());
    EXPECT_FALSE(r.hand->IsGuideShowing());
}

TEST(HandGuide, StartingATraceHidesTheGuideAndTheEndOfTheGameFreezesIt) {
    Rig r({line({0, 0}, {2, 0}), line({0, 1}, {2, 1})});
    r.hand->ShowGuide();
    r.f.seconds(0.3);
    ASSERT_TRUE(r.hand->moving());
    r.touch->CreatePointer({0, 0, 0});
    // No frame is stepped after the touch: the hand must vanish within the call itself.
    EXPECT_FALSE(r.handObject->activeSelf());
    EXPECT_FALSE(r.hand->moving());
    EXPECT_FALSE(r.hand->shownPath());

    // Ending the game while the hand travels stops it where it is.
    r.hand->ShowGuide();
    r.f.seconds(0.3);
    ASSERT_TRUE(r.hand->moving());
    r.manager->isGameEnded = true;
    Vec2 frozen = handAt(r);
    r.f.steps(5);
    EXPECT_EQ(handAt(r), frozen);
}

TEST(HandGuide, TouchingADotMidPulseEndsThePulseForGood) {
    Rig r({{{0, 0}, {0, 0.1f}}});
    r.hand->ShowGuide();
    r.f.seconds(0.25); // shrinking
    ASSERT_TRUE(r.handObject->activeSelf());
    ASSERT_LT(r.handObject->transform().localScale().x, r.hand->baseScale().x);
    r.touch->CreatePointer({0, 0, 0});
    EXPECT_FALSE(r.handObject->activeSelf());
    EXPECT_EQ(r.handObject->transform().localScale(), r.hand->baseScale());
    // The pulse that was under way must not keep scaling or bring the hand back.
    r.f.seconds(3);
    // 3 s is longer than the full 2.9 s pulse, so a routine left running would have had time to
    // show itself.
    EXPECT_FALSE(r.handObject->activeSelf());
    EXPECT_FALSE(r.hand->IsGuideShowing());
    EXPECT_EQ(r.handObject->transform().localScale(), r.hand->baseScale());
}

TEST(GuideSprites, FinishedHiddenCurrentMaskedLaterKeptAndAllHiddenAtTheEnd) {
    Rig r({line({0, 0}, {1, 0}), line({0, 1}, {1, 1}), line({0, 2}, {1, 2}), line({0, 3}, {1, 3})});
    for (bool laterShown : {true, false}) {
        SCOPED_TRACE(laterShown ? "later guide shown" : "later guide hidden");
        // Both passes share one rig, and the first ends with the game over and every guide hidden.
        // The flag has to be cleared before the step, which would otherwise hide everything again.
        // The stroke index is set after the reset, because the reset puts it back to 0.
        r.manager->isGameEnded = false;
        r.guides->ResetGuideSprites();
        // Set by hand to either value, to show that the step leaves a later guide as it finds it.
        r.guide(3)->setEnabled(laterShown);
        r.touch->currentNumPath = 2;
        r.f.step();
        EXPECT_FALSE(r.guide(0)->enabled());
        EXPECT_FALSE(r.guide(1)->enabled());
        EXPECT_TRUE(r.guide(2)->enabled());
        EXPECT_EQ(r.guide(2)->maskInteraction(), MaskInteraction::VisibleOutsideMask);
        EXPECT_EQ(r.guide(3)->enabled(), laterShown);
        for (int i : {0, 1, 3})
            EXPECT_EQ(r.guide(i)->maskInteraction(), MaskInteraction::None);

        r.manager->isGameEnded = true;
        r.f.step();
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(r.guide(i)->enabled());
    }
}

TEST(GuideSprites, ResetShowsEveryGuideUnmaskedAndGoesBackToTheFirstStroke) {
    Rig r({line({0, 0}, {1, 0}), line({0, 1}, {1, 1}), line({0, 2}, {1, 2})});
    r.touch->currentNumPath = 2;
    // Gives the reset something to undo: two guides hidden and the third masked.
    r.f.step();
    r.guides->ResetGuideSprites();
    EXPECT_EQ(r.touch->currentNumPath, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(r.guide(i)->enabled());
        EXPECT_EQ(r.guide(i)->maskInteraction(), MaskInteraction::None);
    }
    EXPECT_EQ(GuideSpriteHandler::Instance.get(), r.guides);
}

} // namespace
