// Help after misses, the support level an item opens at and what its completions do to it, and
// the measures of finished strokes, on the small tracing scene with a coach added.
#include "tracing_rig.h"

#include "engine/render/line_renderer.h"
#include "tracing/SupportLevels.h"
#include "tracing/TracingCoach.h"

#include <algorithm>

using namespace tracingtest;

namespace {

// A's strokes as the shipped scene has them, in shape: left slant, right slant, crossbar.
std::vector<Stroke> letterA() {
    // The ends matter to the tests: strokes 1 and 2 share their start at (0, 2.5), stroke 1 ends
    // at (-1.9, -2.5), and the number of strokes is the number of traceCurrent() calls that finish
    // the item.
    return {line({0, 2.5f}, {-1.9f, -2.5f}), line({0, 2.5f}, {1.9f, -2.5f}),
            line({-1.2f, -0.8f}, {1.2f, -0.8f})};
}

// A rig whose preferences are filled in before the coach is added, so the stored level and mode
// are in place when the coach first runs. The default level 1 is not written, which leaves the
// store empty as on a first start.
struct CoachRig : Rig {
    TracingCoach* coach = nullptr;
    explicit CoachRig(std::vector<Stroke> strokes = letterA(), int level = 1, bool always = false)
        : Rig(strokes, false) {
        if (level > 1) f.engine().prefs().setInt("Tracing.0.Level.Item", level);
        if (always) f.engine().prefs().setString("Tracing.0.Mode", "always");
        coach = game->addComponent<TracingCoach>();
        // Lets the coach set the item up before a test looks at its level, the hand or the dots.
        f.steps(3);
    }
    // The pointer lands at (2.2, 2.4) while stroke 1 starts at (0, 2.5), about 2.2 units away.
    void wrongStart() { touch->CreatePointer({2.2f, 2.4f, 0}); } // nowhere near stroke 1's start
    // Reads the preferences through a new SupportStore, so it tells what was saved for the next
    // opening; coach->level() tells what the item is open at now.
    SupportLevel stored() { return SupportStore(f.engine().prefs()).levelFor("Item"); }
};

// Help grows with the misses on one stroke: the first only counts, the second replays the stroke
// at half speed, the third draws it and moves on. The log lines number strokes from 1,
// currentNumPath from 0.
TEST(TracingHelp, ThreeWrongStartsReplayTheStrokeThenDrawItForTheChild) {
    CoachRig r;
    ASSERT_EQ(r.coach->itemKey(), "Item");
    r.wrongStart();
    EXPECT_EQ(r.coach->misses(), 1);
    EXPECT_FLOAT_EQ(r.hand->speedFactor, 1.0f);

    r.wrongStart();
    EXPECT_TRUE(r.logs().contains("Showing stroke 1 again slowly: start at the green dot, then go down"));
    EXPECT_FLOAT_EQ(r.hand->speedFactor, 0.5f);
    r.f.seconds(0.3);
    EXPECT_TRUE(r.hand->IsGuideShowing()); // the replay is on
    // A replay only shows the stroke again; it is still the child's to trace.
    EXPECT_EQ(r.touch->currentNumPath, 0);

    r.wrongStart();
    EXPECT_TRUE(r.logs().contains("Stroke 1 drawn for the child after 3 misses"));
    EXPECT_EQ(r.touch->currentNumPath, 1); // the game goes on with the next stroke
    // The count and the hand's speed go back to their starting values, so the next stroke does not
    // inherit the help given on this one.
    EXPECT_EQ(r.coach->misses(), 0);
    EXPECT_FLOAT_EQ(r.hand->speedFactor, 1.0f);
    ASSERT_EQ(r.coach->measures().size(), 1u);
    EXPECT_TRUE(r.coach->measures()[0].helped);

    // The helped stroke draws itself in, whole after its second, in the lighter colour.
    GameObject* drawn = r.scene->find("Item/Helped Stroke 1");
    ASSERT_TRUE(drawn);
    auto* line = drawn->getComponent<slate::render::LineRenderer>();
    // Sampled at 0.3 s and again at 1.3 s: fewer points at first shows that the line grows, and
    // the last point must then be the end of stroke 1.
    r.f.seconds(0.3);
    size_t early = line->positions().size();
    r.f.seconds(1.0);
    EXPECT_LT(early, line->positions().size());
    EXPECT_EQ(line->positions().back(), Vec3(-1.9f, -2.5f, 0));
    EXPECT_EQ(line->color().r, r.coach->helpedColor.r);

    // The other two strokes traced: the item counts as helped.
    r.traceCurrent();
    r.traceCurrent();
    EXPECT_TRUE(r.manager->isGameEnded);
    EXPECT_TRUE(r.logs().containsSubstring("Item Item finished helped"));
}

TEST(TracingHelp, TheReplaysCueIsSaidInTheItemsLanguage) {
    struct Case {
        const char* group;
        const char* clip;
    } cases[] = {{"Item_Sprite", "audio/voice/hints/start_then_down.ogg"},
                 {"Item_Sprite_Hindi", "audio/voice/hints/hi/start_then_down.ogg"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.group);
        // A plain Rig, because CoachRig adds its coach while it is built. Here the item must be
        // under its group first: the group is part of the item key, and it decides the language of
        // the cue.
        Rig r({line({0, 2}, {0, -2})}, false);
        r.item->transform().setParent(r.scene->createObject(c.group));
        auto* coach = r.game->addComponent<TracingCoach>();
        coach->cueDown = "audio/voice/hints/start_then_down.ogg";
        coach->cueDownHindi = "audio/voice/hints/hi/start_then_down.ogg";
        r.f.steps(3);
        ASSERT_EQ(coach->itemKey(), std::string(c.group) + "/Item");
        r.touch->CreatePointer({2, 2, 0});
        // Forgets what the first miss may have requested, so the count below covers the second
        // miss alone, the one that starts the replay.
        r.audio().clearRequests();
        r.touch->CreatePointer({2, 2, 0});
        EXPECT_TRUE(r.audio().wasRequested(c.clip));
        // The sum over both languages must be 1: the right clip once, and the other one not at
        // all.
        EXPECT_EQ(r.audio().requestCount("audio/voice/hints/start_then_down.ogg") +
                      r.audio().requestCount("audio/voice/hints/hi/start_then_down.ogg"),
                  1);
    }
}

TEST(TracingHelp, MissesOfEveryKindCountAndANewStrokeStartsAtZero) {
    CoachRig r({line({-1, 0}, {1, 0}), line({-1, -1}, {1, -1})});
    // Starts correctly at (-1, 0) and follows the bar to x = -0.6, then jumps to y = 3.5, far off
    // the line. So this miss comes from leaving the stroke, not from a wrong start.
    r.touch->CreatePointer({-1, 0, 0});
    r.touch->MovePointer({-0.6f, 0, 0});
    r.touch->MovePointer({-0.6f, 3.5f, 0}); // slid far off: the stroke starts over
    EXPECT_EQ(r.coach->misses(), 1);
    r.touch->CreatePointer({-1, 0, 0});
    r.touch->MovePointer({-0.6f, 0, 0});
    // Lifted half way: the progress stays, but it counts.
    r.f.input().touchDown(0, r.screenOf({-0.6f, 0}));
    r.f.step();
    r.f.input().touchUp(0, r.screenOf({-0.6f, 0}));
    r.f.step();
    EXPECT_EQ(r.coach->misses(), 2);
    EXPECT_EQ(r.touch->currentNumPath, 0);
    // Finishing the stroke clears its two misses, so the next stroke is three misses away from
    // being drawn, not one.
    r.traceCurrent();
    EXPECT_EQ(r.touch->currentNumPath, 1);
    EXPECT_EQ(r.coach->misses(), 0);
}

// One clean completion leaves the stored level at Model, the second raises it to Dotted. Retrying
// within the same rig keeps the same preferences, so the two completions add up.
TEST(TracingLevels, TwoCleanCompletionsOpenTheItemALevelHigher) {
    {
        CoachRig r;
        for (int i = 0; i < 3; ++i)
            r.traceCurrent();
        ASSERT_TRUE(r.manager->isGameEnded);
        EXPECT_EQ(r.stored(), SupportLevel::Model);
        r.touch->OnRetryButtonClick(); // once more
        r.f.steps(2);
        for (int i = 0; i < 3; ++i)
            r.traceCurrent();
        ASSERT_TRUE(r.manager->isGameEnded);
        EXPECT_EQ(r.stored(), SupportLevel::Dotted);
        EXPECT_TRUE(r.logs().containsSubstring("next time at support level 2"));
    }
    // A completion with a restart in it is not clean (one scene at a time: the tracing
    // components are single instances).
    CoachRig again;
    // A single wrong start is enough to spoil a clean completion, and stays below the three that
    // would make the item count as helped.
    again.wrongStart();
    for (int i = 0; i < 3; ++i)
        again.traceCurrent();
    EXPECT_TRUE(again.logs().containsSubstring("finished with restarts"));
}

TEST(TracingLevels, AlwaysShowTheGuideKeepsTheFirstLevel) {
    // Level 3 is stored, yet the mode "always" wins: the item opens at Model, with the hand free
    // to move and the full guides. The hand shows without any miss.
    CoachRig r({line({-1, 0}, {1, 0})}, 3, true);
    EXPECT_EQ(r.coach->level(), SupportLevel::Model);
    EXPECT_FALSE(r.hand->held);
    EXPECT_FALSE(r.guides->startDotsOnly);
    r.f.seconds(0.5);
    EXPECT_TRUE(r.hand->IsGuideShowing());
    r.traceCurrent();
    r.touch->OnRetryButtonClick();
    r.traceCurrent();
    // Two completions would raise a level in the normal mode. Here the stored 3 neither climbs nor
    // falls back to the level shown.
    EXPECT_EQ(SupportStore(r.f.engine().prefs()).item("Item").level, 3); // what was learnt stays
}

TEST(TracingLevels, LessSupportHoldsTheHandUntilAMissAndShowsOnlyStartDots) {
    CoachRig r({line({-1, 0}, {1, 0}), line({-1, -1}, {1, -1})}, 3);
    EXPECT_EQ(r.coach->level(), SupportLevel::StartDots);
    // The same wait after which the hand is showing in the test above, so its absence here is not
    // a matter of time.
    r.f.seconds(0.5);
    EXPECT_FALSE(r.hand->IsGuideShowing());
    EXPECT_TRUE(r.guides->startDotsOnly);
    // Both strokes have their dot from the beginning, not just the one to be traced now.
    EXPECT_TRUE(r.scene->find("Item/Start Dot 1"));
    EXPECT_TRUE(r.scene->find("Item/Start Dot 2"));
    r.touch->CreatePointer({1.5f, 1.5f, 0}); // a miss brings the hand
    r.f.seconds(0.3);
    EXPECT_TRUE(r.hand->IsGuideShowing());
    r.traceCurrent();
    r.f.seconds(0.5);
    EXPECT_FALSE(r.hand->IsGuideShowing()); // the next stroke starts without it again
}

// Writes strokes with the mouse, one frame per point, as a child's finger would.
void write(CoachRig& r, const std::vector<Stroke>& strokes) {
    // Each point gets its own frame, because several moves within one frame might not be seen as
    // separate points. The press uses the first point, so a stroke must have at least one; the
    // release repeats the last.
    for (const Stroke& s : strokes) {
        r.f.input().mouseButtonDown(r.screenOf(s[0]));
        r.f.step();
        for (size_t i = 1; i < s.size(); ++i) {
            r.f.input().mouseMove(r.screenOf(s[i]));
            r.f.step();
        }
        r.f.input().mouseButtonUp(r.screenOf(s.back()));
        r.f.step();
    }
}

// Takes a copy, so the caller's strokes keep their order.
Stroke backwards(Stroke s) {
    std::reverse(s.begin(), s.end());
    return s;
}

TEST(TracingFromMemory, BWrittenInAnotherOrderIsWellDone) {
    std::vector<Stroke> b = shippedStrokes("capital", "B");
    CoachRig r(b, 4);
    ASSERT_EQ(r.coach->level(), SupportLevel::FromMemory);
    ASSERT_TRUE(r.coach->freeWriting());
    EXPECT_FALSE(r.touch->enabled()); // no tracing rules: the child writes freely
    EXPECT_FALSE(r.guides->gameObject().activeSelf());
    // b[0] is the stem and b[1] the bumps, so both the order of the strokes and the direction of
    // each differ from the shipped letter.
    write(r, {backwards(b[1]), backwards(b[0])}); // the bumps from the bottom, then the stem upwards
    EXPECT_FALSE(r.manager->isGameEnded);         // judged once the finger has rested
    r.f.seconds(2.0);
    EXPECT_TRUE(r.logs().contains("Written from memory in 2 strokes: matches"));
    EXPECT_TRUE(r.manager->isGameEnded);
    ASSERT_EQ(r.coach->measures().size(), 2u);
    // Measures stand in the order of writing, while their stroke field names the letter's own
    // stroke. The second one written was the stem, stroke 0, drawn upwards and therefore reversed.
    EXPECT_EQ(r.coach->measures()[1].stroke, 0);
    EXPECT_TRUE(r.coach->measures()[1].reversed);
    EXPECT_TRUE(r.logs().containsSubstring("finished clean"));
}

TEST(TracingFromMemory, An8ForBIsLookedAtTogetherAndTracedWithTheWholeGuide) {
    CoachRig r(shippedStrokes("capital", "B"), 4);
    write(r, shippedStrokes("numbers", "8"));
    r.f.seconds(2.0);
    EXPECT_TRUE(r.logs().containsSubstring("Written from memory, not yet (ends and corners elsewhere)"));
    EXPECT_FALSE(r.manager->isGameEnded);
    // The verdict comes first and the switch to tracing only later, so the test waits once more
    // before it expects the guide.
    r.f.seconds(1.5);
    EXPECT_EQ(r.coach->level(), SupportLevel::Model); // shown again as on the first level
    EXPECT_FALSE(r.coach->freeWriting());
    EXPECT_TRUE(r.touch->enabled());
    EXPECT_TRUE(r.guides->gameObject().activeSelf());
    EXPECT_TRUE(r.hand->IsGuideShowing());
    r.traceCurrent();
    r.traceCurrent();
    EXPECT_TRUE(r.manager->isGameEnded);
    EXPECT_TRUE(r.logs().containsSubstring("finished helped"));
}

// The finger runs parallel to the bar at y = 0.3, so the worst distance is 0.3. The start lies on
// the line and may pull the mean down: ten points at 0.3 and one at 0 give about 0.27, still above
// 0.2.
TEST(TracingMeasures, AFinishedStrokeKeepsItsDistancesAndTime) {
    CoachRig r({line({-1, 0}, {1, 0})});
    r.touch->CreatePointer({-1, 0, 0});
    r.f.seconds(0.5);
    // Ten moves from -0.8 to 1.0; the limit of 1.01 leaves room for rounding in the repeated float
    // additions. No frame passes between the moves, so the stroke's time is the half second waited
    // before them.
    for (float x = -0.8f; x <= 1.01f; x += 0.2f)
        r.touch->MovePointer({x, 0.3f, 0});
    ASSERT_EQ(r.coach->measures().size(), 1u);
    const StrokeMeasure& m = r.coach->measures()[0];
    EXPECT_NEAR(m.worstDistance, 0.3f, 1e-4);
    EXPECT_GT(m.meanDistance, 0.2f);
    EXPECT_NEAR(m.seconds, 0.5f, 0.1f);
    EXPECT_FALSE(m.helped);
    EXPECT_FALSE(m.reversed);
}

// directionOf is static and needs no scene. The slant goes 1.9 sideways but 5 down, so it is Down;
// the dot is only 0.12 long and still gets a direction.
TEST(TracingVoice, EachStrokeSetsOffInTheDirectionItIsNamedBy) {
    using D = TracingCoach::Direction;
    struct Case {
        const char* name;
        Stroke stroke;
        D direction;
    } cases[] = {
        {"A's slant", line({0, 2.5f}, {-1.9f, -2.5f}), D::Down},
        {"a bar", line({-1.2f, -0.8f}, {1.2f, -0.8f}), D::Across},
        {"a stroke upwards", line({1, -2}, {1, 2}), D::Up},
        {"a dot", {{0, 1}, {0, 0.88f}}, D::Down},
        {"7: a bar and a sharp corner into the slant",
         [] {
             Stroke s = line({-1.6f, 2.5f}, {1.6f, 2.5f});
             Stroke d = line({1.6f, 2.5f}, {-0.7f, -2.5f});
             // The slant's first point is the bar's last, (1.6, 2.5), so it is left out to avoid a
             // doubled corner. The bar comes first, and it names the stroke.
             s.insert(s.end(), d.begin() + 1, d.end());
             return s;
         }(),
         D::Across},
        {"a circle",
         [] {
             Stroke s;
             // Steps of 0.157 radians, 40 of them, make 6.28, one full turn. It starts at the top,
             // (0, 1), and first moves right, so its ends nearly meet.
             for (int i = 0; i <= 40; ++i)
                 s.push_back({std::sin(i * 0.157f), std::cos(i * 0.157f)});
             return s;
         }(),
         D::Round},
    };
    for (auto& c : cases)
        EXPECT_EQ(TracingCoach::directionOf(c.stroke), c.direction) << c.name;
}

} // namespace
