// The quiz flow: which options the buttons show, which taps score, the next button, the end
// panel with restart and next level, and the error lines.
#include "quiz_rig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace quiztest;

namespace {

// Label colours are compared with these exactly: white before an answer is judged, green after a
// right tap and red after a wrong one.
const Color kWhite{1, 1, 1, 1}, kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1};

// Wraps questions into a quiz game with a single level, so finishing them leads to an end panel
// without a next level button.
Game oneLevel(std::vector<Question> qs, GameCategory c = GameCategory::Alphabets) {
    return game(c, GameType::QuizGame, {level(std::move(qs))});
}

// Follows one question from its first display through a wrong tap to the right one. The wrong tap
// colours the button and plays a sound but leaves the question open, so the right answer can still
// score.
TEST(QuizFlow, TwoOptionsOnFourButtonsShowBothAndOnlyTheRightOneScores) {
    QuizRig r;
    r.build(4, [](GameManager& gm) {
        gm.games = {oneLevel({question("Which one barks?", {"cat", "dog"}, 1)})};
    });
    ASSERT_EQ(r.text->text, "Which one barks?");
    // Either button may hold either option, so the labels are compared as a set, and the buttons
    // are looked up by label further down.
    std::set<std::string> shown{QuizRig::labelOf(r.buttons[0]), QuizRig::labelOf(r.buttons[1])};
    EXPECT_EQ(shown, (std::set<std::string>{"cat", "dog"}));
    EXPECT_TRUE(QuizRig::shown(r.buttons[0]) && QuizRig::shown(r.buttons[1]));
    EXPECT_FALSE(QuizRig::shown(r.buttons[2]) || QuizRig::shown(r.buttons[3]));
    EXPECT_EQ(r.scoreLabel->text, "0");
    EXPECT_FALSE(r.next->gameObject().activeSelf());
    // The clip is handed over, not started.
    EXPECT_EQ(r.gm->questionAudio->clip.path, "audio/sfx/click.ogg");
    EXPECT_FALSE(r.gm->questionAudio->isPlaying());

    ui::Button* cat = QuizRig::labelOf(r.buttons[0]) == "cat" ? r.buttons[0] : r.buttons[1];
    ui::Button* dog = cat == r.buttons[0] ? r.buttons[1] : r.buttons[0];
    cat->click();
    EXPECT_EQ(QuizRig::colorOf(cat), kRed);
    EXPECT_EQ(r.scoreLabel->text, "0");
    EXPECT_EQ(r.audio().requestCount(QuizRig::kWrong), 1);
    EXPECT_FALSE(r.next->gameObject().activeSelf());
    dog->click();
    EXPECT_EQ(QuizRig::colorOf(dog), kGreen);
    EXPECT_EQ(r.scoreLabel->text, "1");
    EXPECT_TRUE(r.audio().wasRequested(QuizRig::kCorrect, PlayKind::OneShot));
    EXPECT_TRUE(r.next->gameObject().activeSelf());
}

// Taps on one question and what they leave behind.
struct TapCase {
    const char* name;
    std::vector<std::string> options;
    // Index into `options` as written above, not the number of the button that ends up showing the
    // answer.
    int correct;
    std::vector<char> taps; // 'r' = a button with the right text, 'w' = a wrong one, '1'/'2' = button 0/1
    int score, correctSounds, wrongSounds;
    bool nextShown;
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.name;
}

class QuizTaps : public ::testing::TestWithParam<TapCase> {};

// Replays a string of taps on one question and compares the final state: the score, how often each
// sound was asked for, and whether the next button is up.
TEST_P(QuizTaps, ScoreSoundsAndNextButton) {
    const TapCase& c = GetParam();
    QuizRig r;
    r.build(4, [&](GameManager& gm) { gm.games = {oneLevel({question("q", c.options, c.correct)})}; });
    // Both buttons are looked up before the first tap, so repeated letters hit the same button. In
    // the two "dog" cases no text is wrong, so those cases tap by number, and the check in the
    // loop stops a tap on a null button.
    ui::Button* wrongButton = r.wrong();
    ui::Button* rightButton = r.right();
    for (char t : c.taps) {
        // Digits count from one: '1' - '1' is 0 and picks buttons[0], '2' picks buttons[1].
        ui::Button* b = t == 'r' ? rightButton : t == 'w' ? wrongButton : r.buttons[t - '1'];
        ASSERT_NE(b, nullptr);
        b->click();
    }
    EXPECT_EQ(r.gm->Score(), c.score);
    EXPECT_EQ(r.scoreLabel->text, std::to_string(c.score));
    EXPECT_EQ(r.audio().requestCount(QuizRig::kCorrect), c.correctSounds);
    EXPECT_EQ(r.audio().requestCount(QuizRig::kWrong), c.wrongSounds);
    EXPECT_EQ(r.next->gameObject().activeSelf(), c.nextShown);
}

// Trace of WrongThenRight: 'w' asks for one wrong sound and leaves the score at 0, then 'r' scores
// 1, asks for one correct sound and shows the next button, which gives 1, 1, 1, true.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuizTaps,
    ::testing::Values(TapCase{"WrongTwicePlaysTwice", {"a", "b", "c"}, 0, {'w', 'w'}, 0, 0, 2, false},
                      TapCase{"RightTwiceScoresOnce", {"a", "b", "c"}, 2, {'r', 'r'}, 1, 1, 0, true},
                      TapCase{"WrongAfterRightDoesNothing", {"a", "b", "c"}, 1, {'r', 'w'}, 1, 1, 0, true},
                      TapCase{"WrongThenRight", {"a", "b", "c", "d"}, 3, {'w', 'r'}, 1, 1, 1, true},
                      // Both "dog" buttons are right: the first tapped scores, the other is ignored.
                      TapCase{"DuplicateRightAnswersBothScore", {"dog", "dog"}, 1, {'1', '2'}, 1, 1, 0, true},
                      TapCase{
                          "DuplicateRightAnswersOtherOrder", {"dog", "dog"}, 0, {'2', '1'}, 1, 1, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Complements the tap table, which does not look at colours: once the question is answered, a
// wrong button must stay white instead of turning red.
TEST(QuizFlow, AfterTheRightAnswerAWrongTapLeavesItsColour) {
    QuizRig r;
    r.build(3, [](GameManager& gm) { gm.games = {oneLevel({question("q", {"x", "y", "z"}, 0)})}; });
    ui::Button* w = r.wrong();
    r.right()->click();
    w->click();
    EXPECT_EQ(QuizRig::colorOf(w), kWhite);
}

// Plays a level of three questions, moves on to a second level with one, and ends where there is
// no further level.
TEST(QuizFlow, NextQuestionResetsColoursAndAfterTheLastShowsTheEndPanel) {
    QuizRig r;
    r.build(4, [](GameManager& gm) {
        gm.games = {game(GameCategory::Numbers, GameType::QuizGame,
                         {level({question("1", {"1", "2"}, 0), question("2", {"1", "2"}, 1),
                                 question("3", {"3", "4", "5"}, 0)}),
                          level({question("4", {"4", "6"}, 0)})})};
    });
    // Questions come in shuffled order, so the texts are collected in a set and compared after the
    // loop.
    std::set<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        seen.insert(r.text->text);
        EXPECT_EQ(r.gm->CurrentQuestionIndex(), i);
        for (auto* b : r.shownButtons())
            EXPECT_EQ(QuizRig::colorOf(b), kWhite);
        // The wrong tap leaves a red button behind, so the white check at the start of the next
        // round proves that the colours were reset. It costs no score: the total is still 3.
        r.wrong()->click();
        r.answerAndGoOn();
        EXPECT_FALSE(r.next->gameObject().activeSelf());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(r.endPanel->activeSelf());
    EXPECT_TRUE(r.nextLevel->gameObject().activeSelf());
    EXPECT_EQ(r.scoreLabel->text, "3");

    // Moving to the next level closes the panel and starts the score from 0 again instead of
    // carrying the 3 over.
    r.nextLevel->click();
    EXPECT_FALSE(r.endPanel->activeSelf());
    EXPECT_EQ(r.gm->CurrentLevelIndex(), 1);
    EXPECT_EQ(r.scoreLabel->text, "0");
    r.answerAndGoOn();
    // The last level: no next level button; pressing the handler anyway does nothing.
    EXPECT_TRUE(r.endPanel->activeSelf());
    EXPECT_FALSE(r.nextLevel->gameObject().activeSelf());
    // On the last level the handler leaves the level index at 1, yet it still closes the end
    // panel, as the last check shows.
    r.gm->OnNextLevelButton();
    EXPECT_EQ(r.gm->CurrentLevelIndex(), 1);
    EXPECT_FALSE(r.endPanel->activeSelf());
}

// Restarts the same level four times and records the stored question order each time, starting
// with the one from the first load.
TEST(QuizFlow, RestartReplaysTheSameLevelInANewOrderFromTheShuffledOne) {
    QuizRig r;
    std::vector<Question> qs;
    // Eight questions have 8! = 40320 orders, so with an even shuffle it is very unlikely that all
    // five recorded orders are the same.
    for (int i = 0; i < 8; ++i)
        qs.push_back(question("q" + std::to_string(i), {"a", "b"}, 0));
    r.build(2, [&](GameManager& gm) { gm.games = {oneLevel(qs)}; });
    // Reads the questions from the running game rather than from `qs`, because the shuffle
    // rearranges the game's own list.
    auto order = [&] {
        std::vector<std::string> o;
        for (auto& q : r.gm->CurrentGame()->levels[0].questions)
            o.push_back(q.questionText);
        return o;
    };
    std::set<std::vector<std::string>> orders{order()};
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 8; ++i)
            r.answerAndGoOn();
        ASSERT_TRUE(r.endPanel->activeSelf());
        EXPECT_EQ(r.scoreLabel->text, "8");
        EXPECT_FALSE(r.nextLevel->gameObject().activeSelf());
        r.gm->OnRestartButton();
        EXPECT_FALSE(r.endPanel->activeSelf());
        EXPECT_EQ(r.scoreLabel->text, "0");
        EXPECT_EQ(r.gm->CurrentQuestionIndex(), 0);
        EXPECT_EQ(r.gm->CurrentLevelIndex(), 0);
        EXPECT_EQ(r.text->text, order()[0]); // the level is played in its (new) stored order
        orders.insert(order());
    }
    // Asks only for two different orders among the five, so a shuffle that happens to repeat an
    // order does not fail the test.
    EXPECT_GT(orders.size(), 1u);
}

// A level without questions has nothing to tap, so the end panel must be up right after the start.
// The next level button has to work from there, or the player would be stuck.
TEST(QuizFlow, AnEmptyLevelGoesStraightToTheEndPanelWithScoreZero) {
    QuizRig r;
    r.build(4, [](GameManager& gm) {
        gm.games = {game(GameCategory::Alphabets, GameType::MatchingGame,
                         {level({}), level({question("q", {"a"}, 0)})})};
    });
    EXPECT_TRUE(r.endPanel->activeSelf());
    EXPECT_EQ(r.scoreLabel->text, "0");
    EXPECT_TRUE(r.nextLevel->gameObject().activeSelf());
    // Between levels or in an empty one there is no current question, and callers get null.
    EXPECT_EQ(r.gm->CurrentQuestion(), nullptr);
    r.nextLevel->click();
    EXPECT_EQ(r.text->text, "q");
}

// The right answer is "f", at index 5, beyond the three buttons. Filling the buttons with the
// first three options would lose it, so it has to be picked on purpose.
TEST(QuizFlow, MoreOptionsThanButtonsStillShowTheRightAnswer) {
    QuizRig r;
    r.build(3, [](GameManager& gm) {
        gm.games = {oneLevel({question("q", {"a", "b", "c", "d", "e", "f", "g"}, 5)})};
    });
    EXPECT_TRUE(r.f.logs.containsSubstring("has 7 options for 3 buttons"));
    std::set<std::string> everShown;
    // Each round shows two of the six other options. If they are drawn evenly, a given one is
    // absent from all 60 rounds with a chance of (2/3)^60, about 3 in 100 billion, so expecting
    // all seven at the end is dependable.
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(r.shownButtons().size(), 3u);
        std::set<std::string> now;
        for (auto* b : r.shownButtons())
            now.insert(QuizRig::labelOf(b));
        // Three different labels on three buttons mean that no option is shown twice.
        EXPECT_EQ(now.size(), 3u);
        ASSERT_TRUE(now.count("f")) << "round " << i;
        everShown.insert(now.begin(), now.end());
        // Restarting the level with its single question shows that question again with a new
        // choice of options, without having to answer it.
        r.gm->OnRestartButton();
    }
    EXPECT_EQ(everShown.size(), 7u); // the others still take turns
}

// Builds a new rig for each category and checks the question, the score and the button labels, so
// a text left on another category's font is noticed.
TEST(QuizFlow, TheCategoryPicksTheFontOfEveryQuizText) {
    struct Case {
        GameCategory category;
        const char* font;
    };
    for (auto c : {Case{GameCategory::Alphabets, "fonts/Andika-Bold.ttf"},
                   Case{GameCategory::Hindi, "fonts/NotoSansDevanagari-Bold.ttf"},
                   Case{GameCategory::Numbers, "fonts/Andika-Regular.ttf"}}) {
        QuizRig r;
        r.build(2, [&](GameManager& gm) {
            gm.games = {oneLevel({question("q", {"a", "b"}, 0)}, c.category)};
        });
        EXPECT_EQ(r.text->font, c.font);
        EXPECT_EQ(r.scoreLabel->font, c.font);
        for (auto* b : r.buttons)
            EXPECT_EQ(b->gameObject().getComponentInChildren<ui::Label>(true)->font, c.font);
    }
}

// Two games fit the request, "n1" and "n2". The one earlier in the list must win, whichever game
// was playing before.
TEST(QuizFlow, LoadGamePlaysTheFirstGameOfThatCategoryAndType) {
    QuizRig r;
    r.build(2, [](GameManager& gm) {
        gm.games = {
            game(GameCategory::Hindi, GameType::QuizGame, {level({question("h1", {"a", "b"}, 0)})}),
            game(GameCategory::Numbers, GameType::MatchingGame, {level({question("n1", {"1", "2"}, 0)})}),
            game(GameCategory::Numbers, GameType::MatchingGame, {level({question("n2", {"1", "2"}, 0)})})};
    });
    r.gm->LoadGame(GameCategory::Numbers, GameType::MatchingGame);
    EXPECT_EQ(r.text->text, "n1");
    // Compares addresses: CurrentGame points into the `games` vector and is not a copy, so a
    // change to that vector can leave an earlier result dangling.
    EXPECT_EQ(r.gm->CurrentGame(), &r.gm->games[1]);
}

// Every failure is one error line, and the screen keeps what it showed.
struct ErrorCase {
    const char* name;
    // Fills in the manager before the scene starts, so an error raised by the start itself can be
    // provoked here.
    std::function<void(GameManager&)> configure;
    std::function<void(GameManager&)> act; // after scene start (may be empty)
    // The text of the expected line, which must have been logged at error level.
    const char* line;
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class QuizErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(QuizErrors, LogsTheLine) {
    const ErrorCase& c = GetParam();
    QuizRig r;
    r.build(2, c.configure);
    // A case that passes nullptr has an empty function here, and calling it would throw
    // std::bad_function_call.
    if (c.act) c.act(*r.gm);
    EXPECT_TRUE(r.f.logs.contains(log::Level::Error, c.line)) << "missing: " << c.line;
    r.f.steps(3); // still ticking
}

// Both games are quiz games with a level, so the start succeeds, and a request for Numbers with
// MatchingGame finds no match although the category exists.
std::vector<Game> hindiAndNumbers() {
    return {game(GameCategory::Hindi, GameType::QuizGame, {level({question("h", {"a", "b"}, 0)})}),
            game(GameCategory::Numbers, GameType::QuizGame, {level({question("n", {"1", "2"}, 0)})})};
}

// Cases with nullptr for the action expect their line from the scene start alone. The others start
// first and then call a manager method that must fail.
INSTANTIATE_TEST_SUITE_P(
    Lines, QuizErrors,
    ::testing::Values(
        ErrorCase{"NoGames", [](GameManager&) {}, nullptr, "No games available!"},
        ErrorCase{"NoLevels",
                  [](GameManager& gm) { gm.games = {game(GameCategory::Hindi, GameType::QuizGame, {})}; },
                  nullptr, "No levels found for game with category: Hindi and type: QuizGame"},
        ErrorCase{"LoadGameNotFound", [](GameManager& gm) { gm.games = hindiAndNumbers(); },
                  [](GameManager& gm) { gm.LoadGame(GameCategory::Numbers, GameType::MatchingGame); },
                  "Game not found for category: Numbers and type: MatchingGame"},
        ErrorCase{"LoadGameWithoutLevels",
                  [](GameManager& gm) {
                      gm.games = hindiAndNumbers();
                      // Adds a game that matches the later request but has no levels, so the
                      // search succeeds and the load must fail one step further on.
                      gm.games.push_back(game(GameCategory::Alphabets, GameType::MatchingGame, {}));
                  },
                  [](GameManager& gm) { gm.LoadGame(GameCategory::Alphabets, GameType::MatchingGame); },
                  "No levels found for game with category: Alphabets and type: MatchingGame"},
        ErrorCase{"NoFontForCategory",
                  [](GameManager& gm) {
                      gm.games = {oneLevel({question("q", {"a"}, 0)}, GameCategory::Hindi)};
                      // The category itself is valid; it is the empty font path that makes the
                      // lookup fail.
                      gm.hindiFont.clear();
                  },
                  nullptr, "Font not found for the selected category!"},
        ErrorCase{"UnknownCategory",
                  [](GameManager& gm) { gm.games = {oneLevel({question("q", {"a"}, 0)}, GameCategory(7))}; },
                  nullptr, "Font not found for the selected category!"},
        ErrorCase{"RestartWithoutAGame", [](GameManager&) {}, [](GameManager& gm) { gm.OnRestartButton(); },
                  "Invalid level index!"}),
    [](const auto& info) { return std::string(info.param.name); });

// Three questions are unusable in different ways: index 2 is one past the end of two options, -1
// lies below the range, and an empty list has no valid index at all. Only "fine" may remain.
TEST(QuizFlow, AQuestionWithAnOutOfRangeAnswerIsLeftOutWithAnErrorLine) {
    QuizRig r;
    r.build(4, [](GameManager& gm) {
        gm.games = {oneLevel({question("broken", {"a", "b"}, 2), question("negative", {"a"}, -1),
                              question("no options", {}, 0), question("fine", {"a", "b"}, 1)})};
    });
    EXPECT_TRUE(r.f.logs.containsSubstring("Question \"broken\" (game 0, level 0, question 0) in the scene: "
                                           "correctOptionIndex 2 is out of range for 2 options"));
    EXPECT_TRUE(r.f.logs.containsSubstring("Question \"negative\""));
    // The question number is its place in the list as written: this one is reported as question 2
    // although the two before it are dropped as well.
    EXPECT_TRUE(r.f.logs.containsSubstring(
        "Question \"no options\" (game 0, level 0, question 2) in the scene has no options"));
    // Must hold before going on, since the single right answer below is expected to end the level.
    ASSERT_EQ(r.gm->CurrentGame()->levels[0].questions.size(), 1u);
    EXPECT_EQ(r.text->text, "fine");
    r.answerAndGoOn();
    EXPECT_TRUE(r.endPanel->activeSelf());
}

// Data files: read, validated and named in every error line.
class QuizFiles : public ::testing::Test {
  protected:
    // Writes below a quiz folder, so that a name such as quiz/ok.json resolves against `dir` as it
    // would against a content directory.
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir / "quiz");
        std::ofstream(dir / "quiz" / name) << text;
    }
    // Process ids can be used again, so a directory left over from an earlier run is removed
    // first. write() creates it anew when a test needs it.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("slate-quiz-files-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(QuizFiles, BadFilesLogOneLineNamingTheFileAndAddNothing) {
    // The inner list is opened with [ but closed with }, so parsing itself fails. The next file is
    // valid JSON and fails later, because its options are a text instead of an array, and the last
    // one lacks the games list.
    write("broken.json", "{\"games\": [ {\"category\": 0, \n \"levels\": [ }");
    write("wrongshape.json",
          R"({"games": [{"category": 0, "levels": [{"questions": [{"options": "A"}]}]}]})");
    write("nogames.json", R"({"levels": []})");
    // Has to exist before the first load, as it collects the lines logged from here on.
    log::Capture logs;
    std::vector<Game> games;
    EXPECT_FALSE(quiz::loadGameFile(dir, "quiz/missing.json", games));
    EXPECT_FALSE(quiz::loadGameFile(dir, "quiz/broken.json", games));
    EXPECT_FALSE(quiz::loadGameFile(dir, "quiz/wrongshape.json", games));
    EXPECT_FALSE(quiz::loadGameFile(dir, "quiz/nogames.json", games));
    // Four failed loads into the same vector must leave it empty, so no half-read game from a file
    // slips in.
    EXPECT_TRUE(games.empty());
    EXPECT_TRUE(logs.contains(log::Level::Error, "Quiz file not found: quiz/missing.json"));
    // Matches only the start of the line, because the JSON parser's own description follows the
    // colon.
    EXPECT_TRUE(logs.containsSubstring("Quiz file quiz/broken.json is not valid JSON:"));
    EXPECT_TRUE(logs.contains(log::Level::Error,
                              "Quiz file quiz/wrongshape.json is malformed: "
                              "games[0].levels[0].questions[0].options: expected an array of texts"));
    EXPECT_TRUE(
        logs.contains(log::Level::Error, "Quiz file quiz/nogames.json is malformed: no \"games\" list"));
}

TEST_F(QuizFiles, AGoodFileLoadsAndMissingPicturesAndClipsAreNamed) {
    // Category 1 reads as Hindi and game type 0 as MatchingGame. The third option is the number 3,
    // which must arrive as the text "3".
    write("ok.json", R"({"games": [{"category": 1, "gameType": 0, "levels": [{"questions": [
        {"questionText": "आम", "questionAudio": "quiz/aam.ogg", "questionImage": "quiz/aam.png",
         "options": ["आ", "अ", 3], "correctOptionIndex": 0}]}]}]})");
    // The content is not a real picture. The absence of a "picture not found" line below therefore
    // rests on the file being there, while the clip is left out so that its line appears.
    std::ofstream(dir / "quiz" / "aam.png") << "png";
    log::Capture logs;
    std::vector<Game> games;
    ASSERT_TRUE(quiz::loadGameFile(dir, "quiz/ok.json", games));
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].category, GameCategory::Hindi);
    EXPECT_EQ(games[0].gameType, GameType::MatchingGame);
    EXPECT_EQ(games[0].source, "quiz/ok.json");
    const Question& q = games[0].levels[0].questions[0];
    EXPECT_EQ(q.options, (std::vector<std::string>{"आ", "अ", "3"}));
    // Takes the same directory as the load, since the clip and picture names in the questions are
    // relative to it.
    quiz::validateGames(games, 4, dir);
    EXPECT_TRUE(logs.contains(
        log::Level::Error,
        "Question \"आम\" (game 0, level 0, question 0) in quiz/ok.json: clip not found: quiz/aam.ogg"));
    EXPECT_FALSE(logs.containsSubstring("picture not found"));
    EXPECT_EQ(games[0].levels[0].questions.size(), 1u); // a missing clip does not drop the question
}

TEST_F(QuizFiles, TheManagerAddsFileGamesAndAMissingFileStillLeavesAUsableScreen) {
    write("one.json", R"({"games": [{"category": 2, "gameType": 1, "levels": [{"questions": [
        {"questionText": "How many?", "options": ["2", "3"], "correctOptionIndex": 1}]}]}]})");
    QuizRig r;
    // The manager's file names are relative to the engine's content directory, so the temporary
    // file is expressed as a path from there. This is why the rig is created before the file list
    // is set.
    auto rel = std::filesystem::relative(dir / "quiz" / "one.json", r.f.engine().contentDir()).string();
    // The missing file comes first in the list, so the test also shows that a failed load does not
    // keep the next file from being read.
    r.build(2, [&](GameManager& gm) { gm.gameFiles = {"quiz/none.json", rel}; });
    EXPECT_TRUE(r.f.logs.contains(log::Level::Error, "Quiz file not found: quiz/none.json"));
    ASSERT_NE(r.gm->CurrentGame(), nullptr);
    EXPECT_EQ(r.text->text, "How many?");
}

// The end panel keeps the full score and adds a quiet count of first tries, as stars.
TEST(QuizFlow, TheEndPanelCountsFirstTriesBesideTheScore) {
    QuizRig r;
    std::vector<ui::Image*> stars;
    ui::Label* line = nullptr;
    r.build(3, [&](GameManager& gm) {
        gm.games = {oneLevel({question("1", {"a", "b", "c"}, 0), question("2", {"a", "b", "c"}, 1),
                              question("3", {"a", "b", "c"}, 2)})};
        // Five stars for three questions, so that two are left over and must be hidden.
        for (int i = 0; i < 5; ++i) {
            GameObject* o = r.f.scene().createObject("Star" + std::to_string(i), r.endPanel);
            stars.push_back(o->addComponent<ui::Image>());
            gm.firstTryStars.emplace_back(stars.back());
        }
        line = r.f.scene().createObject("FirstTryText", r.endPanel)->addComponent<ui::Label>();
        gm.firstTryText = line;
    });
    // First try, a wrong tap before the right one, first try again.
    r.answerAndGoOn();
    // Two wrong taps on the second question take away just one first try, since the count goes by
    // question: 3 - 1 = 2.
    r.wrong()->click();
    r.wrong()->click();
    r.answerAndGoOn();
    r.answerAndGoOn();
    ASSERT_TRUE(r.endPanel->activeSelf());
    EXPECT_EQ(r.scoreLabel->text, "3") << "the score still counts every right answer";
    EXPECT_EQ(r.gm->FirstTries(), 2);
    EXPECT_EQ(line->text, "2 of 3 right on the first try");
    // Sorts the stars by what is seen: an inactive object is hidden, an alpha above 0.9 is lit,
    // and a weaker one is faint, standing for a question that needed another try.
    int lit = 0, faint = 0, hidden = 0;
    for (auto* st : stars) {
        if (!st->gameObject().activeSelf())
            ++hidden;
        else if (st->color.a > 0.9f)
            ++lit;
        else
            ++faint;
    }
    EXPECT_EQ(lit, 2);
    EXPECT_EQ(faint, 1);
    EXPECT_EQ(hidden, 2) << "one star per question";

    r.gm->OnRestartButton();
    // Restarting must clear the count at once, otherwise the second pass would add its three to
    // the earlier two.
    EXPECT_EQ(r.gm->FirstTries(), 0);
    for (int i = 0; i < 3; ++i)
        r.answerAndGoOn();
    EXPECT_EQ(line->text, "3 of 3 right on the first try");
}

TEST(QuizFlow, APressedAnswerIsHeardAndTapsAfterTheRightOneStaySilent) {
    QuizRig r;
    r.build(3, [](GameManager& gm) {
        Question q = question("q", {"cat", "dog", "hen"}, 1);
        // The clips run parallel to the options, so cat, dog and hen take entries 0, 1 and 2. The
        // empty last clip leaves "hen" without a voice.
        q.optionAudio = {AudioClip("quiz/cat.ogg"), AudioClip("quiz/dog.ogg"), AudioClip()};
        gm.games = {oneLevel({q})};
    });
    auto heard = [&](const char* clip) { return r.audio().requestCount(clip); };
    ui::Button* cat = nullptr;
    ui::Button* hen = nullptr;
    // The options may sit on the buttons in another order than in the question, so the two wrong
    // ones are found by their labels.
    for (auto* b : r.shownButtons()) {
        if (QuizRig::labelOf(b) == "cat") cat = b;
        if (QuizRig::labelOf(b) == "hen") hen = b;
    }
    ASSERT_TRUE(cat && hen);
    // The buttons' clips in button order, as the reader of the answers gets them.
    auto shown = r.gm->ShownAnswers();
    ASSERT_EQ(shown.size(), 3u);
    // ClipFor looks the clip up by the option's text, so this fails if clips are paired with
    // button positions instead of with what the buttons show.
    for (auto& [button, clip] : shown)
        EXPECT_EQ(clip, r.gm->CurrentQuestion()->ClipFor(QuizRig::labelOf(button)));

    // A wrong tap is heard twice over: the answer's own clip and the sound for a wrong answer.
    cat->click();
    EXPECT_EQ(heard("quiz/cat.ogg"), 1);
    EXPECT_TRUE(r.audio().wasRequested(QuizRig::kWrong, PlayKind::OneShot));
    hen->click(); // an answer without a clip is only judged
    r.right()->click();
    EXPECT_EQ(heard("quiz/dog.ogg"), 1);
    // The clip was already requested once by the first tap, so a count that stays at 1 means this
    // tap added nothing.
    cat->click();
    EXPECT_EQ(heard("quiz/cat.ogg"), 1) << "after the right answer taps are ignored";
}

} // namespace

// Games replaced from code after scene start skip the load-time check; a question that cannot
// be answered must still show (all wrong) rather than read past its options.
TEST(QuizFlow, AnUnanswerableQuestionSetFromCodeShowsOnlyWrongButtons) {
    // One index below the range and one past the end of the five options.
    for (int correct : {-1, 9}) {
        QuizRig r;
        r.build(3, [](GameManager& gm) { gm.games = {oneLevel({question("ok", {"a", "b"}, 0)})}; });
        r.gm->games = {oneLevel({question("broken", {"a", "b", "c", "d", "e"}, correct)})};
        // Replacing the list does not change what is on screen, so a game has to be loaded again.
        // With a single game in the list the random choice can only fall on this one.
        r.gm->LoadRandomGame();
        ASSERT_EQ(r.text->text, "broken");
        auto shown = r.shownButtons();
        ASSERT_EQ(shown.size(), 3u) << correct;
        // Taps all three buttons, because a single one wrongly taken as right would give a score
        // and bring up the next button.
        for (auto* b : shown)
            b->click();
        EXPECT_EQ(r.gm->Score(), 0);
        EXPECT_FALSE(r.next->gameObject().activeSelf());
    }
}
