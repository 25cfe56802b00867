#pragma once
// Says the name of a trace item ("M", "seven", "forty-two") when the item opens (and, where
// sayAtCompletion is set, once more when it is finished). It sits on the trace item, so only
// the item that the loader activates ever speaks.
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

class TraceItemVoice : public slate::Component {
  public:
    // Settings
    slate::AudioClip nameClip;
    slate::Handle<slate::AudioSource> audioSource; // none: a source on this object
    float delay = 0.4f;                            // seconds after the item opens
    bool sayAtCompletion = false;                  // and again once the item is finished
    float completionDelay = 0.5f;                  // seconds after the win sound starts
    bool quiet = false; // the opening name is said by someone else (after the prompt to write it)

    static void reflect(slate::TypeBuilder<TraceItemVoice>& t) {
        t.field("nameClip", &TraceItemVoice::nameClip);
        t.field("audioSource", &TraceItemVoice::audioSource);
        t.field("delay", &TraceItemVoice::delay);
        t.field("sayAtCompletion", &TraceItemVoice::sayAtCompletion);
        t.field("completionDelay", &TraceItemVoice::completionDelay);
    }

    void start() override;
    void update() override;

  private:
    slate::Routine SayName(float after, bool opening);
    bool saidAtEnd_ = false;
};
