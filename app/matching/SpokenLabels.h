#pragma once
// Says what a tapped button of a two-column game shows, for a child who cannot read its word yet:
// "lion", then "roar"; a Hindi letter and its word; a numeral. `texts[i]` is the text a button
// can show (markup such as <b> ignored) and `clips[i]` the clip said for it; a text without a
// clip is left unsaid (the dots of the numbers board: counting them is the game).
#include "matching/TwoColumnMatch.h"

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

#include <string>
#include <vector>

class SpokenLabels : public slate::Component {
  public:
    slate::Handle<TwoColumnMatch> game;
    std::vector<std::string> texts;
    std::vector<std::string> clips;
    slate::Handle<slate::AudioSource> source; // none: a source on this object

    // The clip for a text a button shows, or none.
    slate::AudioClip ClipFor(const std::string& shown) const;
    // A label's text without its markup.
    static std::string PlainText(const std::string& rich);

    static void reflect(slate::TypeBuilder<SpokenLabels>& t) {
        t.field("game", &SpokenLabels::game);
        t.field("texts", &SpokenLabels::texts);
        t.field("clips", &SpokenLabels::clips);
        t.field("source", &SpokenLabels::source);
    }

    void start() override;
    void onDestroy() override;

  private:
    slate::ListenerId choiceId_ = 0;
};
