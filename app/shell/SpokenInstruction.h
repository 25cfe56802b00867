#pragma once
// What to do on this screen, said aloud when the screen opens (a child who cannot read yet hears
// it without looking for anything) and again whenever the screen's listen-again button calls
// Speak(). The clip said is the one in the language the screen shows; both are shipped for every
// screen. A screen opened again by itself (the tracing game moving on to the next letter) does not
// repeat it at open: the child has just heard it.
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/live_list.h"
#include "engine/core/registry.h"

#include <string>

// Of a voice shipped in English and Hindi, the clip for `language` ("en", "hi", or "app": the language
// the grown-ups chose, looked up now); English where no Hindi clip is given.
const slate::AudioClip& clipInLanguage(slate::Engine& engine, const std::string& language,
                                       const slate::AudioClip& english, const slate::AudioClip& hindi);

class SpokenInstruction : public slate::Component {
  public:
    // Settings
    slate::AudioClip english;
    slate::AudioClip hindi;
    // "en" or "hi"; "app": the language the grown-ups chose for the app's texts, for a screen whose
    // words follow that choice (looked up each time it is said, so a switch is heard at once).
    std::string language = "en";
    slate::Handle<slate::AudioSource> source; // none: a source on this object
    float delay = 0.8f;                       // seconds after the screen opens (its slide-in)

    void Speak();
    // The clip of the language said now.
    const slate::AudioClip& clip();
    // Whether the instruction is being said, or is about to be said at open. Other voices of the
    // screen (a quiz question, a letter's name) wait for it instead of talking over it.
    bool busy() const;
    // The active scene's instruction is busy (false when the screen has none).
    static bool busyIn(slate::Engine& engine);

    static void reflect(slate::TypeBuilder<SpokenInstruction>& t) {
        t.field("english", &SpokenInstruction::english);
        t.field("hindi", &SpokenInstruction::hindi);
        t.field("language", &SpokenInstruction::language);
        t.field("source", &SpokenInstruction::source);
        t.field("delay", &SpokenInstruction::delay);
        t.method("Speak", &SpokenInstruction::Speak);
    }

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    slate::LiveEntry<SpokenInstruction> live_;
    slate::Routine SayAtOpen();
    slate::RoutineHandle opening_;
};
