// End to end: each quiz scene as shipped, played by taps on the screen. Every question of the
// first level is answered right, then the next level is opened from the end panel.
#include "quiz/GameManager.h"
#include "ui_tap.h"

#include "support/shipped_content.h"

#include "engine/audio/audio.h"

#include <gtest/gtest.h>

namespace {

using namespace slate;

struct SceneCase {
    const char* scene;
    int width, height;
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << c.scene << " " << c.width << "x" << c.height;
}

class QuizScene : public ::testing::TestWithParam<SceneCase> {};

GameObject* buttonShowing(Scene& s, const std::string& text) {
    for (int i = 0; i < 4; ++i) {
        GameObject* b = s.find("Canvas/Content/Options/Option" + std::to_string(i));
        if (!b || !b->activeSelf()) continue;
        if (auto* l = b->getComponentInChildren<ui::Label>(true); l && l->text == text) return b;
    }
    return nullptr;
}

TEST_P(QuizScene, AnsweringALevelRightScoresEveryQuestionAndOpensTheNextLevel) {
    const SceneCase& c = GetParam();
    // Scene start, the opening slide, the first question read aloud.
    auto screen = slate::testing::openScreen(c.scene, c.width, c.height, 11);
    ASSERT_TRUE(screen);
    slate::testing::SceneFixture& f = *screen;
    auto* gm = f.engine().findObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(gm->CurrentGame(), nullptr);
    Scene& s = f.scene();
    auto* score = s.find("Canvas/ScoreBadge/Text")->getComponent<ui::Label>();
    GameObject* next = s.find("Canvas/NextButton");
    GameObject* endPanel = s.find("Canvas/EndPanel");
    auto& audio = Audio::of(f.engine());
    // After the screen's spoken instruction.
    for (int i = 0; i < 10 * 60 && !audio.wasRequested(gm->CurrentQuestion()->questionAudio.path); ++i)
        f.step();
    EXPECT_TRUE(audio.wasRequested(gm->CurrentQuestion()->questionAudio.path, PlayKind::Play))
        << "the first question is read aloud";
    // Then every answer on the buttons, one after another (a long rhyme line takes a while).
    f.seconds(24);
    auto answers = gm->ShownAnswers();
    ASSERT_FALSE(answers.empty());
    for (auto& [button, clip] : answers) {
        ASSERT_FALSE(clip.empty()) << button->gameObject().name();
        EXPECT_TRUE(audio.wasRequested(clip.path, PlayKind::OneShot)) << clip.path;
    }

    int n = static_cast<int>(gm->CurrentGame()->levels[0].questions.size());
    ASSERT_GE(n, 5);
    for (int i = 0; i < n; ++i) {
        const Question* q = gm->CurrentQuestion();
        ASSERT_NE(q, nullptr);
        GameObject* right = buttonShowing(s, q->options[q->correctOptionIndex]);
        ASSERT_NE(right, nullptr) << "question " << i << " shows no right answer";
        ASSERT_TRUE(quiztest::tapObject(f, right));
        f.steps(2);
        EXPECT_EQ(score->text, std::to_string(i + 1));
        ASSERT_TRUE(next->activeSelf());
        ASSERT_TRUE(quiztest::tapObject(f, next));
        f.steps(2);
    }
    EXPECT_TRUE(endPanel->activeSelf());
    EXPECT_EQ(audio.requestCount("audio/sfx/correct.ogg"), n);
    EXPECT_EQ(audio.requestCount("audio/sfx/wrong.ogg"), 0);

    GameObject* nextLevel = s.find("Canvas/EndPanel/Card/Buttons/NextLevelButton");
    ASSERT_TRUE(nextLevel->activeSelf()); // every shipped game has more than one level
    ASSERT_TRUE(quiztest::tapObject(f, nextLevel));
    f.steps(2);
    EXPECT_FALSE(endPanel->activeSelf());
    EXPECT_EQ(gm->CurrentLevelIndex(), 1);
    EXPECT_EQ(score->text, "0");

    // The speaker button reads the question again.
    int before = audio.requestCount(gm->CurrentQuestion()->questionAudio.path);
    ASSERT_TRUE(quiztest::tapObject(f, s.find("Canvas/Content/QuestionCard/SpeakerButton")));
    f.steps(2);
    EXPECT_GT(audio.requestCount(gm->CurrentQuestion()->questionAudio.path), before);

    EXPECT_EQ(f.logs.countLevel(log::Level::Error), 0);
    EXPECT_EQ(f.logs.countLevel(log::Level::Warning), 0);
    EXPECT_TRUE(f.logs.contains(std::string("Scene loaded: ") + c.scene));
}

INSTANTIATE_TEST_SUITE_P(Scenes, QuizScene,
                         ::testing::Values(SceneCase{"EnglishQuiz", 1080, 1920},
                                           SceneCase{"HindiQuiz", 1920, 1080},
                                           SceneCase{"NumberQuiz", 1080, 1920},
                                           SceneCase{"RhymesQuiz", 1920, 1080}),
                         [](const auto& info) { return std::string(info.param.scene); });

// Every shipped question is playable: its right answer is among its options, it fits the four
// buttons, and its picture and clip exist (validation would log otherwise).
TEST(QuizContent, EveryShippedQuestionIsPlayable) {
    for (const char* file :
         {"quiz/english.json", "quiz/hindi.json", "quiz/numbers.json", "quiz/rhymes.json"}) {
        log::Capture logs;
        std::vector<Game> games;
        ASSERT_TRUE(quiz::loadGameFile(SLATE_CONTENT_DIR, file, games)) << file;
        quiz::validateGames(games, 4, SLATE_CONTENT_DIR);
        EXPECT_EQ(logs.countLevel(log::Level::Error) + logs.countLevel(log::Level::Warning), 0) << file;
        EXPECT_GE(games.size(), 2u) << file;
        for (auto& g : games) {
            EXPECT_GE(g.levels.size(), 2u) << file;
            for (auto& l : g.levels) {
                EXPECT_GE(l.questions.size(), 5u) << file;
                EXPECT_LE(l.questions.size(), 10u) << file;
                for (auto& q : l.questions) {
                    EXPECT_FALSE(q.questionAudio.empty()) << file << ": " << q.questionText;
                    EXPECT_FALSE(q.questionImage.empty()) << file << ": " << q.questionText;
                    EXPECT_LE(q.options.size(), 4u);
                    // Every answer can be heard.
                    ASSERT_EQ(q.optionAudio.size(), q.options.size()) << file << ": " << q.questionText;
                    for (auto& clip : q.optionAudio)
                        EXPECT_FALSE(clip.empty()) << file << ": " << q.questionText;
                }
            }
        }
    }
}

} // namespace
