// The text-only boards of the shipped pair matching say what a tapped button shows: every word,
// letter and numeral has its clip; the numbers board's dots are left for the child to count.
#include "matching/SpokenLabels.h"
#include "matching/TwoColumnMatch.h"
#include "ui_tap.h"

#include "support/shipped_content.h"

#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace slate;

TEST(SpokenLabels, MarkupIsNotPartOfTheWordSaid) {
    // Tags vanish without leaving a gap, so a letter coloured on its own joins the rest of its
    // word.
    EXPECT_EQ(SpokenLabels::PlainText("<color=#E0529B><b>अ</b></color>नार"), "अनार");
    EXPECT_EQ(SpokenLabels::PlainText("<b>lion</b>"), "lion");
    // A "<" that is never closed drops everything after it. The space before it stays, as the text
    // is not trimmed.
    EXPECT_EQ(SpokenLabels::PlainText("a < b"), "a ");
    EXPECT_EQ(SpokenLabels::PlainText(""), "");
}

TEST(SpokenLabels, EveryWordOfTheTextBoardsHasAClipAndTheDotsAreLeftToCount) {
    struct Board {
        const char *scene, *game;
        bool saysB; // column B is said too (not the dots)
    } boards[] = {{"NurseryDilemma", "LettersGame", true},
                  {"NurseryDilemma", "HindiGame", true},
                  {"LKGRealDilemma", "NumbersGame", false},
                  {"LKGRealDilemma", "AnimalsGame", true}};
    for (auto& b : boards) {
        SCOPED_TRACE(std::string(b.scene) + " " + b.game);
        // A fresh fixture for each board, so nothing carries over between two boards of the same
        // scene.
        slate::testing::SceneFixture f(slate::testing::nullRender());
        ASSERT_TRUE(f.load(b.scene));
        f.steps(2);
        GameObject* o = f.engine().find(b.game);
        ASSERT_NE(o, nullptr);
        auto* game = o->getComponent<TwoColumnMatch>();
        auto* speech = o->getComponent<SpokenLabels>();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(speech, nullptr);
        // The loop runs over pointers to the columns, which lets the body tell column B by
        // comparing addresses.
        for (auto* column : {&game->buttonsA, &game->buttonsB})
            for (auto& button : *column) {
                std::string shown = game->LabelText(button.get());
                AudioClip clip = speech->ClipFor(shown);
                if (column == &game->buttonsB && !b.saysB) {
                    // Silence is required here, not just allowed: saying the number would give
                    // away the count.
                    EXPECT_TRUE(clip.empty()) << shown;
                    continue;
                }
                ASSERT_FALSE(clip.empty()) << "'" << shown << "' is shown but never said";
                // A clip path alone proves little, so the file itself must exist in the content
                // folder.
                EXPECT_TRUE(std::filesystem::is_regular_file(f.engine().contentPath(clip.path))) << clip.path;
            }
    }
}

TEST(SpokenLabels, ATapOnAnAnimalSaysItsWord) {
    auto screen = slate::testing::openScreen("LKGRealDilemma", 1080, 1920, 3, 1.0);
    ASSERT_TRUE(screen);
    auto& f = *screen;
    ASSERT_TRUE(quiztest::tapObject(f, f.engine().find("Canvas/Tabs/AnimalsTab")));
    f.steps(3);
    auto* game = f.engine().find("AnimalsGame")->getComponent<TwoColumnMatch>();
    auto& audio = Audio::of(f.engine());
    for (auto* column : {&game->buttonsA, &game->buttonsB}) {
        ui::Button* button = (*column)[0].get();
        std::string word = game->LabelText(button);
        // Forgets the sounds of the previous tap, so the word from column A cannot pass for the
        // one from column B.
        audio.clearRequests();
        ASSERT_TRUE(quiztest::tapObject(f, &button->gameObject()));
        f.steps(2);
        // The label goes into the file name as it stands: "lion" would need
        // audio/voice/words/en/lion.ogg. Other sounds from the tap do not matter.
        EXPECT_TRUE(audio.wasRequested("audio/voice/words/en/" + word + ".ogg")) << word;
    }
}

} // namespace
