/*
 * Follows a two-column game's choices and plays the clip listed for the text on the tapped button.
 * Texts are compared without markup on both sides, so a list entry need not repeat a label's tags.
 */
#include "matching/SpokenLabels.h"

#include "engine/core/log.h"

using namespace slate;

std::string SpokenLabels::PlainText(const std::string& rich) {
    std::string out;
    bool inTag = false;
    for (char c : rich) {
        // "<b>lion</b>" becomes "lion". A '>' outside a tag is kept, while a '<' that is never
        // closed drops the rest of the text.
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag)
            inTag = false;
        else if (!inTag)
            out += c;
    }
    return out;
}

AudioClip SpokenLabels::ClipFor(const std::string& shown) const {
    const std::string plain = PlainText(shown);
    // Stops at the shorter list, so an unpaired entry is never reached; if a text is listed twice,
    // the first clip wins.
    for (size_t i = 0; i < texts.size() && i < clips.size(); ++i)
        if (PlainText(texts[i]) == plain) return AudioClip(clips[i]);
    return {};
}

void SpokenLabels::start() {
    if (texts.size() != clips.size())
        log::warn(log::format("SpokenLabels on {0}: {1} texts but {2} clips; the extra ones are unsaid.",
                              gameObject().name(), static_cast<int>(texts.size()),
                              static_cast<int>(clips.size())));
    if (!source) source = gameObject().addComponent<AudioSource>();
    TwoColumnMatch* g = game.get();
    if (!g) {
        log::error(log::format("SpokenLabels on {0} has no game to follow.", gameObject().name()));
        return;
    }
    choiceId_ = g->onChoice.addListener(
        [this](TwoColumnMatch::Column column, int index) {
            TwoColumnMatch* gm = game.get();
            if (!gm || !source) return;
            const auto& buttons = column == TwoColumnMatch::Column::A ? gm->buttonsA : gm->buttonsB;
            if (index < 0 || index >= static_cast<int>(buttons.size())) return;
            // The label is read at the moment of the tap, so the word stays right after the
            // columns are shuffled again.
            AudioClip clip = ClipFor(gm->LabelText(buttons[index].get()));
            if (clip.empty()) return;
            // One word at a time: a quick second tap says the new word, not both at once.
            source->setClip(clip);
            source->play();
        },
        lifetime());
}

void SpokenLabels::onDestroy() {
    if (auto* g = game.get()) g->onChoice.removeListener(choiceId_);
}
