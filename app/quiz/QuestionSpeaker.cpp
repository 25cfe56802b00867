/*
 * Plays the question's clip a short delay after it changes and can then read the answers aloud,
 * enlarging each button as its clip plays. update watches source->clip and counts wait_ down, a
 * negative value meaning nothing is pending; Speak plays the clip and starts ReadAnswers.
 */
#include "quiz/QuestionSpeaker.h"

#include "engine/core/engine.h"
#include "engine/ui/selectable.h"
#include "quiz/GameManager.h"
#include "shell/SpokenInstruction.h"

using namespace slate;

void QuestionSpeaker::Speak() {
    wait_ = -1;
    stopReading();
    if (!source) return;
    source->play();
    if (readAnswers && game) reading_ = startRoutine(ReadAnswers());
}

void QuestionSpeaker::stopReading() {
    if (reading_) stopRoutine(reading_);
    reading_ = {};
    // A routine stopped in mid-answer cannot undo its own highlight, so the scale is restored
    // here.
    if (auto* o = highlighted_.get()) o->transform().setLocalScale(highlightedScale_);
    highlighted_ = nullptr;
}

float QuestionSpeaker::lengthOf(const AudioClip& clip, float fallback) {
    auto seconds = Audio::of(engine()).clipLength(clip);
    return seconds ? static_cast<float>(*seconds) : fallback;
}

Routine QuestionSpeaker::ReadAnswers() {
    GameManager* g = game.get();
    if (!g || !source) co_return;
    const Question* question = g->CurrentQuestion();
    const int taps = g->AnswerTaps();
    // Checked before each answer, when the previous button is back to its scale, so leaving then
    // keeps no button enlarged.
    auto interrupted = [&] {
        return !game || g->CurrentQuestion() != question || g->AnswerTaps() != taps || g->CorrectAnswered();
    };
    co_await WaitSeconds{lengthOf(source->clip, 1.5f) + answerGap};
    for (auto& [button, clip] : g->ShownAnswers()) {
        if (interrupted()) co_return;
        if (clip.empty()) continue;
        highlighted_ = &button->gameObject();
        highlightedScale_ = button->transform().localScale();
        button->transform().setLocalScale(highlightedScale_ * HIGHLIGHT_SCALE);
        source->playOneShot(clip);
        co_await WaitSeconds{lengthOf(clip, 0.8f)};
        if (auto* o = highlighted_.get()) o->transform().setLocalScale(highlightedScale_);
        highlighted_ = nullptr;
        co_await WaitSeconds{answerGap};
    }
}

void QuestionSpeaker::update() {
    if (!source) return;
    // seen_ makes the first update count as a change even if the clip equals the initial
    // lastClip_.
    if (!seen_ || !(source->clip == lastClip_)) {
        seen_ = true;
        lastClip_ = source->clip;
        stopReading(); // a new question: the old answers are no longer on the buttons
        wait_ = (playOnChange && !lastClip_.empty()) ? delay : -1;
    }
    if (wait_ >= 0) {
        // The screen's own instruction is said first; the question follows it.
        if (SpokenInstruction::busyIn(engine())) {
            // wait_ is not reduced here, so the delay still runs in full after the instruction;
            // the requested frame brings update back to check again.
            engine().requestFrameAt(engine().clock().time() + 0.1);
            return;
        }
        wait_ -= static_cast<float>(engine().clock().deltaTime());
        if (wait_ < 0)
            Speak();
        else
            engine().requestFrameAt(engine().clock().time() + wait_);
    }
}
