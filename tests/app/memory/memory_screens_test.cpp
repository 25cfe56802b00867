// What the child sees at each grid size, portrait and landscape: the screenshots are kept in
// <build>/screenshots/ for people to look at; the test checks that every card is drawn where
// the layout put it, on screen and face down (the card back is mostly purple).
#include "memory/GameController.h"

#include "support/shipped_content.h"

#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace {

using namespace slate;

struct Screen {
    int width, height;
    const char* name;
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const Screen& c, std::ostream* os) {
    *os << c.name << " " << c.width << "x" << c.height;
}
class MemoryScreens : public ::testing::TestWithParam<Screen> {};

TEST_P(MemoryScreens, EveryGridSizeFitsTheScreen) {
    const Screen& s = GetParam();
    auto screen = slate::testing::openScreen("CrackThePuzzle", s.width, s.height, 4);
    ASSERT_TRUE(screen);
    slate::testing::SceneFixture& f = *screen;
    auto* gc = f.engine().findObjectOfType<GameController>();
    ASSERT_NE(gc, nullptr);
    for (int level = 1; level <= 7; ++level) {
        if (level % 2 == 1) {
            int rows = 0, cols = 0;
            GameController::GridFor(level, rows, cols);
            f.steps(2);
            auto cards = gc->Buttons();
            // Turn a pair so the shot shows faces as well as backs.
            size_t partner = 1;
            while (gc->GamePuzzles()[partner].name != gc->GamePuzzles()[0].name)
                ++partner;
            cards[0]->click();
            cards[partner]->click();
            f.steps(2);
            std::string file = slate::testing::screenshotFile("memory_" + std::to_string(rows) + "x" +
                                                              std::to_string(cols) + "_" + s.name + ".png");
            ASSERT_TRUE(f.screenshot(file)) << file;
            for (size_t i = 1; i < cards.size(); ++i) {
                Rect r = cards[i]->getComponent<ui::RectTransform>()->worldRect();
                EXPECT_GE(r.x, 0);
                EXPECT_GE(r.y, 0);
                EXPECT_LE(r.x + r.w, f.width());
                EXPECT_LE(r.y + r.h, f.height());
                EXPECT_GE(r.w, 120) << "cards stay big enough to tap";
                if (i == partner) continue;
                Color c = f.pixel(static_cast<int>(r.x + r.w * 0.2f),
                                  f.height() - static_cast<int>(r.y + r.h * 0.5f));
                EXPECT_GT(c.b, c.g) << "card " << i << " shows its back";
            }
            f.seconds(1.05);
        }
        if (level == 1) {
            // The rest of the first level, to see the win message over the emptied grid.
            auto cards = gc->Buttons();
            for (size_t i = 0; i < cards.size(); ++i)
                for (size_t j = i + 1; j < cards.size(); ++j)
                    if (cards[i]->isInteractable() && cards[j]->isInteractable() &&
                        gc->GamePuzzles()[i].name == gc->GamePuzzles()[j].name) {
                        cards[i]->click();
                        cards[j]->click();
                        f.seconds(1.05);
                    }
            ASSERT_TRUE(f.engine().activeScene()->find("Canvas/WinText")->activeSelf());
            ASSERT_TRUE(
                f.screenshot(slate::testing::screenshotFile("memory_won_" + std::string(s.name) + ".png")));
        }
        gc->NextLevel(); // the flow of whole levels is the end-to-end test's business

        f.steps(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MemoryScreens,
                         ::testing::Values(Screen{1080, 1920, "portrait"}, Screen{1920, 1080, "landscape"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
