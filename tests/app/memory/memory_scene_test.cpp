// End to end: the shipped memory scene cleared by taps on the cards, level after level.
#include "memory/GameController.h"
#include "ui_tap.h"

#include "support/shipped_content.h"

#include "engine/audio/audio.h"
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace slate;

// Plays the first three levels of the real scene at a portrait and a landscape size, tapping the
// objects on screen instead of calling click(). Each level starts with a deliberate mismatch, then
// clears all pairs and moves on with the next level button. Sounds and log messages are counted
// over the whole run at the end.
struct Size {
    int width, height;
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const Size& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}
class MemoryScene : public ::testing::TestWithParam<Size> {};

TEST_P(MemoryScene, TappingEveryPairClearsTheGridScoresAndOpensBiggerGrids) {
    auto screen = slate::testing::openScreen("CrackThePuzzle", GetParam().width, GetParam().height, 21);
    ASSERT_TRUE(screen);
    slate::testing::SceneFixture& f = *screen;
    auto* gc = f.engine().findObjectOfType<GameController>();
    ASSERT_NE(gc, nullptr);
    Scene& s = f.scene();
    auto* score = s.find("Canvas/ScoreBadge/Text")->getComponent<ui::Label>();
    GameObject* win = s.find("Canvas/WinText");
    GameObject* next = s.find("Canvas/NextLevelButton");
    EXPECT_EQ(score->text, " 0");
    int total = 0;
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // A copy of the button list for this level. It must be fetched again on each pass, because
        // moving on replaces the grid.
        auto cards = gc->Buttons();
        ASSERT_EQ(cards.size(), level < 3 ? 6u : 8u);
        // One mismatch first: both cards go back face down.
        const auto& deal = gc->GamePuzzles();
        // Card 0 shares its picture with just one other card, so the search stops at card 2 at the
        // latest.
        int other = 1;
        while (deal[other].name == deal[0].name)
            ++other;
        ASSERT_TRUE(quiztest::tapObject(f, &cards[0]->gameObject()));
        ASSERT_TRUE(quiztest::tapObject(f, &cards[other]->gameObject()));
        // Outlasts the 1.5 second mismatch check; taps made earlier would be ignored.
        f.seconds(1.6);
        EXPECT_EQ(cards[0]->getComponent<ui::Image>()->sprite, "cards/card_back.png");

        std::map<std::string, std::vector<int>> byName;
        for (int i = 0; i < static_cast<int>(deal.size()); ++i)
            byName[deal[i].name].push_back(i);
        for (auto& [name, idx] : byName) {
            ASSERT_EQ(idx.size(), 2u) << name;
            ASSERT_TRUE(quiztest::tapObject(f, &cards[idx[0]]->gameObject()));
            ASSERT_TRUE(quiztest::tapObject(f, &cards[idx[1]]->gameObject()));
            f.seconds(1.1);
            // The total rises by one per pair and is kept across levels: 3 + 3 + 4 = 10 by the
            // end.
            EXPECT_EQ(score->text, " " + std::to_string(++total));
        }
        EXPECT_TRUE(win->activeSelf());
        ASSERT_TRUE(next->activeSelf());
        ASSERT_TRUE(quiztest::tapObject(f, next));
        // Gives the old grid time to go and the new one time to settle before its cards are
        // tapped.
        f.steps(3);
        EXPECT_EQ(gc->CurrentLevel(), level + 1);
        EXPECT_FALSE(win->activeSelf());
    }
    auto& audio = Audio::of(f.engine());
    EXPECT_EQ(audio.requestCount("audio/sfx/match.ogg"), total);
    // One deliberate mismatch per level and no others, so a higher count would mean that a tap
    // opened the wrong card.
    EXPECT_EQ(audio.requestCount("audio/sfx/mismatch.ogg"), 3);
    EXPECT_EQ(audio.requestCount("audio/sfx/level_won.ogg"), 3);
    EXPECT_EQ(f.logs.countLevel(log::Level::Error), 0);
    EXPECT_EQ(f.logs.countLevel(log::Level::Warning), 0);
    EXPECT_TRUE(f.logs.contains("Scene loaded: CrackThePuzzle"));
}

INSTANTIATE_TEST_SUITE_P(Screens, MemoryScene, ::testing::Values(Size{1080, 1920}, Size{1280, 720}),
                         [](const auto& info) {
                             // The names come from the shape alone, so a second size of the same
                             // orientation would repeat a name, and GoogleTest requires them to be
                             // unique.
                             return info.param.width > info.param.height ? "Landscape" : "Portrait";
                         });

} // namespace
