#pragma once
// What the two-column matching games share: column A shows the first halves of the pairs,
// column B the second halves; the child taps one button in each column, a right pair scores
// a point and switches both buttons off, a wrong one is forgotten. `MatchManager` shows the
// pairs in list order and judges by the pairs' B texts; `NewMatchManager` and
// `NewMatchManager1` shuffle each column and judge by the texts on the buttons.
//
// The game itself marks nothing on screen beyond the labels, the score and the switched-off
// buttons; it tells listeners (`MatchFeedback`) about each choice, judgement and reset.
#include "matching/MatchItem.h"
#include "matching/Shuffle.h"

#include "engine/core/engine.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class TwoColumnMatch : public slate::Component {
  public:
    enum class Column { A, B };

    std::vector<MatchItem> matchItems;
    std::vector<slate::Handle<slate::ui::Button>> buttonsA;
    std::vector<slate::Handle<slate::ui::Button>> buttonsB;
    slate::Handle<slate::ui::Label> scoreText;
    slate::Handle<slate::ui::Button> resetButton;

    void InitializeButtons();
    void OnButtonAClicked(int index);
    void OnButtonBClicked(int index);
    void CheckMatch();
    void UpdateScoreText();
    void ResetGame();

    int SelectedA() const { return selectedA; }
    int SelectedB() const { return selectedB; }
    int Score() const { return score; }
    // The text a button shows (its label of the kind this game writes), or "" without one.
    std::string LabelText(const slate::ui::Button* button) const;

    // After a button was chosen (selectedA / selectedB already set, before the judgement).
    slate::Event<Column, int> onChoice;
    // After a complete choice was judged: right or wrong, the A and B indexes.
    slate::Event<bool, int, int> onJudged;
    // After ResetGame has relabelled the buttons.
    slate::Event<> onReset;

    void start() override;
    void onDestroy() override;

  protected:
    // Each column shows its own random order (else list order).
    virtual bool ShufflesColumns() const = 0;
    // Labels are rich text labels (else plain ones).
    virtual bool UsesRichLabels() const = 0;
    // The judgement of the complete choice (selectedA, selectedB).
    virtual bool IsCorrect() const = 0;

    template <class T> static void reflectGame(slate::TypeBuilder<T>& t) {
        t.template field<std::vector<MatchItem>>("matchItems", &T::matchItems);
        t.template field<std::vector<slate::Handle<slate::ui::Button>>>("buttonsA", &T::buttonsA);
        t.template field<std::vector<slate::Handle<slate::ui::Button>>>("buttonsB", &T::buttonsB);
        t.template field<slate::Handle<slate::ui::Label>>("scoreText", &T::scoreText);
        t.template field<slate::Handle<slate::ui::Button>>("resetButton", &T::resetButton);
        t.method("InitializeButtons", &T::InitializeButtons);
        t.template method<int>("OnButtonAClicked", &T::OnButtonAClicked);
        t.template method<int>("OnButtonBClicked", &T::OnButtonBClicked);
        t.method("CheckMatch", &T::CheckMatch);
        t.method("UpdateScoreText", &T::UpdateScoreText);
        t.method("ResetGame", &T::ResetGame);
    }

    // Label texts of a column, in button order, for set-up: list order or a shuffled copy.
    void LabelColumn(std::vector<slate::Handle<slate::ui::Button>>& buttons, Column column,
                     const std::vector<MatchItem>& items);
    void SetLabel(slate::ui::Button* button, const std::string& text);
    slate::ui::Label* LabelOf(const slate::ui::Button* button) const;

    int selectedA = -1;
    int selectedB = -1;
    int score = 0;

  private:
    void RemoveButtonHandlers();
    void Choose(Column column, int index);

    std::vector<std::pair<slate::Handle<slate::ui::Button>, slate::ListenerId>> handlers_;
    slate::Handle<slate::ui::Button> boundReset_;
    slate::ListenerId resetHandler_ = 0;
    // For the learning record: wrong choices per A text, and when the last pair was found.
    std::map<std::string, int> wrongChoices_;
    double pairStartedAt_ = 0;
};

// The two shuffling games, which also switch between two panels.
class ShuffledTwoColumnMatch : public TwoColumnMatch {
  public:
    slate::Handle<slate::GameObject> panel1;
    slate::Handle<slate::GameObject> panel2;

    void SwitchToPanel1();
    void SwitchToPanel2();

    // In-place random permutation from the shared generator (Fisher-Yates).
    template <class T> void Shuffle(std::vector<T>& list) { FisherYatesShuffle(list, engine().random()); }

  protected:
    bool ShufflesColumns() const override { return true; }
    bool IsCorrect() const override;

    template <class T> static void reflectShuffled(slate::TypeBuilder<T>& t) {
        reflectGame(t);
        t.template field<slate::Handle<slate::GameObject>>("panel1", &T::panel1);
        t.template field<slate::Handle<slate::GameObject>>("panel2", &T::panel2);
        t.method("SwitchToPanel1", &T::SwitchToPanel1);
        t.method("SwitchToPanel2", &T::SwitchToPanel2);
    }
};
