/*
 * Runs a two-column game from labelling the buttons to judging pairs. A click stores its column's
 * selection and announces it; once both columns have one, the subclass's IsCorrect decides, the
 * score and the learning record are updated, the selections are cleared and the verdict is
 * announced. The click listeners are kept in one list so that a reset can remove them before
 * labelling again. Subclasses choose whether columns are shuffled and which kind of label is used,
 * and their judgement must suit that choice: list indices mean something only while the columns
 * are unshuffled.
 */
#include "matching/TwoColumnMatch.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/record/learning_record.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_label.h"
#include "engine/ui/selectable.h"
#include "matching/SpokenLabels.h"

#include <algorithm>

using namespace slate;

void TwoColumnMatch::start() {
    // The first pair's time runs from here, later ones from the last pair found.
    pairStartedAt_ = engine().clock().time();
    InitializeButtons();
    UpdateScoreText();
    if (auto* reset = resetButton.get()) {
        resetHandler_ = reset->onClick.addListener([this] { ResetGame(); }, lifetime());
        boundReset_ = reset;
    }
}

void TwoColumnMatch::onDestroy() {
    RemoveButtonHandlers();
    // The button bound at start is remembered apart from the public field, so the listener is
    // removed from the right one.
    if (auto* reset = boundReset_.get()) reset->onClick.removeListener(resetHandler_);
    boundReset_ = nullptr;
}

ui::Label* TwoColumnMatch::LabelOf(const ui::Button* button) const {
    if (!button) return nullptr;
    GameObject& obj = button->gameObject();
    // A rich label is preferred, on the button itself and then among its children; a button
    // without one falls back to a plain label.
    if (UsesRichLabels()) {
        if (auto* rich = obj.getComponent<ui::RichLabel>()) return rich;
        if (auto* rich = obj.getComponentInChildren<ui::RichLabel>(true)) return rich;
    }
    if (auto* label = obj.getComponent<ui::Label>()) return label;
    return obj.getComponentInChildren<ui::Label>(true);
}

std::string TwoColumnMatch::LabelText(const ui::Button* button) const {
    auto* label = LabelOf(button);
    return label ? label->text : std::string();
}

void TwoColumnMatch::SetLabel(ui::Button* button, const std::string& text) {
    if (auto* label = LabelOf(button))
        label->setText(text);
    else
        log::warn(log::format("{0}: button {1} has no text label to show \"{2}\".", typeName(),
                              button->gameObject().name(), text));
}

void TwoColumnMatch::LabelColumn(std::vector<Handle<ui::Button>>& buttons, Column column,
                                 const std::vector<MatchItem>& items) {
    if (buttons.size() > items.size())
        log::error(log::format(
            "{0}: column {1} has {2} buttons but only {3} pairs; the extra buttons are switched off.",
            typeName(), column == Column::A ? "A" : "B", static_cast<int>(buttons.size()),
            static_cast<int>(items.size())));
    for (size_t i = 0; i < buttons.size(); ++i) {
        ui::Button* b = buttons[i].get();
        if (!b) continue;
        // With 5 buttons and 3 pairs, buttons 3 and 4 are blanked and get no click listener.
        if (i >= items.size()) {
            SetLabel(b, "");
            b->setInteractable(false);
            continue;
        }
        SetLabel(b, column == Column::A ? items[i].itemA : items[i].itemB);
        int index = static_cast<int>(i);
        ListenerId id = b->onClick.addListener([this, column, index] { Choose(column, index); }, lifetime());
        handlers_.emplace_back(b, id);
        // Needed on a reset too: buttons locked by a right match in the previous game become
        // usable again.
        b->setInteractable(true);
    }
}

void TwoColumnMatch::InitializeButtons() {
    if (!ShufflesColumns()) {
        LabelColumn(buttonsA, Column::A, matchItems);
        LabelColumn(buttonsB, Column::B, matchItems);
        return;
    }
    // The authored list keeps its order; each column gets its own permutation of a copy.
    std::vector<MatchItem> copy = matchItems;
    // The same copy is shuffled twice, so column B gets an order of its own. matchItems must stay
    // untouched, as the shuffled game looks up its answers there.
    FisherYatesShuffle(copy, engine().random());
    LabelColumn(buttonsA, Column::A, copy);
    FisherYatesShuffle(copy, engine().random());
    LabelColumn(buttonsB, Column::B, copy);
}

void TwoColumnMatch::Choose(Column column, int index) {
    if (column == Column::A)
        OnButtonAClicked(index);
    else
        OnButtonBClicked(index);
}

void TwoColumnMatch::OnButtonAClicked(int index) {
    if (index < 0 || index >= static_cast<int>(buttonsA.size())) {
        log::warn(log::format("{0}: there is no button {1} in column A.", typeName(), index));
        return;
    }
    // A second tap in the same column replaces the pending choice; nothing is judged until the
    // other column has one.
    selectedA = index;
    // Raised before the judgement, so listeners hear of the choice ahead of its verdict.
    onChoice.invoke(Column::A, index);
    CheckMatch();
}

void TwoColumnMatch::OnButtonBClicked(int index) {
    if (index < 0 || index >= static_cast<int>(buttonsB.size())) {
        log::warn(log::format("{0}: there is no button {1} in column B.", typeName(), index));
        return;
    }
    selectedB = index;
    onChoice.invoke(Column::B, index);
    CheckMatch();
}

void TwoColumnMatch::CheckMatch() {
    // -1 stands for no choice in that column.
    if (selectedA == -1 || selectedB == -1) return;
    // Kept aside because the selections are cleared before onJudged passes the indices on.
    int a = selectedA, b = selectedB;
    // Has to run while both selections are still set, since the overrides read them.
    bool correct = IsCorrect();
    // Wrong choices count against the pair the child was trying from column A; the pair is
    // written once it is found, with them and the time since the last one was found.
    const std::string textA = SpokenLabels::PlainText(LabelText(buttonsA[a].get()));
    // Two wrong tries with "lion" and then the right one write a record with 2. The count is kept
    // by text without markup, so it outlives tries with other A buttons in between.
    if (!correct) ++wrongChoices_[textA];
    if (correct) {
        const double now = engine().clock().time();
        record::write(engine(), record::pairMatched(engine().activeSceneName(),
                                                    textA + " / " +
                                                        SpokenLabels::PlainText(LabelText(buttonsB[b].get())),
                                                    wrongChoices_[textA], now - pairStartedAt_));
        // Starts the count afresh should the same A text be played again.
        wrongChoices_.erase(textA);
        pairStartedAt_ = now;
        log::info("Match Correct!");
        score += 1;
        UpdateScoreText();
        // Found buttons are locked so the pair cannot be scored twice; the next reset unlocks
        // them.
        if (auto* button = buttonsA[a].get()) button->setInteractable(false);
        if (auto* button = buttonsB[b].get()) button->setInteractable(false);
    } else {
        log::info("Match Incorrect!");
    }
    // Cleared before the event, so its listeners see a game with no choice pending.
    selectedA = -1;
    selectedB = -1;
    onJudged.invoke(correct, a, b);
}

void TwoColumnMatch::UpdateScoreText() {
    if (auto* label = scoreText.get()) label->setText("Score: " + std::to_string(score));
}

void TwoColumnMatch::RemoveButtonHandlers() {
    for (auto& [button, id] : handlers_)
        if (auto* b = button.get()) b->onClick.removeListener(id);
    handlers_.clear();
}

void TwoColumnMatch::ResetGame() {
    score = 0;
    wrongChoices_.clear();
    pairStartedAt_ = engine().clock().time();
    UpdateScoreText();
    // Old listeners must go before InitializeButtons adds new ones; otherwise one click would call
    // Choose twice.
    RemoveButtonHandlers();
    InitializeButtons();
    // Comes last, so listeners find the new labels and score in place.
    onReset.invoke();
}

bool ShuffledTwoColumnMatch::IsCorrect() const {
    // Judges by the texts on show, because a shuffled button's index says nothing about its pair.
    // With "cat"/"animal" and "dog"/"animal" in the list, either "animal" button is right for
    // "cat". Both selections must be set, which CheckMatch ensures.
    std::string a = LabelText(buttonsA[selectedA].get());
    std::string b = LabelText(buttonsB[selectedB].get());
    return std::any_of(matchItems.begin(), matchItems.end(),
                       [&](const MatchItem& item) { return item.itemA == a && item.itemB == b; });
}

void ShuffledTwoColumnMatch::SwitchToPanel1() {
    if (auto* p = panel1.get()) p->setActive(true);
    if (auto* p = panel2.get()) p->setActive(false);
    // The reset zeroes the score and deals both columns anew, so no progress carries over between
    // panels.
    ResetGame();
}

void ShuffledTwoColumnMatch::SwitchToPanel2() {
    if (auto* p = panel1.get()) p->setActive(false);
    if (auto* p = panel2.get()) p->setActive(true);
    ResetGame();
}
