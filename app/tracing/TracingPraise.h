#pragma once
// A short spoken praise ("Well done!") once the trace item is finished, after the win sound
// has had its moment.
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <vector>

class TracingPraise : public slate::Component {
  public:
    // Settings
    std::vector<slate::AudioClip> praiseClips;     // one is picked at random
    slate::Handle<slate::AudioSource> audioSource; // none: a source on this object
    float delay = 1.0f;                            // seconds after the item is finished

    static void reflect(slate::TypeBuilder<TracingPraise>& t) {
        t.field("praiseClips", &TracingPraise::praiseClips);
        t.field("audioSource", &TracingPraise::audioSource);
        t.field("delay", &TracingPraise::delay);
    }

    void start() override;
    void update() override;

  private:
    slate::Routine Praise();
    bool wasEnded_ = false;
};
