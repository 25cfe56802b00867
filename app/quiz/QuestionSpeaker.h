#pragma once
// The speaker button of a quiz: plays the question's clip on the quiz's audio player when
// tapped, and (with playOnChange) as soon as a new question's clip is handed to the player,
// so a child who cannot read yet hears each question without looking for the button.
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

class QuestionSpeaker : public slate::Component {
  public:
    slate::Handle<slate::AudioSource> source;
    bool playOnChange = true;
    float delay = 0.3f; // seconds between a new question appearing and its clip

    void Speak();

    static void reflect(slate::TypeBuilder<QuestionSpeaker>& t) {
        t.field("source", &QuestionSpeaker::source);
        t.field("playOnChange", &QuestionSpeaker::playOnChange);
        t.field("delay", &QuestionSpeaker::delay);
        t.method("Speak", &QuestionSpeaker::Speak);
    }

    void update() override;

  private:
    slate::AudioClip lastClip_;
    bool seen_ = false;
    float wait_ = -1;
};
