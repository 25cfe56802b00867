// End to end: the shipped "MatchJumble" scene played by scripted taps on the tiles, board after
// board, in a phone held upright and a tablet held sideways; and what the child sees (the
// screenshots are kept in <build>/screenshots/ for people to look at).
#include "match3/Board.h"

#include "support/shipped_content.h"

#include "engine/audio/audio.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace slate;
using namespace MatchThreeEngine;

struct Screen {
    int width, height;
    const char* name;
};

// Taps the middle of a UI object as a finger would.
void tapObject(slate::testing::SceneFixture& f, GameObject* obj) {
    ASSERT_NE(obj, nullptr);
    auto* rt = obj->getComponent<ui::RectTransform>();
    ASSERT_NE(rt, nullptr);
    Rect r = rt->worldRect(); // pixels, origin bottom-left
    f.tap(r.x + r.w / 2, static_cast<float>(f.height()) - (r.y + r.h / 2));
}

struct Game {
    slate::testing::SceneFixture f;
    Board* board = nullptr;
    Scene* scene = nullptr;

    explicit Game(const Screen& s, uint64_t seed)
        : f([&] {
              slate::testing::FixtureOptions o;
              o.width = s.width;
              o.height = s.height;
              o.seed = seed;
              return o;
          }()) {
        if (!f.load("MatchJumble")) return;
        f.seconds(1.0); // the opening transition slides away
        board = f.engine().findObjectOfType<Board>();
        scene = &f.scene();
    }
    GameObject* tileObject(int x, int y) { return &board->GetTile(x, y)->gameObject(); }
    // Plays the best move by tapping its two tiles; false when the board has none.
    bool playBestMove() {
        auto move = TileDataMatrixUtility::FindBestMove(board->Matrix());
        if (!move) return false;
        tapObject(f, tileObject(move->X1, move->Y1));
        tapObject(f, tileObject(move->X2, move->Y2));
        return true;
    }
    // Plays the best move, or on a board without one a swap that makes no line, after which
    // the board deals afresh; then waits for the board to settle.
    void playOrReshuffle() {
        if (!playBestMove()) {
            tapObject(f, tileObject(0, 0));
            tapObject(f, tileObject(1, 0));
        }
        settle();
    }
    void settle() {
        for (int i = 0; i < 1200 && (board->IsBusy() || !board->Selection().empty()); ++i)
            f.step();
    }
    bool locked() { return board->IsSwapping() && board->IsMatching(); }
};

class MatchScene : public ::testing::TestWithParam<Screen> {};

TEST_P(MatchScene, TheLastTappedTileKeepsNoGreyTint) {
    Game g(GetParam(), 17);
    ASSERT_NE(g.board, nullptr);
    ASSERT_TRUE(g.playBestMove());
    g.settle();
    g.f.seconds(0.5);
    for (int y = 0; y < g.board->Height(); ++y)
        for (int x = 0; x < g.board->Width(); ++x) {
            auto* button = g.tileObject(x, y)->getComponent<ui::Button>();
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->currentTint(), (Color{1, 1, 1, 1})) << x << "," << y;
        }
}

TEST_P(MatchScene, TapsScoreLinesUpToTheContinuePanelAndTheNextBoardScoresFromZero) {
    Game g(GetParam(), 17);
    ASSERT_NE(g.board, nullptr);
    auto* score = g.scene->find("Canvas/ScoreBadge/Text")->getComponent<ui::Label>();
    GameObject* panel = g.scene->find("Canvas/ContinuePanel");
    EXPECT_EQ(score->text, "0");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(TileDataMatrixUtility::FindBestMatch(g.board->Matrix()).has_value())
        << "no ready-made lines";

    // Tiles are big enough for small fingers and sit on screen.
    for (int y = 0; y < g.board->Height(); ++y)
        for (int x = 0; x < g.board->Width(); ++x) {
            Rect r = g.tileObject(x, y)->getComponent<ui::RectTransform>()->worldRect();
            EXPECT_GE(r.w, 100);
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x + r.w, g.f.width());
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.y + r.h, g.f.height());
        }

    int moves = 0;
    while (!g.locked() && moves < 60) {
        g.playOrReshuffle();
        ++moves;
        if (!g.locked()) {
            EXPECT_EQ(score->text, std::to_string(g.board->Score()));
        }
    }
    ASSERT_TRUE(g.locked()) << "score " << g.board->Score();
    EXPECT_GE(g.board->Score(), g.board->scoreThreshold);
    EXPECT_TRUE(panel->activeSelf());
    tapObject(g.f, g.tileObject(3, 3));
    EXPECT_TRUE(g.board->Selection().empty()) << "the locked board ignores taps";
    tapObject(g.f, g.scene->find("Canvas/ContinuePanel/Card/Buttons/ContinueButton"));
    g.f.steps(2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(g.board->Score(), 0);
    EXPECT_EQ(score->text, "0");
    EXPECT_FALSE(g.board->IsBusy());
    // The fresh board plays on from zero.
    g.f.steps(30);
    for (int i = 0; i < 10 && g.board->Score() == 0; ++i) {
        g.playOrReshuffle();
    }
    EXPECT_GT(g.board->Score(), 0);
    EXPECT_LT(g.board->Score(), g.board->scoreThreshold);
    EXPECT_EQ(score->text, std::to_string(g.board->Score()));
    EXPECT_TRUE(g.f.logs.containsSubstring("Matched "));
    auto& audio = Audio::of(g.f.engine());
    int sounds = 0;
    for (auto& r : audio.requests())
        if (r.clip.rfind("audio/match3/", 0) == 0) {
            EXPECT_TRUE(r.found) << r.clip;
            ++sounds;
        }
    EXPECT_GT(sounds, 4);
    EXPECT_EQ(g.f.logs.countLevel(log::Level::Error), 0);
    EXPECT_EQ(g.f.logs.countLevel(log::Level::Warning), 0);
}

TEST_P(MatchScene, TheEndScreenPlaysAgainOrGoesBack) {
    Game g(GetParam(), 5);
    ASSERT_NE(g.board, nullptr);
    GameObject* panel = g.scene->find("Canvas/ContinuePanel");
    GameObject* end = g.scene->find("Canvas/EndScreen");
    g.board->SetScore(g.board->scoreThreshold - 1);
    while (!g.locked() && g.playBestMove())
        g.settle();
    ASSERT_TRUE(panel->activeSelf());
    tapObject(g.f, g.scene->find("Canvas/ContinuePanel/Card/Buttons/DoneButton"));
    g.f.steps(2);
    EXPECT_FALSE(panel->activeSelf());
    ASSERT_TRUE(end->activeSelf());
    tapObject(g.f, g.scene->find("Canvas/EndScreen/Card/Buttons/PlayAgainButton"));
    g.f.steps(2);
    EXPECT_FALSE(end->activeSelf());
    EXPECT_EQ(g.board->Score(), 0);
    ASSERT_TRUE(g.playBestMove());
    EXPECT_TRUE(g.board->IsBusy()) << "the new board takes taps";
    EXPECT_EQ(g.f.logs.countLevel(log::Level::Error), 0);
}

TEST_P(MatchScene, Screenshots) {
    const Screen& s = GetParam();
    Game g(s, 3);
    ASSERT_NE(g.board, nullptr);
    auto shot = [&](const std::string& what) {
        std::string file = slate::testing::screenshotFile("MatchJumble_" + what + "_" + s.name + ".png");
        EXPECT_TRUE(g.f.screenshot(file)) << file;
    };
    auto move = TileDataMatrixUtility::FindBestMove(g.board->Matrix());
    ASSERT_TRUE(move.has_value());
    // In play: the first pick glows.
    tapObject(g.f, g.tileObject(move->X1, move->Y1));
    g.f.steps(2);
    shot("play");
    // Mid-clear: the line is shrinking away.
    tapObject(g.f, g.tileObject(move->X2, move->Y2));
    for (int i = 0; i < 200 && !g.board->IsMatching(); ++i)
        g.f.step();
    g.f.seconds(g.board->tweenDuration * 0.85); // the shrink pulls back first, then goes
    shot("clearing");
    g.settle();
    // The continue panel.
    g.board->SetScore(g.board->scoreThreshold - 1);
    while (!g.locked() && g.playBestMove())
        g.settle();
    ASSERT_TRUE(g.locked());
    g.f.steps(2);
    shot("continue");
}

INSTANTIATE_TEST_SUITE_P(Screens, MatchScene,
                         ::testing::Values(Screen{1080, 1920, "portrait"}, Screen{1920, 1080, "landscape"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The child's keyboard: Space plays the board's best move and stays; only the developers'
// keys also take it on to the next scene of the list.
TEST(MatchJumbleScene, SpacePlaysTheBestMoveAndLeavesOnlyWithTheDevelopersKeys) {
    for (bool devKeys : {false, true}) {
        SCOPED_TRACE(devKeys ? "--dev-keys" : "no --dev-keys");
        slate::testing::FixtureOptions o = slate::testing::nullRender();
        o.devKeys = devKeys;
        slate::testing::SceneFixture f(o);
        ASSERT_TRUE(f.load("MatchJumble"));
        f.steps(30);
        f.play("key space\nwait 120");
        if (devKeys) {
            EXPECT_NE(f.engine().activeSceneName(), "MatchJumble");
        } else {
            EXPECT_EQ(f.engine().activeSceneName(), "MatchJumble");
            EXPECT_TRUE(f.logs.containsSubstring("Matched ")) << "the best move was played";
        }
    }
}

} // namespace
