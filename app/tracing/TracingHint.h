#pragma once
// A gentle word when a try goes wrong: after a lifted finger or a slide off the stroke, and
// after a touch that begins away from the green start dot, it says where to start. Said at
// most once in `quietSeconds`, so a child who taps around is not talked at.
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

class TracingHint : public slate::Component {
  public:
    static slate::Handle<TracingHint> Instance;

    // Settings
    slate::AudioClip hintClip;                     // "Start at the green dot."
    slate::Handle<slate::AudioSource> audioSource; // none: a source on this object
    float quietSeconds = 4.0f;

    // The stroke was interrupted or began in the wrong place.
    void Nudge();
    int nudgesSaid() const { return said_; }

    static void reflect(slate::TypeBuilder<TracingHint>& t) {
        t.field("hintClip", &TracingHint::hintClip);
        t.field("audioSource", &TracingHint::audioSource);
        t.field("quietSeconds", &TracingHint::quietSeconds);
        t.method("Nudge", &TracingHint::Nudge);
    }

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    double lastSaid_ = -1e9;
    int said_ = 0;
};
