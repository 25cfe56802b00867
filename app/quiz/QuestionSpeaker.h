#pragma once
// The speaker button of a quiz: plays the question's clip on the quiz's audio player when
// tapped, and (with playOnChange) as soon as a new question's clip is handed to the player,
// so a child who cannot read yet hears each question without looking for the button. With
// `game` set and readAnswers on, the answers are then read one by one in button order, each
// button growing a little while its word is said; a tap on an answer ends the reading.
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

class GameManager;

class QuestionSpeaker : public slate::Component {
  public:
    slate::Handle<slate::AudioSource> source;
    bool playOnChange = true;
    float delay = 0.3f; // seconds between a new question appearing and its clip
    slate::Handle<GameManager> game;
    bool readAnswers = true;
    float answerGap = 0.35f; // seconds between the question and each answer
    static constexpr float HIGHLIGHT_SCALE = 1.08f;

    void Speak();
    bool ReadingAnswers() const { return isRoutineRunning(reading_); }

    static void reflect(slate::TypeBuilder<QuestionSpeaker>& t) {
        t.field("source", &QuestionSpeaker::source);
        t.field("playOnChange", &QuestionSpeaker::playOnChange);
        t.field("delay", &QuestionSpeaker::delay);
        t.field("game", &QuestionSpeaker::game);
        t.field("readAnswers", &QuestionSpeaker::readAnswers);
        t.field("answerGap", &QuestionSpeaker::answerGap);
        t.method("Speak", &QuestionSpeaker::Speak);
    }

    void update() override;

  private:
    slate::Routine ReadAnswers();
    void stopReading();
    float lengthOf(const slate::AudioClip& clip, float fallback);

    slate::AudioClip lastClip_;
    bool seen_ = false;
    float wait_ = -1;
    slate::RoutineHandle reading_;
    slate::Handle<slate::GameObject> highlighted_;
    slate::Vec3 highlightedScale_{1, 1, 1};
};
