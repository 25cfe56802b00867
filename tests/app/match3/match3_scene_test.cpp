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
    // Each panel says what it shows and which button to tap, for a child who cannot read it.
    auto& audio = Audio::of(g.f.engine());
    g.f.seconds(1.0);
    EXPECT_EQ(audio.requestCount("audio/voice/panels/en/match_three_continue.ogg"), 1);
    tapObject(g.f, g.scene->find("Canvas/ContinuePanel/Card/Buttons/DoneButton"));
    g.f.steps(2);
    EXPECT_FALSE(panel->activeSelf());
    ASSERT_TRUE(end->activeSelf());
    g.f.seconds(1.0);
    EXPECT_EQ(audio.requestCount("audio/voice/panels/en/match_three_end.ogg"), 1);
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

// Turning the screen while two pictures slide or a line shrinks and grows again: when the
// board settles every cell shows its own picture, whole, at its cell's place on the new
// screen; while the pictures slide they stay on the board.
TEST(MatchJumbleScene, TurningTheScreenMidAnimationLeavesEveryPictureInItsCell) {
    enum class Phase { Slide, Shrink, Grow };
    struct Case {
        Phase phase;
        Screen from, to;
    };
    const Screen portrait{1080, 1920, "portrait"}, landscape{1920, 1080, "landscape"};
    for (const Case& c : {Case{Phase::Slide, portrait, landscape}, Case{Phase::Slide, landscape, portrait},
                          Case{Phase::Shrink, portrait, landscape}, Case{Phase::Grow, landscape, portrait}}) {
        SCOPED_TRACE(std::string(c.phase == Phase::Slide    ? "slide"
                                 : c.phase == Phase::Shrink ? "shrink"
                                                            : "grow") +
                     " " + c.from.name + " -> " + c.to.name);
        Game g(c.from, 9);
        ASSERT_NE(g.board, nullptr);
        auto move = TileDataMatrixUtility::FindBestMove(g.board->Matrix());
        ASSERT_TRUE(move.has_value());
        Tile* first = g.board->GetTile(move->X1, move->Y1);
        Tile* second = g.board->GetTile(move->X2, move->Y2);
        ASSERT_TRUE(g.playBestMove());
        const float d = g.board->tweenDuration;
        if (c.phase == Phase::Slide) {
            g.f.seconds(d * 0.4);
            ASSERT_TRUE(g.board->IsSwapping());
        } else {
            for (int i = 0; i < 200 && !g.board->IsMatching(); ++i)
                g.f.step();
            ASSERT_TRUE(g.board->IsMatching());
            g.f.seconds(c.phase == Phase::Shrink ? d * 0.5 : d * 1.5);
        }
        g.f.renderer()->handleResize(c.to.width, c.to.height);
        if (c.phase == Phase::Slide) {
            g.f.steps(2);
            Rect frame =
                g.scene->find("Canvas/Field/BoardFrame")->getComponent<ui::RectTransform>()->worldRect();
            for (Tile* t : {first, second}) {
                Rect r = t->icon->getComponent<ui::RectTransform>()->worldRect();
                Rect cell = t->getComponent<ui::RectTransform>()->worldRect();
                EXPECT_GE(r.x, frame.x - 0.3f * cell.w);
                EXPECT_LE(r.x + r.w, frame.x + frame.w + 0.3f * cell.w);
                EXPECT_GE(r.y, frame.y - 0.3f * cell.h);
                EXPECT_LE(r.y + r.h, frame.y + frame.h + 0.3f * cell.h);
                EXPECT_NEAR(r.w, 0.86f * cell.w, 0.2f * cell.w) << "a sliding picture keeps the cells' size";
            }
            std::string file = slate::testing::screenshotFile(std::string("MatchJumble_turned_mid_slide_") +
                                                              c.to.name + ".png");
            EXPECT_TRUE(g.f.screenshot(file)) << file;
        }
        g.settle();
        g.f.steps(3);
        ASSERT_FALSE(g.board->IsBusy());
        for (int y = 0; y < g.board->Height(); ++y)
            for (int x = 0; x < g.board->Width(); ++x) {
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
                Tile* tile = g.board->GetTile(x, y);
                ASSERT_TRUE(tile->icon);
                GameObject& icon = tile->icon->gameObject();
                EXPECT_TRUE(icon.activeInHierarchy());
                EXPECT_EQ(icon.transform().parent(), &tile->gameObject());
                EXPECT_EQ(icon.transform().localScale(), (Vec3{1, 1, 1}));
                ASSERT_NE(tile->Type(), nullptr);
                EXPECT_EQ(tile->icon->sprite, tile->Type()->sprite);
                Rect cell = tile->getComponent<ui::RectTransform>()->worldRect();
                Rect r = icon.getComponent<ui::RectTransform>()->worldRect();
                EXPECT_NEAR(r.x + r.w / 2, cell.x + cell.w / 2, 1.0f);
                EXPECT_NEAR(r.y + r.h / 2, cell.y + cell.h / 2, 1.0f);
                EXPECT_NEAR(r.w, 0.86f * cell.w, 1.0f);
                EXPECT_NEAR(r.h, 0.86f * cell.h, 1.0f);
                EXPECT_GE(cell.x, 0);
                EXPECT_LE(cell.x + cell.w, float(c.to.width));
                EXPECT_LE(cell.y + cell.h, float(c.to.height));
            }
    }
}

// A tall phone (1080 x 2400) is as wide as the 6-inch one but shows fewer screen pixels to each
// reference pixel: the tiles still take 12 mm and stand 2 mm apart (400 dpi), upright and sideways,
// because the gaps shrink with the board instead of keeping their reference pixels.
TEST(MatchJumbleScene, ATallPhonesTilesKeepTheirMillimetres) {
    constexpr float kMm = 400 / 25.4f;
    for (const Screen& s : {Screen{1080, 2400, "tall portrait"}, Screen{2400, 1080, "tall landscape"}}) {
        SCOPED_TRACE(s.name);
        Game g(s, 3);
        ASSERT_NE(g.board, nullptr);
        auto rect = [&](int x, int y) {
            return g.tileObject(x, y)->getComponent<ui::RectTransform>()->worldRect();
        };
        for (int y = 0; y < g.board->Height(); ++y)
            for (int x = 0; x < g.board->Width(); ++x) {
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
                Rect r = rect(x, y);
                EXPECT_GE(std::min(r.w, r.h), 12 * kMm - 0.5f);
                if (x > 0) {
                    Rect left = rect(x - 1, y);
                    EXPECT_GE(r.x - (left.x + left.w), 2 * kMm - 0.5f);
                }
                if (y > 0) {
                    Rect above = rect(x, y - 1); // rows run down the screen, y up
                    EXPECT_GE(above.y - (r.y + r.h), 2 * kMm - 0.5f);
                }
            }
    }
}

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
