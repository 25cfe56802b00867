// End to end: the shipped puzzle scene, its first picture turned upright by taps on the pieces
// where a finger would land, the win shown, and the next-level arrow opening level 2. The
// screenshots of play, hint and win are kept in <build>/screenshots/ for people to look at.
#include "puzzle/GameControl.h"
#include "puzzle/ImageSlicer.h"
#include "ui_tap.h"

#include "support/shipped_content.h"

#include "engine/audio/audio.h"
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace slate;

struct Screen {
    int width, height;
    const char* name;
    friend void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }
};
class PuzzleScene : public ::testing::TestWithParam<Screen> {};

int tapsToUpright(float angle) {
    return static_cast<int>(std::lround(GameControl::Wrap360(360.f - angle) / 90.f)) % 4;
}

TEST_P(PuzzleScene, TappingEveryPieceUprightWinsAndTheArrowOpensLevelTwo) {
    const Screen& sc = GetParam();
    auto screen = slate::testing::openScreen("Solvetheunsolved", sc.width, sc.height, 12, 0.8);
    ASSERT_TRUE(screen);
    slate::testing::SceneFixture& f = *screen;
    auto* gc = f.engine().findObjectOfType<GameControl>();
    auto* slicer = f.engine().findObjectOfType<ImageSlicer>();
    ASSERT_NE(gc, nullptr);
    ASSERT_NE(slicer, nullptr);
    Scene& s = f.scene();
    auto* score = s.find("Canvas/ScoreBadge/Text")->getComponent<ui::Label>();
    auto* name = s.find("Canvas/WinText/Name")->getComponent<ui::Label>();
    GameObject* win = s.find("Canvas/WinText");
    GameObject* next = s.find("Canvas/BottomBar/NextLevelButton");
    GameObject* hint = s.find("Canvas/HintWindow");
    EXPECT_EQ(score->text, " 0");
    EXPECT_EQ(slicer->CurrentLevelIndex(), 0);
    EXPECT_FALSE(win->activeSelf());
    EXPECT_FALSE(next->activeSelf());

    auto shot = [&](const std::string& what) {
        std::string file = slate::testing::screenshotFile("puzzle_" + what + "_" + sc.name + ".png");
        EXPECT_TRUE(f.screenshot(file)) << file;
    };

    // Every piece stands turned away; pieces 6-8 are not part of a 2 x 3 level.
    int present = 0;
    for (int i = 0; i < 9; ++i) {
        if (!gc->Piece(i)) continue;
        ++present;
        EXPECT_NE(tapsToUpright(gc->Piece(i)->transform().localRotation()), 0) << "piece " << i;
    }
    EXPECT_EQ(present, 6);
    // The board fits the screen, big enough for small fingers, clear of the two buttons.
    auto rectOf = [&](const char* path) {
        return s.find(path)->getComponent<ui::RectTransform>()->worldRect();
    };
    auto overlaps = [](Rect a, Rect b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    Rect hintButton = rectOf("Canvas/BottomBar/HintButton");
    for (int i = 0; i < 6; ++i) {
        Rect r = gc->Piece(i)->worldRect();
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, f.width());
        EXPECT_LE(r.y + r.h, f.height());
        EXPECT_GE(r.w, 180) << "piece " << i;
        EXPECT_FALSE(overlaps(r, hintButton)) << "piece " << i;
    }
    shot("play");

    // The hint shows the whole picture; its close control puts the board back within reach.
    ASSERT_TRUE(quiztest::tapObject(f, s.find("Canvas/BottomBar/HintButton")));
    f.steps(3);
    ASSERT_TRUE(hint->activeSelf());
    EXPECT_EQ(s.find("Canvas/HintWindow/Card/Area/Picture")->getComponent<ui::Image>()->sprite,
              slicer->CurrentImagePath());
    {
        // The whole picture as big as its area allows, in the window's place for this screen.
        Rect pic =
            s.find("Canvas/HintWindow/Card/Area/Picture")->getComponent<ui::RectTransform>()->worldRect();
        Rect area = s.find("Canvas/HintWindow/Card/Area")->getComponent<ui::RectTransform>()->worldRect();
        EXPECT_TRUE(std::fabs(pic.w - area.w) < 1 || std::fabs(pic.h - area.h) < 1)
            << pic.w << "x" << pic.h << " in " << area.w << "x" << area.h;
        EXPECT_LE(pic.w, area.w + 1);
        EXPECT_LE(pic.h, area.h + 1);
    }
    shot("hint");
    ASSERT_TRUE(quiztest::tapObject(f, s.find("Canvas/HintWindow/Card/CloseButton")));
    f.steps(3);
    EXPECT_FALSE(hint->activeSelf());

    for (int i = 0; i < 9; ++i) {
        auto* piece = gc->Piece(i);
        if (!piece) continue;
        // Quick taps add up: each one moves the piece's target on by a quarter turn.
        for (int t = tapsToUpright(piece->transform().localRotation()); t > 0; --t)
            ASSERT_TRUE(quiztest::tapObject(f, &piece->gameObject()));
    }
    f.seconds(0.6);
    EXPECT_TRUE(win->activeSelf());
    EXPECT_TRUE(next->activeSelf());
    Rect board = rectOf("Canvas/BoardArea/Pieces");
    // The picture takes most of the screen: the width of a phone, the height of a tablet.
    if (sc.width < sc.height)
        EXPECT_GE(board.w, 0.9f * f.width());
    else
        EXPECT_GE(board.h, 0.7f * f.height());
    EXPECT_FALSE(overlaps(board, rectOf("Canvas/BottomBar/NextLevelButton")));
    EXPECT_FALSE(overlaps(board, rectOf("Canvas/WinText")));
    EXPECT_EQ(score->text, " 1");
    EXPECT_EQ(name->text, slicer->GetCurrentImageName());
    EXPECT_FALSE(name->text.empty());
    GameObject* frame = s.find(std::string("Canvas/BoardArea/Pieces/") + GameControl::kBorderName);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->activeSelf());
    f.seconds(0.5);
    shot("won");
    // Turned, the pieces stood a finger's margin apart; won, they close up into the whole picture.
    auto gapAfter = [&](int left) {
        return gc->Piece(left + 1)->worldRect().x -
               (gc->Piece(left)->worldRect().x + gc->Piece(left)->worldRect().w);
    };
    EXPECT_NEAR(gapAfter(0), 0, 1);
    EXPECT_NEAR(gapAfter(4), 0, 1);
    EXPECT_EQ(Audio::of(f.engine()).requestCount("audio/sfx/level_won.ogg"), 1);
    f.seconds(0.8);
    EXPECT_EQ(Audio::of(f.engine()).requestCount("audio/voice/puzzle/" + name->text + ".ogg"), 1);
    // Then the banner says where to go on, after the name has been said.
    f.seconds(1.5);
    {
        auto& audio = Audio::of(f.engine());
        const std::string nameClip = "audio/voice/puzzle/" + name->text + ".ogg";
        const std::string line = "audio/voice/panels/en/puzzle_won.ogg";
        ASSERT_EQ(audio.requestCount(line), 1);
        long long nameFrame = -1, lineFrame = -1;
        for (auto& r : audio.requests()) {
            if (r.clip == nameClip) nameFrame = r.frame;
            if (r.clip == line) {
                lineFrame = r.frame;
                EXPECT_TRUE(r.found);
            }
        }
        auto nameLength = audio.clipLength(AudioClip(nameClip));
        ASSERT_TRUE(nameLength.has_value());
        EXPECT_GE(double(lineFrame - nameFrame) / 60.0, *nameLength) << "the line talked over the name";
    }

    ASSERT_TRUE(quiztest::tapObject(f, next));
    f.steps(3);
    EXPECT_EQ(slicer->CurrentLevelIndex(), 1);
    EXPECT_FALSE(win->activeSelf());
    EXPECT_FALSE(next->activeSelf());
    EXPECT_FALSE(frame->activeSelf());
    EXPECT_EQ(name->text, "");
    EXPECT_EQ(score->text, " 1");
    EXPECT_GE(gapAfter(0), 32) << "a new level's pieces stand 2 mm apart at once";
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(gc->Piece(i), nullptr);
        EXPECT_NE(tapsToUpright(gc->Piece(i)->transform().localRotation()), 0);
    }
    // Levels 3-5 skipped through the game itself: level 6 is the first 3 x 3 one.
    for (int level = 3; level <= 6; ++level)
        gc->OnNextLevel();
    f.steps(3);
    EXPECT_TRUE(slicer->IsThreeByThreeGrid());
    for (int i = 0; i < 9; ++i)
        EXPECT_NE(gc->Piece(i), nullptr) << i;
    shot("play3x3");
    EXPECT_TRUE(f.logs.contains("Next level button clicked!"));
    EXPECT_EQ(f.logs.countLevel(log::Level::Error), 0);
    EXPECT_EQ(f.logs.countLevel(log::Level::Warning), 0);
}

TEST(PuzzleScreen, TheHintFitsItsCardAgainWhenTheScreenTurnsAndTheButtonsReachTheGame) {
    auto screen = slate::testing::openScreen("Solvetheunsolved", 1920, 1080, 12, 0.8);
    ASSERT_TRUE(screen);
    slate::testing::SceneFixture& f = *screen;
    Scene& s = f.scene();
    ASSERT_TRUE(quiztest::tapObject(f, s.find("Canvas/BottomBar/HintButton")));
    f.steps(3);
    EXPECT_TRUE(f.logs.contains("Hint requested!"));
    ASSERT_TRUE(s.find("Canvas/HintWindow")->activeSelf());
    auto fits = [&] {
        Rect pic =
            s.find("Canvas/HintWindow/Card/Area/Picture")->getComponent<ui::RectTransform>()->worldRect();
        Rect area = s.find("Canvas/HintWindow/Card/Area")->getComponent<ui::RectTransform>()->worldRect();
        EXPECT_LE(pic.w, area.w + 1) << pic.w << "x" << pic.h << " in " << area.w << "x" << area.h;
        EXPECT_LE(pic.h, area.h + 1) << pic.w << "x" << pic.h << " in " << area.w << "x" << area.h;
        EXPECT_TRUE(std::fabs(pic.w - area.w) < 1 || std::fabs(pic.h - area.h) < 1)
            << "not as big as it can be";
        EXPECT_LE(pic.x + pic.w, float(f.width()));
    };
    fits();
    std::string before = slate::testing::screenshotFile("puzzle_hint_opened_landscape.png");
    EXPECT_TRUE(f.screenshot(before));
    f.renderer()->handleResize(1080, 1920);
    f.steps(3);
    {
        SCOPED_TRACE("turned to portrait");
        fits();
    }
    std::string after = slate::testing::screenshotFile("puzzle_hint_turned_portrait.png");
    EXPECT_TRUE(f.screenshot(after));
    ASSERT_TRUE(quiztest::tapObject(f, s.find("Canvas/HintWindow/Card/CloseButton")));
    f.steps(2);
    ASSERT_TRUE(quiztest::tapObject(f, s.find("Canvas/BackButton")));
    f.steps(2);
    EXPECT_TRUE(f.logs.contains("Going back to the previous level or menu."));
}

INSTANTIATE_TEST_SUITE_P(Screens, PuzzleScene,
                         ::testing::Values(Screen{1080, 1920, "portrait"}, Screen{1920, 1080, "landscape"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
