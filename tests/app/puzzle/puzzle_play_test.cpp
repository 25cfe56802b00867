// Puzzle play on a board built in code: the set-up, taps and their timing, the win sequence,
// repeated set-ups, and the tap-to-rotate element.
#include "puzzle/TouchRotate.h"
#include "puzzle_rig.h"

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace slate;
using puzzletest::Options;
using puzzletest::PuzzleRig;

// The tests here build their scenes in code, so neither a screen nor the app's list of scenes is
// needed.
slate::testing::FixtureOptions nullScreen() {
    slate::testing::FixtureOptions o;
    o.render = platform::RenderBackend::Null;
    o.loadSceneList = false;
    return o;
}

float angleOf(ui::Image* piece) {
    return GameControl::Wrap360(piece->transform().rotation());
}

TEST(PuzzleSetUp, EveryPresentPieceIsTurnedAwayShrunkAndEdged) {
    PuzzleRig rig;
    rig.f().step(); // effects asked to go are removed at the end of a frame
    ASSERT_EQ(rig.presentPieces(), 6);
    EXPECT_FALSE(rig.win->activeSelf());
    EXPECT_EQ(rig.name->text, "");
    // The space before the number is part of the label's text, here and in the later score checks.
    EXPECT_EQ(rig.score->text, " 0");
    EXPECT_FALSE(rig.game->IsRandomizing());
    for (int i = 0; i < 6; ++i) {
        float a = angleOf(rig.pieces[i]);
        // Exact comparison is right, as the set-up uses whole quarter turns. 0 is left out: a
        // piece already upright would need no tap.
        EXPECT_TRUE(a == 90 || a == 180 || a == 270) << i << ": " << a;
        EXPECT_EQ(rig.game->CurrentRotations()[i], a);
        Vec2 s = rig.pieces[i]->rectTransform()->size();
        // 96 percent of the full 300.
        EXPECT_FLOAT_EQ(s.x, 288);
        EXPECT_FLOAT_EQ(s.y, 288);
        // One edge is made of four shadows, so a count of 8 would mean that it was added twice.
        EXPECT_EQ(rig.count<ui::Shadow>(i), 4);
        EXPECT_NE(rig.pieces[i]->gameObject().getComponent<ui::Button>(), nullptr);
    }
    for (int i = 6; i < 9; ++i)
        EXPECT_EQ(rig.game->Piece(i), nullptr);
}

TEST(PuzzleSetUp, RepeatedSetUpsKeepNinetySixPercentAndOneEdge) {
    // Authored slicer: each level is set up twice (level-loaded event and direct call).
    PuzzleRig rig(Options{.authorSlicer = true});
    for (int k = 0; k < 3; ++k)
        rig.game->InitializeGame();
    rig.game->OnNextLevel();
    rig.f().step();
    for (int i = 0; i < 6; ++i) {
        // The size is always taken from the original 300. Shrinking the shrunk size again would
        // give 276.48 after the second set-up.
        EXPECT_FLOAT_EQ(rig.pieces[i]->rectTransform()->size().x, 288);
        EXPECT_EQ(rig.count<ui::Shadow>(i), 4) << i;
        EXPECT_FLOAT_EQ(rig.game->OriginalSizes()[i].x, 300);
    }
}

TEST(PuzzleSetUp, NoSlicerInTheSceneIsReported) {
    slate::testing::SceneFixture f(nullScreen());
    Scene& s = f.emptyScene("Solvetheunsolved");
    s.createObject("Game")->addComponent<GameControl>();
    // The message comes from the component itself once frames run; nothing in the test calls the
    // set-up.
    f.steps(2);
    EXPECT_TRUE(f.logs.contains("ImageSlicer not found in the scene!"));
}

struct TapCase {
    const char* what;
    float start;
    std::vector<double> tapAt; // seconds after the first tap
    double checkAt;            // seconds after the first tap
    float expected;
    bool exact; // the routine has ended at checkAt
    // googletest finds this function by its name and uses it to print a case in failure messages,
    // in place of the raw bytes of the struct.
    friend void PrintTo(const TapCase& c, std::ostream* os) { *os << c.what; }
};

class PieceTaps : public ::testing::TestWithParam<TapCase> {};

TEST_P(PieceTaps, TurnAQuarterCounterClockwiseInHalfASecond) {
    const TapCase& c = GetParam();
    PuzzleRig rig;
    // Two wrong pieces, so the level is not won on the way.
    rig.allUprightBut(0, c.start);
    rig.game->SetPieceAngle(1, 90);
    int frame = 0;
    size_t next = 0;
    // Times become frames at 60 per second, and adding 0.5 rounds to the nearest: 0.1 s is frame 6
    // and 0.5 s is frame 30.
    int end = static_cast<int>(c.checkAt * 60 + 0.5);
    for (; frame <= end; ++frame) {
        // A tap comes before the step of its frame, so a tap at 0 gets the whole time up to
        // checkAt.
        while (next < c.tapAt.size() && static_cast<int>(c.tapAt[next] * 60 + 0.5) == frame) {
            rig.pieces[0]->gameObject().getComponent<ui::Button>()->click();
            ++next;
        }
        // The last round takes a tap but no step, so exactly end frames have run: at 10.0 / 60
        // that is 10 of the turn's 30, and 270 has become 300.
        if (frame < end) rig.f().step();
    }
    // Wrapped, so that a turn from 270 which ends at 360 reads as 0.
    float got = angleOf(rig.pieces[0]);
    if (c.exact)
        EXPECT_FLOAT_EQ(got, c.expected);
    else
        EXPECT_NEAR(got, c.expected, 0.01f);
    EXPECT_FALSE(GameControl::youWin);
}

// A tap adds 90 degrees: three taps take 90 over 180 and 270 to 360, read as 0. With two quick
// taps the second, at 0.1 s, moves the target from 180 to 270, and its half second is over at 0.6,
// before the check at 0.7. The names become part of the test names, so they must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PieceTaps,
    ::testing::Values(
        // 270 -> 0 goes through 300, 330: linear, no easing.
        TapCase{"from_270_a_third", 270, {0}, 10.0 / 60, 270 + 90 * (10.0f / 30), false},
        TapCase{"from_270_two_thirds", 270, {0}, 20.0 / 60, 270 + 90 * (20.0f / 30), false},
        TapCase{"from_270_done", 270, {0}, 0.5, 0, true},
        TapCase{"from_90_three_taps", 90, {0, 0.6, 1.2}, 1.8, 0, true},
        TapCase{"from_90_two_taps", 90, {0, 0.6}, 1.2, 270, true},
        // A second tap mid-turn: the target moves on by another quarter and the piece ends there.
        TapCase{"two_quick_taps", 90, {0, 0.1}, 0.7, 270, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(PuzzleWin, LastPieceUprightWinsOnceWithEverythingTheChildSees) {
    PuzzleRig rig;
    rig.game->nameVoiceFolder = "audio/voice/puzzle";
    // Built while this picture is the current one, since the slicer's name changes with the next
    // level.
    std::string voice = "audio/voice/puzzle/" + rig.slicer->GetCurrentImageName() + ".ogg";
    rig.allUprightBut(2, 270);
    rig.f().steps(2);
    EXPECT_FALSE(GameControl::youWin);
    rig.pieces[2]->gameObject().getComponent<ui::Button>()->click();
    // A turn takes 30 frames, so after 29 the piece is one step short of upright.
    rig.f().steps(29);
    EXPECT_FALSE(GameControl::youWin) << "every step before the last stops short of upright";
    rig.f().steps(2);
    ASSERT_TRUE(GameControl::youWin);
    EXPECT_TRUE(rig.win->activeSelf());
    EXPECT_EQ(rig.score->text, " 1");
    EXPECT_EQ(rig.name->text, rig.slicer->GetCurrentImageName());
    EXPECT_TRUE(rig.next->gameObject().activeSelf());
    // Removed effects and buttons leave at the end of a frame, so they are counted one step later.
    rig.f().step();
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(rig.pieces[i]->rectTransform()->size().x, 300) << i;
        EXPECT_EQ(rig.count<ui::UiEffect>(i), 0) << i;
        EXPECT_EQ(rig.count<ui::Button>(i), 0) << i;
    }
    GameObject* frame = rig.panel->transform().find(GameControl::kBorderName);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->activeSelf());
    EXPECT_NE(frame->getComponent<ui::RoundedRect>(), nullptr);
    // Half a second more in the won state: the score and the win sound must not be counted again
    // in later frames.
    rig.f().steps(30);
    EXPECT_EQ(rig.score->text, " 1");
    EXPECT_EQ(rig.audio().requestCount("audio/sfx/level_won.ogg"), 1);
    EXPECT_EQ(rig.audio().requestCount(voice), 0) << "the name follows the win sound";
    rig.f().steps(60);
    EXPECT_EQ(rig.audio().requestCount(voice), 1);

    // Taps after the win change nothing.
    auto before = rig.game->CurrentRotations();
    // The buttons went with the win, so the handler is called directly. The 40 frames that follow
    // are more than a full turn would need.
    rig.game->OnPieceClick(0);
    rig.f().steps(40);
    EXPECT_EQ(rig.game->CurrentRotations(), before);
    EXPECT_FLOAT_EQ(angleOf(rig.pieces[0]), 0);

    // The next level hides the frame; its win shows the same one again.
    rig.next->click();
    rig.f().step();
    EXPECT_FALSE(frame->activeSelf());
    EXPECT_FALSE(GameControl::youWin);
    EXPECT_EQ(rig.name->text, "");
    // No piece has the index -1, so all are upright and the level is won without a tap.
    rig.allUprightBut(-1, 0);
    rig.f().steps(2);
    ASSERT_TRUE(GameControl::youWin);
    EXPECT_EQ(rig.score->text, " 2");
    // find() would return one frame even if there were two, so the children are counted by name.
    int frames = 0;
    for (auto* child : rig.panel->transform().children())
        if (child->name() == GameControl::kBorderName) ++frames;
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(frame->activeSelf());

    // Moving on before the name is said keeps it unsaid.
    std::string second = "audio/voice/puzzle/" + rig.slicer->GetCurrentImageName() + ".ogg";
    rig.next->click();
    rig.f().steps(120);
    // If the same picture happened to come twice, its voice was already asked for once at the
    // first win; otherwise the count must stay 0. The 120 frames are longer than the first name
    // took to be asked for.
    EXPECT_EQ(rig.audio().requestCount(second), second == voice ? 1 : 0);
    EXPECT_EQ(rig.audio().requestCount("audio/sfx/level_won.ogg"), 2);
}

TEST(PuzzleWin, TapsPlayThroughTheFiveWideLevelsIntoTheSquareOnes) {
    PuzzleRig rig;
    std::set<std::string> seen;
    for (int level = 1; level <= 8; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(rig.presentPieces(), level <= 5 ? 6 : 9);
        EXPECT_EQ(rig.slicer->IsThreeByThreeGrid(), level > 5);
        seen.insert(rig.slicer->CurrentImagePath());
        for (int i = 0; i < rig.presentPieces(); ++i) {
            // Quarter turns still missing to 360: a piece at 90 needs 270 / 90 = 3 taps and one at
            // 270 needs 1. The % 4 makes an upright piece 0 taps and not 4.
            int taps =
                static_cast<int>(GameControl::Wrap360(360.f - rig.game->CurrentRotations()[i]) / 90.f) % 4;
            for (int t = 0; t < taps; ++t)
                rig.pieces[i]->gameObject().getComponent<ui::Button>()->click();
        }
        // All taps fall into one frame and each moves the target on by a quarter, so a single
        // half-second turn finishes every piece, with 0.1 s to spare.
        rig.f().seconds(0.6);
        ASSERT_TRUE(GameControl::youWin);
        EXPECT_EQ(rig.score->text, " " + std::to_string(level));
        ASSERT_TRUE(rig.next->gameObject().activeSelf());
        rig.next->click();
        rig.f().step();
    }
    // A set keeps equal paths once, so 8 means that no picture came twice in eight levels.
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(rig.f().logs.countLevel(log::Level::Error), 0);
}

TEST(PuzzleWin, ASlicerWithoutARectangleIsReportedAndTheWinStillCounts) {
    PuzzleRig rig;
    // Only the component is destroyed and the panel object stays, so the win still finds a slicer
    // but no rectangle to frame. The step after it lets the removal take effect.
    rig.slicer->gameObject().scene().destroy(rig.panel->getComponent<ui::RectTransform>());
    rig.f().step();
    rig.allUprightBut(-1, 0);
    rig.f().steps(2);
    EXPECT_TRUE(GameControl::youWin);
    EXPECT_EQ(rig.score->text, " 1");
    EXPECT_TRUE(rig.f().logs.contains(
        "ImageSlicer must be a UI element (with a RectTransform) to frame the solved picture!"));
}

// ---------------------------------------------------------------------------- tap to rotate

struct Spinner {
    slate::testing::SceneFixture f{nullScreen()};
    TouchRotate* rotate = nullptr;
    explicit Spinner(float angle) {
        Scene& s = f.emptyScene("Spin");
        GameObject* o = s.createObject("Element");
        o->addComponent<ui::RectTransform>();
        o->transform().setRotation(angle);
        rotate = o->addComponent<TouchRotate>();
        // One frame for the component to start, after its rotation has been set.
        f.step();
    }
    void tap() {
        ui::PointerEventData e;
        // Goes straight to the handler, past the group's interactable flag, so a tap ignored while
        // turning is refused by the component itself.
        rotate->onPointerClick(e);
    }
    float angle() const { return rotate->transform().rotation(); }
};

TEST(TouchRotate, QuarterTurnInAShortMomentIgnoringTapsMeanwhile) {
    // youWin is static and outlives the puzzle that set it. Left true by an earlier test, it would
    // make the element ignore every tap.
    GameControl::youWin = false;
    Spinner s(0);
    ASSERT_NE(s.rotate->Group(), nullptr);
    EXPECT_TRUE(s.rotate->Group()->interactable);
    s.tap();
    EXPECT_TRUE(s.rotate->IsRotating());
    EXPECT_FALSE(s.rotate->Group()->interactable);
    s.f.steps(4);
    s.tap(); // ignored: still turning
    // 4 + 6 = 10 frames finish the turn. Had the second tap counted, the angle would go on past
    // 90.
    s.f.steps(6);
    EXPECT_FLOAT_EQ(s.angle(), 90);
    EXPECT_FALSE(s.rotate->IsRotating());
    EXPECT_TRUE(s.rotate->Group()->interactable);
}

TEST(TouchRotate, TargetIsRoundedToAWholeDegreeAndNotWrapped) {
    GameControl::youWin = false;
    // The sum with 90 is rounded, and halves go to the even number: 89.6 gives 179.6 and so 180,
    // 0.5 gives 90.5 and so 90, 1.5 gives 91.5 and so 92. 270 ends at 360 because the angle is
    // read here without Wrap360.
    for (auto [start, end] : {std::pair{89.6f, 180.f}, {270.f, 360.f}, {0.5f, 90.f}, {1.5f, 92.f}}) {
        Spinner s(start);
        s.tap();
        s.f.steps(12);
        EXPECT_FLOAT_EQ(s.angle(), end) << start;
    }
}

TEST(TouchRotate, TapsAfterThePuzzleIsWonDoNothing) {
    Spinner s(0);
    GameControl::youWin = true;
    s.tap();
    s.f.steps(12);
    EXPECT_FLOAT_EQ(s.angle(), 0);
    EXPECT_FALSE(s.rotate->IsRotating());
    // Put back for the tests that run after this one in the same process.
    GameControl::youWin = false;
}

} // namespace
