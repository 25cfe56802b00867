#include "engine/audio/audio.h"
#include "engine/audio/alsa_quiet.h"

#include "engine/audio/clip_probe.h"
#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <unordered_map>

namespace slate {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxRequests = 4096;
// Sounds longer than this (background music) are streamed from the file instead of decoded
// whole: a 38 s tune is 6.8 MB decoded and took most of the first frame's time.
constexpr double kStreamLongerThan = 10.0;
constexpr int kStartChannels = 32;
constexpr int kMaxChannels = 256;

float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

struct ClipEntry {
    bool ok = false;
    Mix_Chunk* chunk = nullptr;     // device backend only: decoded
    Mix_Music* music = nullptr;     // device backend only: streamed (long clips)
    std::optional<double> length;   // seconds
    size_t bytes = 0;               // decoded size
    uint64_t lastUsed = 0;
};

} // namespace

struct Audio::Impl {
    Engine& engine;
    bool device = false;
    std::unordered_map<std::string, ClipEntry> clips;
    size_t clipBytes = 0;
    uint64_t useCounter = 0;
    std::vector<PlayRequest> requests;
    VoiceId nextVoice = 1;

    // Device backend: which voice holds each mixer channel.
    std::vector<VoiceId> channelVoice;
    std::unordered_map<VoiceId, int> voiceChannel;

    // Device backend: the streamed clip playing, one at a time (SDL_mixer's music).
    VoiceId musicVoice = 0;
    Mix_Music* musicPlaying = nullptr;

    // Null backend: when each voice ends (infinity while looping).
    std::unordered_map<VoiceId, double> nullEnds;

    explicit Impl(Engine& e) : engine(e) {}

    bool openDevice() {
        audio::routeAlsaMessagesToLog();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::info(std::string("No sound device (") + SDL_GetError() + "); sounds play silently.");
            return false;
        }
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            log::info(std::string("No sound device (") + Mix_GetError() + "); sounds play silently.");
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        channelVoice.assign(Mix_AllocateChannels(kStartChannels), 0);
        return true;
    }

    void closeDevice() {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, e] : clips) {
            if (e.chunk) Mix_FreeChunk(e.chunk);
            if (e.music) Mix_FreeMusic(e.music);
        }
        clips.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // A clip ready to play. Long clips are opened for streaming; a long clip asked for while
    // another one streams (`decodeLong`) is decoded like a short one.
    ClipEntry& load(const std::string& path, bool decodeLong = false) {
        auto it = clips.find(path);
        if (it != clips.end() && (!decodeLong || !it->second.ok || it->second.chunk)) {
            it->second.lastUsed = ++useCounter;
            return it->second;
        }
        ClipEntry& e = clips[path];
        e.lastUsed = ++useCounter;
        fs::path file = engine.contentPath(path);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            log::error("Audio clip not found: " + path);
            return e;
        }
        if (!e.length) e.length = audio_detail::probeClipLength(file);
        if (device && !decodeLong && e.length && *e.length > kStreamLongerThan) {
            e.music = Mix_LoadMUS(file.string().c_str());
            if (e.music) {
                e.ok = true;
                return e;
            }
            // Not streamable: decoded below like any other clip.
        }
        if (device) {
            e.chunk = Mix_LoadWAV(file.string().c_str());
            if (!e.chunk) {
                log::error("Audio clip could not be decoded: " + path + " (" + Mix_GetError() + ")");
                return e;
            }
            int freq = 0, channels = 0;
            Uint16 format = 0;
            if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0)
                e.length = static_cast<double>(e.chunk->alen) /
                           (static_cast<double>(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8));
            e.bytes = e.chunk->alen;
            clipBytes += e.bytes;
            trimCache(path);
        }
        e.ok = true;
        return e;
    }

    bool chunkPlaying(const Mix_Chunk* c) const {
        for (int ch = 0; ch < static_cast<int>(channelVoice.size()); ++ch)
            if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) return true;
        return false;
    }

    // Decoded clips stay within kClipCacheBytes: the least recently played ones that are not
    // sounding go first (they are decoded again when next asked for).
    void trimCache(const std::string& keep) {
        while (clipBytes > Audio::kClipCacheBytes) {
            auto victim = clips.end();
            for (auto it = clips.begin(); it != clips.end(); ++it) {
                if (!it->second.chunk || it->first == keep || chunkPlaying(it->second.chunk)) continue;
                if (victim == clips.end() || it->second.lastUsed < victim->second.lastUsed) victim = it;
            }
            if (victim == clips.end()) return;
            clipBytes -= victim->second.bytes;
            Mix_FreeChunk(victim->second.chunk);
            if (victim->second.music) {
                victim->second.chunk = nullptr;
                victim->second.bytes = 0;
            } else {
                clips.erase(victim);
            }
        }
    }

    bool musicPlays(VoiceId v) const { return v && v == musicVoice && Mix_PlayingMusic(); }
    void haltMusic() {
        Mix_HaltMusic();
        musicVoice = 0;
        musicPlaying = nullptr;
    }

    void record(PlayRequest r) {
        if (requests.size() >= kMaxRequests) requests.erase(requests.begin(), requests.begin() + kMaxRequests / 4);
        requests.push_back(std::move(r));
    }

    int freeChannel() {
        for (;;) {
            int n = static_cast<int>(channelVoice.size());
            for (int ch = 0; ch < n; ++ch)
                if (!Mix_Playing(ch)) return ch;
            if (n >= kMaxChannels) return -1;
            channelVoice.resize(Mix_AllocateChannels(std::min(n * 2, kMaxChannels)), 0);
            if (static_cast<int>(channelVoice.size()) <= n) return -1;
        }
    }

    int channelOf(VoiceId v) const {
        auto it = voiceChannel.find(v);
        if (it == voiceChannel.end()) return -1;
        int ch = it->second;
        return (ch >= 0 && ch < static_cast<int>(channelVoice.size()) && channelVoice[ch] == v) ? ch : -1;
    }
};

Audio::Audio(Engine& engine, Mode mode) : impl_(std::make_unique<Impl>(engine)) {
    bool want = mode == Mode::Device || (mode == Mode::Auto && !engine.config().headless);
    impl_->device = want && impl_->openDevice();
}

Audio::~Audio() {
    if (impl_->device) impl_->closeDevice();
}

Audio& Audio::of(Engine& engine) {
    if (auto* a = engine.get<Audio>()) return *a;
    return *engine.add(std::make_unique<Audio>(engine));
}

bool Audio::hasDevice() const { return impl_->device; }

VoiceId Audio::play(const AudioClip& clip, float volume, bool loop, PlayKind kind, Vec3 position) {
    if (clip.empty()) return 0;
    volume = clamp01(volume);
    ClipEntry& e = impl_->load(clip.path);
    impl_->record({clip.path, kind, impl_->engine.clock().frameCount(), volume, loop, position, e.ok});
    if (!e.ok) return 0;
    VoiceId id = impl_->nextVoice++;
    if (impl_->device && e.music && (!Mix_PlayingMusic() || impl_->musicPlaying == e.music)) {
        if (Mix_PlayingMusic()) impl_->haltMusic(); // the same tune again starts over
        Mix_VolumeMusic(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
        if (Mix_PlayMusic(e.music, loop ? -1 : 0) < 0) {
            log::warn("Could not play " + clip.path + ": " + Mix_GetError());
            return 0;
        }
        impl_->musicVoice = id;
        impl_->musicPlaying = e.music;
        return id;
    }
    if (impl_->device && e.music && !e.chunk) {
        // Another tune is streaming: this one is decoded to play next to it.
        if (!impl_->load(clip.path, true).chunk) return 0;
    }
    if (impl_->device) {
        int ch = impl_->freeChannel();
        if (ch < 0) {
            log::warn("Too many sounds at once; " + clip.path + " is skipped.");
            return 0;
        }
        Mix_Volume(ch, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
        if (Mix_PlayChannel(ch, e.chunk, loop ? -1 : 0) < 0) {
            log::warn("Could not play " + clip.path + ": " + Mix_GetError());
            return 0;
        }
        impl_->channelVoice[ch] = id;
        impl_->voiceChannel[id] = ch;
    } else {
        double now = impl_->engine.clock().time();
        impl_->nullEnds[id] = loop ? std::numeric_limits<double>::infinity() : now + e.length.value_or(0.0);
    }
    return id;
}

void Audio::stop(VoiceId voice) {
    if (!voice) return;
    if (impl_->device && voice == impl_->musicVoice) {
        impl_->haltMusic();
        return;
    }
    if (impl_->device) {
        int ch = impl_->channelOf(voice);
        if (ch >= 0) {
            Mix_HaltChannel(ch);
            impl_->channelVoice[ch] = 0;
        }
        impl_->voiceChannel.erase(voice);
    } else {
        impl_->nullEnds.erase(voice);
    }
}

bool Audio::isPlaying(VoiceId voice) const {
    if (!voice) return false;
    if (impl_->device) {
        if (voice == impl_->musicVoice) return impl_->musicPlays(voice);
        int ch = impl_->channelOf(voice);
        return ch >= 0 && Mix_Playing(ch);
    }
    auto it = impl_->nullEnds.find(voice);
    return it != impl_->nullEnds.end() && impl_->engine.clock().time() < it->second;
}

void Audio::setVolume(VoiceId voice, float volume) {
    if (!impl_->device) return;
    if (voice && voice == impl_->musicVoice) {
        Mix_VolumeMusic(static_cast<int>(std::lround(clamp01(volume) * MIX_MAX_VOLUME)));
        return;
    }
    int ch = impl_->channelOf(voice);
    if (ch >= 0) Mix_Volume(ch, static_cast<int>(std::lround(clamp01(volume) * MIX_MAX_VOLUME)));
}

int Audio::playingCount() const {
    int n = 0;
    if (impl_->device) {
        for (auto& [v, ch] : impl_->voiceChannel)
            if (isPlaying(v)) ++n;
        n += impl_->musicPlays(impl_->musicVoice);
    } else {
        for (auto& [v, end] : impl_->nullEnds)
            if (isPlaying(v)) ++n;
    }
    return n;
}

void Audio::stopAll() {
    if (impl_->device) {
        Mix_HaltChannel(-1);
        impl_->haltMusic();
        std::fill(impl_->channelVoice.begin(), impl_->channelVoice.end(), 0);
        impl_->voiceChannel.clear();
    } else {
        impl_->nullEnds.clear();
    }
}

size_t Audio::cachedBytes() const { return impl_->clipBytes; }

bool Audio::isStreamed(const AudioClip& clip) const {
    auto it = impl_->clips.find(clip.path);
    return it != impl_->clips.end() && it->second.music != nullptr;
}

bool Audio::preload(const AudioClip& clip) { return !clip.empty() && impl_->load(clip.path).ok; }

std::optional<double> Audio::clipLength(const AudioClip& clip) {
    if (clip.empty()) return std::nullopt;
    ClipEntry& e = impl_->load(clip.path);
    return e.ok ? e.length : std::nullopt;
}

const std::vector<PlayRequest>& Audio::requests() const { return impl_->requests; }

void Audio::clearRequests() { impl_->requests.clear(); }

bool Audio::wasRequested(std::string_view clip) const { return requestCount(clip) > 0; }

bool Audio::wasRequested(std::string_view clip, PlayKind kind) const {
    return std::any_of(impl_->requests.begin(), impl_->requests.end(),
                       [&](const PlayRequest& r) { return r.clip == clip && r.kind == kind; });
}

int Audio::requestCount(std::string_view clip) const {
    return static_cast<int>(std::count_if(impl_->requests.begin(), impl_->requests.end(),
                                          [&](const PlayRequest& r) { return r.clip == clip; }));
}

void Audio::endFrame(Engine&) {
    // Forget voices that have ended, so the books stay small over a long session.
    if (impl_->device) {
        std::erase_if(impl_->voiceChannel, [this](const auto& kv) { return !isPlaying(kv.first); });
        if (impl_->musicVoice && !Mix_PlayingMusic()) impl_->musicVoice = 0, impl_->musicPlaying = nullptr;
    } else {
        double now = impl_->engine.clock().time();
        std::erase_if(impl_->nullEnds, [now](const auto& kv) { return now >= kv.second; });
    }
}

VoiceId playClipAtPoint(Engine& engine, const AudioClip& clip, Vec3 position, float volume) {
    return Audio::of(engine).play(clip, volume, false, PlayKind::AtPoint, position);
}

// ---- AudioSource ----

Audio* AudioSource::audio() const { return &Audio::of(engine()); }

namespace {
// For stopping and asking: a source that never played has nothing to ask about, and must
// not bring up a sound device (for instance while the engine shuts down).
Audio* existingAudio(const Component& c) { return c.engine().get<Audio>(); }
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
    float scale = clamp01(volumeScale);
    if (VoiceId v = a->play(shot, clamp01(volume) * scale, false, PlayKind::OneShot, transform().position()))
        oneShots_.emplace_back(v, scale);
}

void AudioSource::setClip(AudioClip c) {
    if (c == clip) return;
    stop();
    clip = std::move(c);
}

void AudioSource::setVolume(float v) {
    volume = clamp01(v);
    Audio* a = existingAudio(*this);
    if (!a) return;
    a->setVolume(main_, volume);
    for (auto& [voice, scale] : oneShots_) a->setVolume(voice, volume * scale);
}

int AudioSource::oneShotsPlaying() const {
    Audio* a = existingAudio(*this);
    if (!a) return 0;
    return static_cast<int>(
        std::count_if(oneShots_.begin(), oneShots_.end(), [a](const auto& v) { return a->isPlaying(v.first); }));
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    if (Audio* a = existingAudio(*this)) {
        a->stop(main_);
        for (auto& [voice, scale] : oneShots_) a->stop(voice);
    }
    main_ = 0;
    oneShots_.clear();
}

} // namespace slate

SLATE_COMPONENT_NAMED(slate::AudioSource, "AudioSource")
