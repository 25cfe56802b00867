#pragma once
// Says the name of a trace item ("M", "seven", "forty-two") when the item opens. It sits on
// the trace item, so only the item that the loader activates ever speaks.
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

class TraceItemVoice : public slate::Component {
  public:
    // Settings
    slate::AudioClip nameClip;
    slate::Handle<slate::AudioSource> audioSource; // none: a source on this object
    float delay = 0.4f;                            // seconds after the item opens

    static void reflect(slate::TypeBuilder<TraceItemVoice>& t) {
        t.field("nameClip", &TraceItemVoice::nameClip);
        t.field("audioSource", &TraceItemVoice::audioSource);
        t.field("delay", &TraceItemVoice::delay);
    }

    void start() override;

  private:
    slate::Routine SayName();
};
