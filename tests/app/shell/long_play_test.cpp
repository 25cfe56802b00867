// Each activity's screen played for minutes of its own time by a seeded child tapping and
// dragging, headless at a phone's size: what the painter keeps stays inside its budgets for as
// long as the game goes on (resized and tinted copies past their budget only while one frame
// draws them all, rendered texts within theirs), and opening the screen again holds what its
// first opening held. Counts from the engine, not the machine's memory.
#include "engine/render/painter_sdl.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/shipped_content.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using slate::render::SdlPainter;
using slate::testing::SceneFixture;
using slate::testing::sceneTestName;

// Taps and drags in the middle of the screen with pauses, as bench/measure.py plays them.
std::string childPlaying(uint64_t seed, int frames, int w, int h) {
    std::mt19937_64 rnd(seed);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    auto x = [&] { return std::to_string(in(w / 10, w - w / 10)); };
    auto y = [&] { return std::to_string(in(h / 5, h - h / 5)); };
    std::string s;
    for (int t = 0; t < frames;) {
        if (in(0, 9) < 3) {
            s += "drag " + x() + " " + y() + " " + x() + " " + y() + " 20\n";
            t += 22;
        } else {
            s += "tap " + x() + " " + y() + "\n";
            t += 2;
        }
        const int pause = in(10, 50);
        s += "wait " + std::to_string(pause) + "\n";
        t += pause;
    }
    return s;
}

constexpr double kMiB = 1 << 20;

class LongPlay : public ::testing::TestWithParam<std::string> {};

TEST_P(LongPlay, ThePaintersCachesStayInsideTheirBudgets) {
    SceneFixture f;
    ASSERT_TRUE(f.load(GetParam()));
    f.steps(2);
    auto* painter = dynamic_cast<SdlPainter*>(&f.renderer()->painter());
    ASSERT_NE(painter, nullptr);
    const size_t opened = painter->cachedBytes();

    size_t worstCopies = 0, worstTexts = 0;
    int frame = 0;
    bool overBudget = false;
    auto check = [&] {
        ++frame;
        const size_t copies = painter->cachedResizedBytes(), texts = painter->cachedTextBytes();
        worstCopies = std::max(worstCopies, copies);
        worstTexts = std::max(worstTexts, texts);
        if (overBudget) return;
        // Past the budget only while the frame itself draws every copy kept.
        if (copies > painter->resizedBudget() && copies > painter->resizedBytesInUse()) {
            overBudget = true;
            ADD_FAILURE() << "frame " << frame << ": " << copies / kMiB << " MiB of copies, "
                          << painter->resizedBytesInUse() / kMiB << " MiB of them drawn";
        }
        // A text just made stays whatever its size; the rest keep to the budget.
        if (texts > SdlPainter::kTextCacheBytes + (8u << 20)) {
            overBudget = true;
            ADD_FAILURE() << "frame " << frame << ": " << texts / kMiB << " MiB of texts";
        }
    };
    // A minute of play in four rounds, each from its own seed.
    for (uint64_t round = 1; round <= 4; ++round) {
        ASSERT_EQ(f.play(childPlaying(round, 900, f.width(), f.height()), 2000, check), "");
        // A button of the game may have led elsewhere: the child comes back to it.
        if (f.engine().activeScene()->name() != GetParam()) {
            ASSERT_TRUE(f.load(GetParam()));
        }
    }
    EXPECT_FALSE(overBudget);

    // The screen opened again lets go of what the game drew and holds what it held at first.
    ASSERT_TRUE(f.load(GetParam()));
    f.steps(2);
    const size_t again = painter->cachedBytes();
    EXPECT_LE(again, opened + (2u << 20))
        << "opened " << opened / kMiB << " MiB, again " << again / kMiB << " MiB; worst copies "
        << worstCopies / kMiB << " MiB, texts " << worstTexts / kMiB << " MiB";
    std::printf("%s: opened %.1f MiB, again %.1f MiB, worst copies %.1f MiB, texts %.1f MiB\n",
                GetParam().c_str(), opened / kMiB, again / kMiB, worstCopies / kMiB, worstTexts / kMiB);
}

// The screen of each activity a child plays.
INSTANTIATE_TEST_SUITE_P(Activities, LongPlay,
                         ::testing::Values("Alphabet Tracing MainGame", "EnglishQuiz", "RhymesQuiz",
                                           "CrackThePuzzle", "Solvetheunsolved", "MatchJumble",
                                           "NurseryDilemma", "ClassDilemma", "NurseryAR"),
                         sceneTestName);

} // namespace
