#pragma once
// A panel's words said aloud each time the panel is shown (a child who cannot read yet hears what
// the panel says and which button to tap), in the language the screen shows, after the screen's
// instruction if that is still being said and after another line being said (a panel and a button
// on it shown together speak one after the other); hiding the panel stops it. Speak() says it again, for a
// listen-again button on the panel.
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

#include <string>

class SpokenLine : public slate::Component {
  public:
    // Settings
    slate::AudioClip english;
    slate::AudioClip hindi;
    // "en" or "hi"; "app": the language the grown-ups chose for the app's texts.
    std::string language = "en";
    slate::Handle<slate::AudioSource> source; // none: a source on this object
    float delay = 0.4f;                       // seconds after the panel shows (its sounds first)

    void Speak();
    const slate::AudioClip& clip();
    bool busy() const;

    static void reflect(slate::TypeBuilder<SpokenLine>& t) {
        t.field("english", &SpokenLine::english);
        t.field("hindi", &SpokenLine::hindi);
        t.field("language", &SpokenLine::language);
        t.field("source", &SpokenLine::source);
        t.field("delay", &SpokenLine::delay);
        t.method("Speak", &SpokenLine::Speak);
    }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    slate::Routine SayWhenShown();
    bool anotherSpeaking() const;
    slate::RoutineHandle showing_;
};
