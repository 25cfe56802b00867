#include "quiz/QuestionSpeaker.h"

#include "engine/core/engine.h"

SLATE_COMPONENT(QuestionSpeaker)

void QuestionSpeaker::Speak() {
    wait_ = -1;
    if (source) source->play();
}

void QuestionSpeaker::update() {
    if (!source) return;
    if (!seen_ || !(source->clip == lastClip_)) {
        seen_ = true;
        lastClip_ = source->clip;
        wait_ = (playOnChange && !lastClip_.empty()) ? delay : -1;
    }
    if (wait_ >= 0) {
        wait_ -= static_cast<float>(engine().clock().deltaTime());
        if (wait_ < 0) Speak();
        else engine().requestFrameAt(engine().clock().time() + wait_);
    }
}
