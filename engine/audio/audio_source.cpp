// The audio source component: a clip of its object's, played through the engine's audio
// service (audio.cpp), with one-shots beside it.
#include "engine/audio/audio.h"

#include "engine/core/engine.h"

#include <algorithm>

namespace slate {

Audio* AudioSource::audio() const {
    return &Audio::of(engine());
}

namespace {
// For stopping and asking: a source that never played has nothing to ask about, and must
// not bring up a sound device (for instance while the engine shuts down).
Audio* existingAudio(const Component& c) {
    return c.engine().get<Audio>();
}
} // namespace

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("loop", &AudioSource::loop);
    t.field("volume", &AudioSource::volume);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    Audio* a = audio();
    a->stop(main_);
    main_ = a->play(clip, volume, loop, PlayKind::Play, transform().position());
}

void AudioSource::stop() {
    if (!main_) return;
    if (Audio* a = existingAudio(*this)) a->stop(main_);
    main_ = 0;
}

bool AudioSource::isPlaying() const {
    Audio* a = main_ ? existingAudio(*this) : nullptr;
    return a && a->isPlaying(main_);
}

void AudioSource::playOneShot(const AudioClip& shot, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    Audio* a = audio();
    std::erase_if(oneShots_, [a](const auto& v) { return !a->isPlaying(v.first); });
    float scale = clampVolume(volumeScale);
    if (VoiceId v =
            a->play(shot, clampVolume(volume) * scale, false, PlayKind::OneShot, transform().position()))
        oneShots_.emplace_back(v, scale);
}

void AudioSource::setClip(AudioClip c) {
    if (c == clip) return;
    stop();
    clip = std::move(c);
}

void AudioSource::setVolume(float v) {
    volume = clampVolume(v);
    Audio* a = existingAudio(*this);
    if (!a) return;
    a->setVolume(main_, volume);
    for (auto& [voice, scale] : oneShots_)
        a->setVolume(voice, volume * scale);
}

int AudioSource::oneShotsPlaying() const {
    Audio* a = existingAudio(*this);
    if (!a) return 0;
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                          [a](const auto& v) { return a->isPlaying(v.first); }));
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    if (Audio* a = existingAudio(*this)) {
        a->stop(main_);
        for (auto& [voice, scale] : oneShots_)
            a->stop(voice);
    }
    main_ = 0;
    oneShots_.clear();
}

} // namespace slate
