#pragma once
// The memory game: turn two cards; the same picture (by name) clears the pair and scores,
// different pictures turn back. Each level deals pictures from the next of eight folders
// (in a random order) on a grid that grows up to 4 x 4 at level 7.
#include "memory/AddButtons.h"

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <filesystem>
#include <string>
#include <vector>

// One picture of a resource folder: its path under the content folder and its name (the
// file name without extension), which is what two cards compare.
struct CardPicture {
    std::string path;
    std::string name;
};

class GameController : public slate::Component {
  public:
    std::string bgImage; // face-down picture
    slate::Handle<slate::GameObject> winText;
    slate::Handle<slate::ui::Button> nextLevelButton;
    slate::Handle<slate::ui::Label> scoreText;
    slate::Handle<AddButtons> addButtons;
    slate::AudioClip correctMatchClip;
    slate::AudioClip incorrectMatchClip;
    slate::AudioClip winClip;
    slate::AudioClip flipClip;        // a card turned face up; may be absent
    std::string folderRoot = "cards"; // the resource folders live below this content folder

    void PickAPuzzle();
    void NextLevel();

    // Picks the card as tapped (what the click of card i passes on).
    void PickCard(slate::GameObject* card);

    // Rows and columns of a level's grid.
    static void GridFor(int level, int& rows, int& columns);
    // All pictures of a resource folder, sorted by name (empty when missing).
    static std::vector<CardPicture> LoadFolder(const std::filesystem::path& contentDir,
                                               const std::string& folder);

    // State, for tests and tools.
    int CurrentLevel() const { return currentLevel; }
    int GetScore() const { return score; }
    int PairsInLevel() const { return gameGuesses; }
    int PairsFound() const { return countCorrectGuesses; }
    const std::vector<std::string>& ShuffledFolders() const { return shuffledFolders; }
    std::string CurrentFolder() const { return currentFolder_; }
    const std::vector<CardPicture>& GamePuzzles() const { return gamePuzzles; }
    std::vector<slate::ui::Button*> Buttons() const;
    bool Checking() const { return secondGuess; }

    static void reflect(slate::TypeBuilder<GameController>& t);

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    void ShuffleFolders();
    void SetLevelGrid();
    void SetupGame();
    void GetButtons();
    void AddRandomGamePuzzles();
    template <class T> void ShuffleList(std::vector<T>& list);
    void AddListeners();
    void UpdateScore();
    slate::Routine CheckIfThePuzzlesMatch();
    void CheckIfTheGameIsFinished();
    void ShowPicture(int card, const std::string& picture);

    int currentLevel = 1;
    std::vector<std::string> folderNames{"Numbers", "Animals",   "Vehicles", "Alphabets",
                                         "Flowers", "Vegetable", "Fruits",   "Hindi"};
    std::vector<std::string> shuffledFolders;
    int folderIndex = 0;
    std::vector<CardPicture> puzzles;
    std::vector<CardPicture> gamePuzzles;
    std::vector<slate::Handle<slate::ui::Button>> btns;
    bool firstGuess = false;
    bool secondGuess = false;
    int firstGuessIndex = 0;
    int secondGuessIndex = 0;
    std::string firstGuessPuzzle;
    std::string secondGuessPuzzle;
    int countCorrectGuesses = 0;
    int gameGuesses = 0;
    int turns_ = 0;      // pairs of cards turned over in this grid
    double dealtAt_ = 0; // clock time the grid was dealt
    int score = 0;

    std::string currentFolder_;
    slate::Handle<slate::GameObject> tapped_;
    using Listeners = std::vector<std::pair<slate::Handle<slate::ui::Button>, slate::ListenerId>>;
    Listeners listeners_;     // the next level button
    Listeners cardListeners_; // the cards of the current grid
    slate::RoutineHandle check_{};
};
