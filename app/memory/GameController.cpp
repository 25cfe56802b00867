/*
 * Runs the memory game from dealing a grid to moving on to the next level. SetLevelGrid has
 * AddButtons create the cards, then SetupGame loads a folder, collects the cards by tag and deals
 * shuffled pairs. A card's number is its index in both btns and gamePuzzles, which ties a tap to
 * its picture. Taps go through PickCard to PickAPuzzle, and the second one starts a routine that
 * judges the pair after a pause. The firstGuess and secondGuess flags block further picks until
 * that routine ends or NextLevel resets them.
 */
#include "memory/GameController.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/record/learning_record.h"
#include "engine/ui/event_system.h"
#include "shell/AnswerMark.h"

#include <algorithm>
#include <regex>

using namespace slate;

void GameController::reflect(TypeBuilder<GameController>& t) {
    t.field("bgImage", &GameController::bgImage);
    t.field("winText", &GameController::winText);
    t.field("nextLevelButton", &GameController::nextLevelButton);
    t.field("scoreText", &GameController::scoreText);
    t.field("addButtons", &GameController::addButtons);
    t.field("correctMatchClip", &GameController::correctMatchClip);
    t.field("incorrectMatchClip", &GameController::incorrectMatchClip);
    t.field("winClip", &GameController::winClip);
    t.field("flipClip", &GameController::flipClip);
    t.field("folderRoot", &GameController::folderRoot);
    t.method("PickAPuzzle", &GameController::PickAPuzzle);
    t.method("NextLevel", &GameController::NextLevel);
}

namespace {
constexpr float kMarkSeconds = 0.8f; // a found pair's tick, after the cards have gone
// Accepts null, so callers can pass scene references that were left unset.
void show(GameObject* obj, bool shown) {
    if (obj) obj->setActive(shown);
}
// Prefers the graphic the button itself uses and falls back to an image on the same object. The
// result may be null.
ui::Image* imageOf(ui::Button* b) {
    if (!b) return nullptr;
    if (auto* g = dynamic_cast<ui::Image*>(b->graphic())) return g;
    return b->getComponent<ui::Image>();
}
// The number in a card's name ("Button12" -> 12), or -1 when it has none.
int cardNumber(const std::string& name) {
    // All digits in the name are joined, so "A1B2" reads as 12. More than six digits count as no
    // number, which keeps std::stoi within range.
    static const std::regex nonDigits("[^0-9]");
    std::string digits = std::regex_replace(name, nonDigits, "");
    if (digits.empty() || digits.size() > 6) return -1;
    return std::stoi(digits);
}
void playAtOrigin(Engine& engine, const AudioClip& clip) {
    if (!clip.empty()) playClipAtPoint(engine, clip, Vec3{0, 0, 0});
}
} // namespace

// Gives 6, 8, 12 and then 16 cards. The product must stay even, because cards are dealt in pairs:
// level 5 has 3 x 4 = 12 cards, so 6 pairs.
void GameController::GridFor(int level, int& rows, int& columns) {
    if (level <= 2)
        rows = 2, columns = 3;
    else if (level <= 4)
        rows = 2, columns = 4;
    else if (level <= 6)
        rows = 3, columns = 4;
    else
        rows = 4, columns = 4;
}

std::vector<CardPicture> GameController::LoadFolder(const std::filesystem::path& contentDir,
                                                    const std::string& folder) {
    std::vector<CardPicture> out;
    // The error code overloads keep a missing or unreadable folder from throwing; the loop just
    // ends and the list stays empty.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(contentDir / folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string ext = it->path().extension().string();
        // The cast to unsigned char matters: std::tolower is undefined for negative char values
        // other than EOF.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext != ".png" && ext != ".jpg" && ext != ".jpeg") continue;
        // The name drops the extension, so "cat.png" and "cat.jpg" in one folder would count as
        // the same picture when two cards are compared.
        out.push_back({folder + "/" + it->path().filename().string(), it->path().stem().string()});
    }
    // Directory iteration has no specified order; sorting makes the list the same on every device
    // before it is shuffled.
    std::sort(out.begin(), out.end(),
              [](const CardPicture& a, const CardPicture& b) { return a.name < b.name; });
    return out;
}

std::vector<ui::Button*> GameController::Buttons() const {
    std::vector<ui::Button*> out;
    for (auto& b : btns)
        out.push_back(b.get());
    return out;
}

// The folder order has to exist before start deals the first grid from it.
void GameController::awake() {
    ShuffleFolders();
    show(winText.get(), false);
    if (nextLevelButton) {
        show(&nextLevelButton->gameObject(), false);
        auto id = nextLevelButton->onClick.addListener([this] { NextLevel(); }, lifetime());
        listeners_.emplace_back(nextLevelButton, id);
    }
}

// The grid comes first, because SetupGame finds the cards by searching the scene for their tag.
void GameController::start() {
    SetLevelGrid();
    SetupGame();
}

void GameController::onDestroy() {
    // A button may be destroyed before this component, so each handle is tested before its
    // listener is removed.
    for (auto* list : {&listeners_, &cardListeners_}) {
        for (auto& [button, id] : *list)
            if (button) button->onClick.removeListener(id);
        list->clear();
    }
}

void GameController::ShuffleFolders() {
    shuffledFolders = folderNames;
    ShuffleList(shuffledFolders);
    folderIndex = 0;
}

// Each position i swaps with one drawn from i onwards, so positions already settled are not
// touched again.
template <class T> void GameController::ShuffleList(std::vector<T>& list) {
    int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i) {
        int j = engine().random().range(i, n);
        std::swap(list[i], list[j]);
    }
}

void GameController::SetLevelGrid() {
    int rows = 0, columns = 0;
    GridFor(currentLevel, rows, columns);
    if (addButtons)
        addButtons->CreateGrid(rows, columns);
    else
        log::error("GameController: no grid builder (addButtons) is set.");
}

void GameController::SetupGame() {
    // A folder without pictures cannot be dealt: move on to the next one, at most once round
    // all folders, so missing content never loops.
    puzzles.clear();
    for (size_t tries = 0; tries < folderNames.size() && puzzles.empty(); ++tries) {
        // Once all folders have been used, a new random order is drawn. A folder therefore comes
        // back only in a later round, though the last of one round can also be the first of the
        // next.
        if (folderIndex >= static_cast<int>(shuffledFolders.size())) ShuffleFolders();
        currentFolder_ = shuffledFolders[folderIndex];
        std::string folder = folderRoot.empty() ? currentFolder_ : folderRoot + "/" + currentFolder_;
        puzzles = LoadFolder(engine().contentDir(), folder);
        // Advances for an empty folder too, so the next try looks at a different one.
        folderIndex += 1;
        if (puzzles.empty())
            log::error(log::format("Card folder {0} has no pictures; it is skipped.", folder));
    }

    // Listeners of the previous grid go before btns is refilled; their buttons may already be
    // gone.
    for (auto& [button, id] : cardListeners_)
        if (button) button->onClick.removeListener(id);
    cardListeners_.clear();
    btns.clear();
    gamePuzzles.clear();
    GetButtons();
    for (size_t i = 0; i < btns.size(); ++i)
        ShowPicture(static_cast<int>(i), bgImage);

    // With gamePuzzles empty no card number is readable in PickAPuzzle, so even a direct call
    // turns nothing over.
    if (puzzles.empty()) {
        log::error("No card pictures could be found; the cards cannot be dealt.");
        for (auto& b : btns)
            if (b) b->setInteractable(false);
        gameGuesses = 0;
        UpdateScore();
        return;
    }
    int pairs = static_cast<int>(btns.size()) / 2;
    if (static_cast<int>(puzzles.size()) < pairs)
        log::warn(
            log::format("Card folder {0} has {1} pictures for {2} pairs; pictures are dealt more than once.",
                        folderRoot.empty() ? currentFolder_ : folderRoot + "/" + currentFolder_,
                        static_cast<int>(puzzles.size()), pairs));
    AddRandomGamePuzzles();
    ShuffleList(gamePuzzles);
    AddListeners();
    // The number of pairs to find comes from the pictures dealt, not from the buttons, so the
    // level can be finished even if an odd card is left without a picture.
    gameGuesses = static_cast<int>(gamePuzzles.size()) / 2;
    turns_ = 0;
    dealtAt_ = engine().clock().time();
    UpdateScore();
}

void GameController::GetButtons() {
    std::vector<std::pair<int, ui::Button*>> found;
    for (auto* obj : scene().findAllWithTag("PuzzleButton"))
        if (auto* b = obj->getComponent<ui::Button>()) found.emplace_back(cardNumber(obj->name()), b);
    // Card i must be "Button" + i whatever order the scene keeps its objects in.
    std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    int rows = 0, columns = 0;
    GridFor(currentLevel, rows, columns);
    size_t wanted = static_cast<size_t>(rows * columns);
    // Cards of an earlier grid that linger until the end of the frame are dropped from the front.
    size_t skip = (currentLevel > 1 && found.size() > wanted) ? found.size() - wanted : 0;
    for (size_t i = skip; i < found.size(); ++i)
        btns.emplace_back(found[i].second);
}

// Puts each chosen picture in the list twice, side by side; SetupGame shuffles the result
// afterwards. When pictures run short the index wraps round: 3 pictures for 4 pairs are taken as
// 0, 1, 2, 0, so the first lies on four cards, and any two of them match.
void GameController::AddRandomGamePuzzles() {
    gamePuzzles.clear();
    size_t n = btns.size();
    std::vector<CardPicture> pool = puzzles;
    ShuffleList(pool);
    if (n < 2 || pool.empty()) return;
    for (size_t k = 0; k < n / 2; ++k) {
        gamePuzzles.push_back(pool[k % pool.size()]);
        gamePuzzles.push_back(pool[k % pool.size()]);
    }
}

void GameController::AddListeners() {
    for (auto& b : btns) {
        if (!b) continue;
        // The listener holds a handle rather than a raw pointer, so a card that has been destroyed
        // is noticed and ignored.
        Handle<GameObject> card(&b->gameObject());
        auto id = b->onClick.addListener(
            [this, card] {
                if (card) PickCard(card.get());
            },
            lifetime());
        cardListeners_.emplace_back(b, id);
    }
}

// The score runs on across levels; NextLevel does not reset it.
void GameController::UpdateScore() {
    if (scoreText) scoreText->setText(" " + std::to_string(score));
}

// An index outside the grid, or a card without an image, is ignored.
void GameController::ShowPicture(int card, const std::string& picture) {
    if (card < 0 || card >= static_cast<int>(btns.size())) return;
    if (auto* img = imageOf(btns[card].get())) img->setSprite(picture);
}

// The card is remembered only during this call. PickAPuzzle called by its registered name finds
// none here and uses the event system's current selection instead.
void GameController::PickCard(GameObject* card) {
    tapped_ = card;
    PickAPuzzle();
    tapped_ = nullptr;
}

void GameController::PickAPuzzle() {
    GameObject* card = tapped_.get();
    if (!card)
        if (auto* events = engine().get<ui::EventSystem>()) card = events->currentSelected();
    int number = card ? cardNumber(card->name()) : -1;
    bool readable = number >= 0 && number < static_cast<int>(gamePuzzles.size());

    // Neither flag set means this is the first card, only firstGuess means it is the second. With
    // both set a check is under way and the tap is dropped.
    if (!firstGuess) {
        if (!readable) return;
        firstGuess = true;
        firstGuessIndex = number;
        firstGuessPuzzle = gamePuzzles[firstGuessIndex].name;
        ShowPicture(firstGuessIndex, gamePuzzles[firstGuessIndex].path);
        playAtOrigin(engine(), flipClip);
    } else if (!secondGuess) {
        // Tapping the open card again must not count, or it would match itself.
        if (!readable || number == firstGuessIndex) return;
        secondGuessIndex = number;
        secondGuess = true;
        ++turns_;
        secondGuessPuzzle = gamePuzzles[secondGuessIndex].name;
        ShowPicture(secondGuessIndex, gamePuzzles[secondGuessIndex].path);
        playAtOrigin(engine(), flipClip);
        // The handle is kept so that NextLevel can stop a check that is still waiting.
        check_ = startRoutine(CheckIfThePuzzlesMatch());
    }
}

Routine GameController::CheckIfThePuzzlesMatch() {
    // Leaves the second picture visible for a second before the judgement. A wrong pair stays open
    // for another half second, so picks are blocked for about 1.5 seconds in all.
    co_await WaitSeconds{1.0f};
    // Gives null for an index outside the grid or a button that no longer exists.
    auto card = [this](int i) -> ui::Button* {
        return i >= 0 && i < static_cast<int>(btns.size()) ? btns[i].get() : nullptr;
    };
    if (firstGuessPuzzle == secondGuessPuzzle) {
        for (int i : {firstGuessIndex, secondGuessIndex}) {
            if (auto* b = card(i)) {
                // A found card is made untappable and transparent but is not removed, so the
                // numbers of the other cards still fit btns.
                b->setInteractable(false);
                if (auto* img = imageOf(b)) img->setColor(Color{0, 0, 0, 0});
                // The pair clears at once; its tick hops where the cards were a moment longer.
                shell::showVerdict(b->gameObject(), shell::Verdict::Right, kMarkSeconds);
            }
        }
        playAtOrigin(engine(), correctMatchClip);
        score += 1;
        UpdateScore();
        CheckIfTheGameIsFinished();
    } else {
        // Both cards carry the wrong mark while they are still face up; it is cleared once they
        // show their backs.
        for (int i : {firstGuessIndex, secondGuessIndex})
            if (auto* b = card(i)) shell::showVerdict(b->gameObject(), shell::Verdict::Wrong);
        co_await WaitSeconds{0.5f};
        playAtOrigin(engine(), incorrectMatchClip);
        ShowPicture(firstGuessIndex, bgImage);
        ShowPicture(secondGuessIndex, bgImage);
        for (int i : {firstGuessIndex, secondGuessIndex})
            if (auto* b = card(i)) shell::clearVerdict(b->gameObject());
    }
    // Picks open again only now, after the cards have been cleared or turned back.
    firstGuess = false;
    secondGuess = false;
}

void GameController::CheckIfTheGameIsFinished() {
    // Counting before comparing means a grid with no pairs, where gameGuesses is 0, can never be
    // won. Level 1 is won when the third pair makes the count 3.
    countCorrectGuesses += 1;
    if (countCorrectGuesses == gameGuesses) {
        // Turns include wrong ones, so a perfect level 1 records 3. The time also contains the
        // one-second pause before the last judgement.
        record::write(engine(), record::memoryGame(static_cast<int>(btns.size()), turns_, gameGuesses,
                                                   engine().clock().time() - dealtAt_));
        playAtOrigin(engine(), winClip);
        show(winText.get(), true);
        if (nextLevelButton) show(&nextLevelButton->gameObject(), true);
    }
}

void GameController::NextLevel() {
    // A check still waiting would turn cards of the grid that is about to go.
    if (isRoutineRunning(check_)) stopRoutine(check_);
    currentLevel += 1;
    show(winText.get(), false);
    if (nextLevelButton) show(&nextLevelButton->gameObject(), false);
    countCorrectGuesses = 0;
    // A stopped check never reaches the lines that clear these flags, so without this the new grid
    // would ignore every tap.
    firstGuess = false;
    secondGuess = false;
    SetLevelGrid();
    SetupGame();
}
