#include "shell/SpokenLine.h"

#include "shell/SpokenInstruction.h"

#include "engine/core/log.h"

using namespace slate;

void SpokenLine::awake() {
    if (language != "en" && language != "hi" && language != "app") {
        log::warn("SpokenLine: language '" + language + "' is neither en, hi nor app; English is said.");
        language = "en";
    }
}

void SpokenLine::onEnable() {
    if (!source) source = gameObject().addComponent<AudioSource>();
    if (isRoutineRunning(showing_)) stopRoutine(showing_);
    showing_ = startRoutine(SayWhenShown());
}

void SpokenLine::onDisable() {
    if (isRoutineRunning(showing_)) stopRoutine(showing_);
    // Words about a panel that has gone would only puzzle the child.
    if (source) source->stop();
}

Routine SpokenLine::SayWhenShown() {
    co_await WaitSeconds{delay};
    // A panel opened while the screen still says what to do waits for it instead of talking over it,
    // and so does a line shown together with another (a panel and a button on it): one after the other.
    co_await WaitUntil{[this] { return !SpokenInstruction::busyIn(engine()) && !anotherSpeaking(); }};
    Speak();
}

const AudioClip& SpokenLine::clip() {
    return clipInLanguage(engine(), language, english, hindi);
}

void SpokenLine::Speak() {
    if (isRoutineRunning(showing_)) stopRoutine(showing_);
    if (!source || clip().empty()) return;
    source->setClip(clip());
    source->play();
}

bool SpokenLine::anotherSpeaking() const {
    for (auto* other : scene().findObjectsOfType<SpokenLine>())
        if (other != this && other->source && other->source->isPlaying()) return true;
    return false;
}

bool SpokenLine::busy() const {
    return isRoutineRunning(showing_) || (source && source->isPlaying());
}
