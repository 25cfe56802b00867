/*
 * Turns the events of a two-column matching game into colours, verdict marks, sounds and a closing
 * panel. start() subscribes to choices, judgements and resets, and each of those handlers ends in
 * Repaint(), which works out the button colours anew from the game's state and the wrong pair
 * remembered here. Two routines cover what takes time: one holds the wrong pair for a while, the
 * other delays the panel. A reset stops both, so neither runs on into the next round.
 */
#include "matching/MatchFeedback.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "shell/AnswerMark.h"

using namespace slate;

void MatchFeedback::reflect(TypeBuilder<MatchFeedback>& t) {
    t.field("game", &MatchFeedback::game);
    t.field("normalColor", &MatchFeedback::normalColor);
    t.field("highlightColor", &MatchFeedback::highlightColor);
    t.field("rightColor", &MatchFeedback::rightColor);
    t.field("wrongColor", &MatchFeedback::wrongColor);
    t.field("wrongSeconds", &MatchFeedback::wrongSeconds);
    t.field("finishedDelay", &MatchFeedback::finishedDelay);
    t.field("chooseClip", &MatchFeedback::chooseClip);
    t.field("rightClip", &MatchFeedback::rightClip);
    t.field("wrongClip", &MatchFeedback::wrongClip);
    t.field("finishedClip", &MatchFeedback::finishedClip);
    t.field("praiseClip", &MatchFeedback::praiseClip);
    t.field("finishedPanel", &MatchFeedback::finishedPanel);
    t.field("playAgainButton", &MatchFeedback::playAgainButton);
    t.method("PlayAgain", &MatchFeedback::PlayAgain);
}

void MatchFeedback::start() {
    // Done before the game is looked up, so the panel is hidden even when there is no game to
    // follow.
    if (auto* p = finishedPanel.get()) p->setActive(false);
    TwoColumnMatch* g = game.get();
    if (!g) {
        log::error(log::format("MatchFeedback on {0} has no game to follow.", gameObject().name()));
        return;
    }
    choiceId_ = g->onChoice.addListener(
        [this](TwoColumnMatch::Column, int) {
            Play(chooseClip);
            Repaint();
        },
        lifetime());
    judgedId_ = g->onJudged.addListener(
        [this](bool right, int a, int b) {
            if (right) {
                Play(rightClip);
                TwoColumnMatch* gm = game.get();
                // A tick and a little hop say "yes!" without moving anything out of its cell;
                // the tick stays on the pair found.
                for (auto* b2 : {gm->buttonsA[a].get(), gm->buttonsB[b].get()})
                    if (b2) shell::showVerdict(b2->gameObject(), shell::Verdict::Right);
                // Finished() looks at which buttons are still interactable, so this relies on the
                // game having switched off the pair before it raises onJudged. The running check
                // keeps a second panel from being queued during the delay.
                if (Finished() && !isRoutineRunning(finish_)) finish_ = startRoutine(ShowFinished());
            } else {
                Play(wrongClip);
                TwoColumnMatch* gm = game.get();
                for (auto* b2 : {gm->buttonsA[a].get(), gm->buttonsB[b].get()})
                    if (b2) shell::showVerdict(b2->gameObject(), shell::Verdict::Wrong, wrongSeconds);
                // An older flash left running would clear the new pair too soon: with wrongSeconds
                // at 1 and a second mistake 0.6 s after the first, the new colour would last only
                // 0.4 s.
                if (isRoutineRunning(flash_)) stopRoutine(flash_);
                flash_ = startRoutine(FlashWrong(a, b));
            }
            Repaint();
        },
        lifetime());
    resetId_ = g->onReset.addListener(
        [this] {
            if (isRoutineRunning(flash_)) stopRoutine(flash_);
            if (isRoutineRunning(finish_)) stopRoutine(finish_);
            // A stopped FlashWrong() never reaches its own clearing step, so the pair is cleared
            // here; -1 equals no button index in Repaint().
            wrongA_ = wrongB_ = -1;
            if (auto* p = finishedPanel.get()) p->setActive(false);
            if (TwoColumnMatch* gm = game.get())
                for (auto* column : {&gm->buttonsA, &gm->buttonsB})
                    for (auto& b2 : *column)
                        if (b2) shell::clearVerdict(b2->gameObject());
            Repaint();
        },
        lifetime());
    if (auto* again = playAgainButton.get()) {
        playAgainId_ = again->onClick.addListener([this] { PlayAgain(); }, lifetime());
        boundPlayAgain_ = again;
    }
    Repaint();
}

// The click listener is removed from boundPlayAgain_, the button start() subscribed to, because
// playAgainButton may have been pointed elsewhere since.
void MatchFeedback::onDestroy() {
    if (auto* g = game.get()) {
        g->onChoice.removeListener(choiceId_);
        g->onJudged.removeListener(judgedId_);
        g->onReset.removeListener(resetId_);
    }
    if (auto* again = boundPlayAgain_.get()) again->onClick.removeListener(playAgainId_);
}

void MatchFeedback::PlayAgain() {
    if (auto* g = game.get()) g->ResetGame();
}

bool MatchFeedback::Finished() const {
    TwoColumnMatch* g = game.get();
    if (!g) return false;
    // Done when one column has nothing left to choose (the columns hold the same pairs).
    for (auto* column : {&g->buttonsA, &g->buttonsB}) {
        // `any` keeps a column without live buttons from counting as finished; empty handles are
        // passed over.
        bool any = false, open = false;
        for (auto& b : *column)
            if (b) any = true, open = open || b->interactable;
        if (any && !open) return true;
    }
    return false;
}

Color MatchFeedback::ColorOf(const ui::Button* button) const {
    auto* g = button ? button->graphic() : nullptr;
    return g ? g->color : Color::clear();
}

void MatchFeedback::Repaint() {
    TwoColumnMatch* g = game.get();
    if (!g) return;
    auto paint = [&](std::vector<Handle<ui::Button>>& column, int selected, int wrong) {
        for (int i = 0; i < static_cast<int>(column.size()); ++i) {
            ui::Button* b = column[i].get();
            ui::Graphic* graphic = b ? b->graphic() : nullptr;
            if (!graphic) continue;
            Color c = normalColor;
            // The order decides when states overlap: a found pair keeps its colour whatever else
            // holds, and a button chosen again during the wrong flash shows as chosen.
            if (!b->interactable)
                c = rightColor;
            else if (i == selected)
                c = highlightColor;
            else if (i == wrong)
                c = wrongColor;
            graphic->setColor(c);
        }
    };
    paint(g->buttonsA, g->SelectedA(), wrongA_);
    paint(g->buttonsB, g->SelectedB(), wrongB_);
}

// Stores the pair instead of colouring the buttons directly, so a Repaint() caused by another
// event during the wait still shows it as wrong.
Routine MatchFeedback::FlashWrong(int a, int b) {
    wrongA_ = a;
    wrongB_ = b;
    Repaint();
    co_await WaitSeconds{wrongSeconds};
    wrongA_ = wrongB_ = -1;
    Repaint();
}

Routine MatchFeedback::ShowFinished() {
    co_await WaitSeconds{finishedDelay};
    // The handle is read after the wait, so a panel that went away in the meantime is skipped
    // while the sounds still play.
    if (auto* p = finishedPanel.get()) p->setActive(true);
    Play(finishedClip);
    Play(praiseClip);
}

void MatchFeedback::Play(const AudioClip& clip) {
    // A clip left empty simply makes that event silent.
    if (!clip.empty()) playClipAtPoint(engine(), clip, Vec3{0, 0, 0});
}
