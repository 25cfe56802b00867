#pragma once
// The quiz controller: one question at a time (text, picture, clip) with answer buttons. A
// right answer turns green, gets a tick and a hop, scores and reveals the next button; a wrong
// one turns red, gets a cross and a shake, and plays the wrong sound. After the last question of a level the
// end panel offers restart and, when there is one, the next level. The game is picked at random at scene
// start.
#include "quiz/QuizData.h"

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <map>
#include <string>
#include <vector>

class GameManager : public slate::Component {
  public:
    // Authored content
    std::vector<Game> games;
    // Data files (paths under the content folder) whose games are added to `games` at scene
    // start, in order.
    std::vector<std::string> gameFiles;

    slate::Handle<slate::ui::Label> questionText;
    slate::Handle<slate::AudioSource> questionAudio;
    slate::Handle<slate::ui::Image> questionImage;
    std::vector<slate::Handle<slate::ui::Button>> optionButtons;
    slate::Handle<slate::ui::Label> scoreText;
    slate::Handle<slate::ui::Button> nextButton;
    slate::Handle<slate::GameObject> endPanel;
    slate::Handle<slate::ui::Button> nextLevelButton;
    slate::AudioClip correctAudioClip;
    slate::AudioClip wrongAudioClip;
    // The end panel's quiet count for the grown-ups: how many questions were answered right
    // on the first tap, as a row of stars (one per question, lit for a first try) and a line.
    std::vector<slate::Handle<slate::ui::Image>> firstTryStars;
    slate::Handle<slate::ui::Label> firstTryText;
    std::string alphabetFont;
    std::string hindiFont;
    std::string numbersFont;

    void LoadRandomGame();
    void LoadGame(GameCategory category, GameType type);
    void OnNextQuestionButton();
    void OnRestartButton();
    void OnNextLevelButton();

    // What is being played (for tests and tools).
    const Game* CurrentGame() const { return currentGame; }
    int CurrentLevelIndex() const { return currentLevelIndex; }
    const Question* CurrentQuestion() const { return currentQuestion; }
    int CurrentQuestionIndex() const { return currentQuestionIndex; }
    int Score() const { return score; }
    bool CorrectAnswered() const { return correctAnswered; }
    // Questions of this level answered right with no wrong tap before.
    int FirstTries() const { return firstTries_; }
    // Answer taps since the scene started (a reader of the answers stops when one comes).
    int AnswerTaps() const { return answerTaps_; }
    // The answer buttons on screen, in button order, with the clip that says each answer.
    std::vector<std::pair<slate::ui::Button*, slate::AudioClip>> ShownAnswers() const;

    static void reflect(slate::TypeBuilder<GameManager>& t);

    void start() override;
    void onDestroy() override;

  private:
    void SetFontForCategory(GameCategory category);
    void StartLevel(int levelIndex);
    void ShuffleQuestions(std::vector<Question>& questions);
    void ShowQuestion();
    void OnCorrectAnswer(slate::ui::Button* button);
    void OnWrongAnswer(slate::ui::Button* button);
    void UpdateScoreUI();
    void EndLevel();
    void ShowFirstTries();
    void SayAnswer(const slate::AudioClip& clip);

    // The options put on the buttons: all of them when they fit, else the right answer and
    // as many others (picked at random) as there are buttons left.
    std::vector<std::string> OptionsToShow(const Question& q, int buttons);
    void SetButtonColor(slate::ui::Button* button, slate::Color c);

    std::map<GameCategory, std::string> categoryFonts;
    Game* currentGame = nullptr;
    Level* currentLevel = nullptr;
    int currentLevelIndex = -1;
    Question* currentQuestion = nullptr;
    int currentQuestionIndex = 0;
    int score = 0;
    bool correctAnswered = false;
    bool wrongTapped_ = false;
    double shownAt_ = 0; // clock time the current question appeared
    void recordAnswer(const std::string& chosen, const std::string& right, bool isRight);
    int firstTries_ = 0;
    int answerTaps_ = 0;
    std::vector<std::pair<slate::Handle<slate::ui::Button>, slate::AudioClip>> shown_;
    std::vector<std::pair<slate::Handle<slate::ui::Button>, slate::ListenerId>> listeners_;
};
