/*
 * Runs a quiz from loading to the end panel. start fills `games`, and the chosen game leads
 * through StartLevel to ShowQuestion, which puts options and click handlers on the buttons. A tap
 * is recorded, then judged by OnCorrectAnswer or OnWrongAnswer; the next button leads back to
 * ShowQuestion until the questions run out and EndLevel opens the panel. currentGame, currentLevel
 * and currentQuestion point into the nested vectors of `games`, so those must not be resized while
 * a level runs.
 */
#include "quiz/GameManager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/record/learning_record.h"
#include "shell/AnswerMark.h"

#include <algorithm>

using namespace slate;

void GameManager::reflect(TypeBuilder<GameManager>& t) {
    t.field("games", &GameManager::games);
    t.field("gameFiles", &GameManager::gameFiles);
    t.field("questionText", &GameManager::questionText);
    t.field("questionAudio", &GameManager::questionAudio);
    t.field("questionImage", &GameManager::questionImage);
    t.field("optionButtons", &GameManager::optionButtons);
    t.field("scoreText", &GameManager::scoreText);
    t.field("nextButton", &GameManager::nextButton);
    t.field("endPanel", &GameManager::endPanel);
    t.field("nextLevelButton", &GameManager::nextLevelButton);
    t.field("correctAudioClip", &GameManager::correctAudioClip);
    t.field("wrongAudioClip", &GameManager::wrongAudioClip);
    t.field("firstTryStars", &GameManager::firstTryStars);
    t.field("firstTryText", &GameManager::firstTryText);
    t.field("alphabetFont", &GameManager::alphabetFont);
    t.field("hindiFont", &GameManager::hindiFont);
    t.field("numbersFont", &GameManager::numbersFont);
    t.method("LoadRandomGame", &GameManager::LoadRandomGame);
    t.method("OnNextQuestionButton", &GameManager::OnNextQuestionButton);
    t.method("OnRestartButton", &GameManager::OnRestartButton);
    t.method("OnNextLevelButton", &GameManager::OnNextLevelButton);
}

namespace {
void setShown(GameObject* obj, bool shown) {
    if (obj) obj->setActive(shown);
}
template <class T> void setShown(const Handle<T>& c, bool shown) {
    if (c) c->gameObject().setActive(shown);
}
ui::Label* labelOf(ui::Button* b) {
    if (!b) return nullptr;
    for (auto* l : b->gameObject().getComponentsInChildren<ui::Label>(true))
        return l; // the first text display below the button (or on it)
    return nullptr;
}
// Prefers the graphic the button itself names and falls back to an Image on the same object.
ui::Image* imageOf(ui::Button* b) {
    if (!b) return nullptr;
    if (auto* g = dynamic_cast<ui::Image*>(b->graphic())) return g;
    return b->getComponent<ui::Image>();
}
} // namespace

// The order matters: files are added to `games` before validation, and categoryFonts must be
// filled before LoadRandomGame, which looks the font up. No game is added after currentGame starts
// pointing into the vector.
void GameManager::start() {
    for (const auto& file : gameFiles)
        quiz::loadGameFile(engine().contentDir(), file, games);
    quiz::validateGames(games, static_cast<int>(optionButtons.size()), engine().contentDir());
    categoryFonts = {{GameCategory::Alphabets, alphabetFont},
                     {GameCategory::Hindi, hindiFont},
                     {GameCategory::Numbers, numbersFont}};
    LoadRandomGame();
}

// The click handlers capture `this`, so they are taken off buttons that still exist when this
// component goes.
void GameManager::onDestroy() {
    for (auto& [button, id] : listeners_)
        if (button) button->onClick.removeListener(id);
    listeners_.clear();
}

void GameManager::LoadRandomGame() {
    if (games.empty()) {
        log::error("No games available!");
        return;
    }
    int index = engine().random().range(0, static_cast<int>(games.size()));
    currentGame = &games[index];
    if (!currentGame->levels.empty()) {
        SetFontForCategory(currentGame->category);
        StartLevel(0);
    } else {
        log::error(log::format("No levels found for game with category: {0} and type: {1}",
                               categoryName(currentGame->category), gameTypeName(currentGame->gameType)));
    }
}

// The first game matching both values wins. Without a match currentGame stays null, which makes
// StartLevel reject any index and EndLevel hide the next level button.
void GameManager::LoadGame(GameCategory category, GameType type) {
    currentGame = nullptr;
    for (auto& g : games)
        if (g.category == category && g.gameType == type) {
            currentGame = &g;
            break;
        }
    if (!currentGame) {
        log::error(log::format("Game not found for category: {0} and type: {1}", categoryName(category),
                               gameTypeName(type)));
        return;
    }
    if (currentGame->levels.empty()) {
        log::error(log::format("No levels found for game with category: {0} and type: {1}",
                               categoryName(category), gameTypeName(type)));
        return;
    }
    SetFontForCategory(category);
    StartLevel(0);
}

// A category with no entry or an empty font name leaves the labels in the font they had.
void GameManager::SetFontForCategory(GameCategory category) {
    auto it = categoryFonts.find(category);
    if (it == categoryFonts.end() || it->second.empty()) {
        log::error("Font not found for the selected category!");
        return;
    }
    const std::string& font = it->second;
    if (questionText) questionText->font = font;
    if (scoreText) scoreText->font = font;
    for (auto& b : optionButtons)
        if (auto* l = labelOf(b)) l->font = font;
}

// An index out of range returns before anything changes, so the running level stays as it was.
// Otherwise the questions are shuffled in place, which gives a restart a new order, and this has
// to happen before ShowQuestion takes a pointer to one of them.
void GameManager::StartLevel(int levelIndex) {
    int count = currentGame ? static_cast<int>(currentGame->levels.size()) : 0;
    if (levelIndex < 0 || levelIndex >= count) {
        log::error("Invalid level index!");
        return;
    }
    currentLevelIndex = levelIndex;
    currentLevel = &currentGame->levels[levelIndex];
    ShuffleQuestions(currentLevel->questions);
    currentQuestionIndex = 0;
    score = 0;
    firstTries_ = 0;
    UpdateScoreUI();
    ShowQuestion();
}

// Fisher-Yates shuffle: position i receives a random pick from i to n - 1. Including i itself lets
// a question stay where it is, which a uniform shuffle needs.
void GameManager::ShuffleQuestions(std::vector<Question>& questions) {
    int n = static_cast<int>(questions.size());
    for (int i = 0; i < n; ++i) {
        int j = engine().random().range(i, n);
        std::swap(questions[i], questions[j]);
    }
}

// Example: 6 options, 4 buttons and right index 2 give others = 0, 1, 3, 4, 5 and drawn = 3. If 5,
// 0 and 3 are drawn, index 2 is added and the options at 0, 2, 3 and 5 are returned.
std::vector<std::string> GameManager::OptionsToShow(const Question& q, int buttons) {
    int n = static_cast<int>(q.options.size());
    if (n <= buttons || buttons <= 0) return q.options;
    // Too many options for the buttons: keep the right one and draw the others at random,
    // so the child always has a right answer on screen. A right answer outside the options
    // (content changed from code after the load-time check) has nothing to keep.
    const bool keepRight = q.correctOptionIndex >= 0 && q.correctOptionIndex < n;
    const int drawn = keepRight ? buttons - 1 : buttons;
    std::vector<int> others;
    for (int i = 0; i < n; ++i)
        if (i != q.correctOptionIndex) others.push_back(i);
    // Only the first `drawn` places are shuffled, and the resize below keeps just those. There are
    // always enough others, because n is greater than buttons here.
    for (int i = 0; i < drawn; ++i) {
        int j = engine().random().range(i, static_cast<int>(others.size()));
        std::swap(others[i], others[j]);
    }
    others.resize(drawn);
    if (keepRight) others.push_back(q.correctOptionIndex);
    // Back to authored order; ShowQuestion mixes the options when it deals them to the buttons.
    std::sort(others.begin(), others.end());
    std::vector<std::string> shown;
    for (int i : others)
        shown.push_back(q.options[i]);
    return shown;
}

void GameManager::SetButtonColor(ui::Button* button, Color c) {
    if (auto* img = imageOf(button)) img->setColor(c);
}

// Also the way a level ends: an index past the last question, or no level at all, goes to
// EndLevel.
void GameManager::ShowQuestion() {
    if (!currentLevel || currentQuestionIndex >= static_cast<int>(currentLevel->questions.size())) {
        EndLevel();
        return;
    }
    currentQuestion = &currentLevel->questions[currentQuestionIndex];
    const Question& q = *currentQuestion;
    if (questionText) questionText->setText(q.questionText);
    if (questionAudio) questionAudio->setClip(q.questionAudio);
    if (questionImage) questionImage->setSprite(q.questionImage);

    // Each button is hidden and reset first, since a question may have fewer options than the last
    // one and the leftover buttons must not show old answers or verdicts.
    for (auto& b : optionButtons) {
        if (!b) continue;
        setShown(b, false);
        SetButtonColor(b, Color{1, 1, 1, 1});
        shell::clearVerdict(b->gameObject());
    }
    shown_.clear();

    // A question that cannot be answered was left out when the games were read; this only
    // guards content changed from code afterwards.
    bool answerable = q.correctOptionIndex >= 0 && q.correctOptionIndex < static_cast<int>(q.options.size());
    const std::string right = answerable ? q.options[q.correctOptionIndex] : std::string();
    std::vector<std::string> remaining = OptionsToShow(q, static_cast<int>(optionButtons.size()));
    // Draws without replacement: a random option goes to button i and is then erased from
    // `remaining`, so no entry is dealt twice.
    for (size_t i = 0; i < q.options.size() && i < optionButtons.size() && !remaining.empty(); ++i) {
        int k = engine().random().range(0, static_cast<int>(remaining.size()));
        ui::Button* button = optionButtons[i];
        if (button) {
            if (auto* l = labelOf(button)) l->setText(remaining[k]);
            button->onClick.removeAllListeners();
            // The button's old listeners are gone, so their ids are dropped too, along with
            // entries whose button no longer exists; onDestroy then handles only current ids.
            std::erase_if(listeners_, [&](auto& e) { return !e.first || e.first.get() == button; });
            // Judged by text rather than by index, so a second option with the same text as the
            // right answer also counts as right.
            bool isRight = answerable && remaining[k] == right;
            AudioClip said = q.ClipFor(remaining[k]);
            // The handler runs long after this loop, so it holds its own copies of the clip and
            // texts instead of references to locals.
            auto id = button->onClick.addListener(
                [this, button, isRight, said, chosen = remaining[k], right] {
                    // The pressed word is heard, then judged (taps after the right answer stay silent).
                    if (!correctAnswered) {
                        // QuestionSpeaker compares this count to notice a tap and stop reading the
                        // answers.
                        ++answerTaps_;
                        SayAnswer(said);
                        recordAnswer(chosen, right, isRight);
                    }
                    // Must come after recordAnswer: OnWrongAnswer sets wrongTapped_, and the
                    // record has to show its value from before this tap.
                    isRight ? OnCorrectAnswer(button) : OnWrongAnswer(button);
                },
                lifetime());
            listeners_.emplace_back(button, id);
            shown_.emplace_back(button, said);
            button->gameObject().setActive(true);
        }
        remaining.erase(remaining.begin() + k);
    }
    correctAnswered = false;
    wrongTapped_ = false;
    // Start of the answer time: recordAnswer subtracts this from the clock at each tap, so a
    // second tap's time also counts from when the question appeared.
    shownAt_ = engine().clock().time();
    setShown(nextButton, false);
}

void GameManager::recordAnswer(const std::string& chosen, const std::string& right, bool isRight) {
    // The right answer is the item: "which letters are still hard" groups by it.
    auto e = record::quizAnswer(engine().activeSceneName(), right, chosen, isRight, !wrongTapped_,
                                engine().clock().time() - shownAt_);
    if (currentQuestion && !currentQuestion->questionImage.empty())
        e.with("picture", currentQuestion->questionImage);
    record::write(engine(), std::move(e));
}

// Follows the order of optionButtons and leaves out buttons that are gone or inactive. The result
// holds raw pointers, so it suits immediate use.
std::vector<std::pair<ui::Button*, AudioClip>> GameManager::ShownAnswers() const {
    std::vector<std::pair<ui::Button*, AudioClip>> out;
    for (auto& b : optionButtons)
        for (auto& [button, clip] : shown_)
            if (b && button && button.get() == b.get() && b->gameObject().activeSelf())
                out.emplace_back(b.get(), clip);
    return out;
}

void GameManager::SayAnswer(const AudioClip& clip) {
    if (questionAudio && !clip.empty()) questionAudio->playOneShot(clip);
}

// The guard keeps further taps from scoring twice. A right answer after a wrong tap still adds to
// score but not to firstTries_, so the two can differ.
void GameManager::OnCorrectAnswer(ui::Button* button) {
    if (correctAnswered) return;
    score += 1;
    if (!wrongTapped_) ++firstTries_;
    UpdateScoreUI();
    if (questionAudio) questionAudio->playOneShot(correctAudioClip);
    SetButtonColor(button, Color{0, 1, 0, 1});
    shell::showVerdict(button->gameObject(), shell::Verdict::Right);
    setShown(nextButton, true);
    correctAnswered = true;
}

// The question stays open: correctAnswered is untouched, so the child can try again, while
// wrongTapped_ rules out a first try until the next question.
void GameManager::OnWrongAnswer(ui::Button* button) {
    if (correctAnswered) return;
    if (questionAudio) questionAudio->playOneShot(wrongAudioClip);
    SetButtonColor(button, Color{1, 0, 0, 1});
    shell::showVerdict(button->gameObject(), shell::Verdict::Wrong);
    wrongTapped_ = true;
}

// Stepping past the last question is intended; ShowQuestion turns that into the end of the level.
void GameManager::OnNextQuestionButton() {
    currentQuestionIndex += 1;
    setShown(nextButton, false);
    ShowQuestion();
}

void GameManager::EndLevel() {
    setShown(endPanel.get(), true);
    ShowFirstTries();
    // With 3 levels, index 1 gives 2 < 3 and shows the button; index 2 gives 3 < 3 and hides it.
    bool more =
        currentGame && currentLevel && currentLevelIndex + 1 < static_cast<int>(currentGame->levels.size());
    setShown(nextLevelButton, more);
}

void GameManager::OnRestartButton() {
    setShown(endPanel.get(), false);
    StartLevel(currentLevelIndex);
}

void GameManager::OnNextLevelButton() {
    setShown(endPanel.get(), false);
    if (currentGame && currentLevelIndex + 1 < static_cast<int>(currentGame->levels.size()))
        StartLevel(currentLevelIndex + 1);
}

void GameManager::UpdateScoreUI() {
    if (scoreText) scoreText->setText(std::to_string(score));
}

// With 8 stars, 5 questions and 3 first tries, five stars are shown and the first three are lit.
// Lit stars are a count, not a map of which questions went well. The line of text uses the full
// numbers even when there are fewer stars than questions.
void GameManager::ShowFirstTries() {
    const int questions = currentLevel ? static_cast<int>(currentLevel->questions.size()) : 0;
    for (int i = 0; i < static_cast<int>(firstTryStars.size()); ++i) {
        ui::Image* star = firstTryStars[static_cast<size_t>(i)].get();
        if (!star) continue;
        star->gameObject().setActive(i < questions);
        // Lit for a first try, a faint outline of a star for the others.
        star->setColor(i < firstTries_ ? Color{1, 1, 1, 1} : Color{1, 1, 1, 0.22f});
    }
    if (firstTryText)
        firstTryText->setText(questions == 0
                                  ? std::string()
                                  : log::format("{0} of {1} right on the first try", firstTries_, questions));
}
