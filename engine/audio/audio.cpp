#include "engine/audio/audio.h"
#include "engine/audio/alsa_quiet.h"

#include "engine/audio/clip_probe.h"
#include "engine/audio/compact_tune.h"
#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

namespace slate {

namespace fs = std::filesystem;

#ifndef __EMSCRIPTEN__
namespace {

// SDL2_mixer is opened at run time, not linked: with its MIDI synthesiser, tracker and codec
// libraries it is some 14 of the program's shared libraries, about 4 ms to load and bind
// before the first frame. Only a device needs it (opened after a window's first frame);
// headless runs never load it.
#define SLATE_MIX_FUNCTIONS(X)                                                                               \
    X(Mix_Init)                                                                                              \
    X(Mix_Quit)                                                                                              \
    X(Mix_OpenAudio)                                                                                         \
    X(Mix_CloseAudio)                                                                                        \
    X(Mix_QuerySpec)                                                                                         \
    X(Mix_AllocateChannels)                                                                                  \
    X(Mix_LoadWAV)                                                                                           \
    X(Mix_LoadMUS)                                                                                           \
    X(Mix_QuickLoad_RAW)                                                                                     \
    X(Mix_FreeChunk)                                                                                         \
    X(Mix_FreeMusic)                                                                                         \
    X(Mix_PlayChannel)                                                                                       \
    X(Mix_PlayMusic)                                                                                         \
    X(Mix_Playing)                                                                                           \
    X(Mix_PlayingMusic)                                                                                      \
    X(Mix_HaltChannel)                                                                                       \
    X(Mix_HaltMusic)                                                                                         \
    X(Mix_Volume)                                                                                            \
    X(Mix_VolumeMusic)                                                                                       \
    X(Mix_GetChunk)                                                                                          \
    X(Mix_RegisterEffect)                                                                                    \
    X(Mix_UnregisterAllEffects)

struct MixerLibrary {
#define SLATE_MIX_POINTER(name) decltype(&::name) name = nullptr;
    SLATE_MIX_FUNCTIONS(SLATE_MIX_POINTER)
#undef SLATE_MIX_POINTER
    bool loaded = false;
    std::string error; // why not, when not loaded
};

// Loaded once, when a device is first opened.
const MixerLibrary& mixerLibrary() {
    static const MixerLibrary lib = [] {
        MixerLibrary m;
        void* handle = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            m.error = why ? why : "libSDL2_mixer-2.0.so.0 is missing";
            return m;
        }
        m.loaded = true;
#define SLATE_MIX_RESOLVE(name)                                                                              \
    m.name = reinterpret_cast<decltype(m.name)>(::dlsym(handle, #name));                                     \
    m.loaded = m.loaded && m.name;
        SLATE_MIX_FUNCTIONS(SLATE_MIX_RESOLVE)
#undef SLATE_MIX_RESOLVE
        if (!m.loaded) m.error = "the SDL2_mixer found lacks a function the app uses";
        return m;
    }();
    return lib;
}

} // namespace

// From here on a mixer call is a call through the table.
#define Mix_Init mixerLibrary().Mix_Init
#define Mix_Quit mixerLibrary().Mix_Quit
#define Mix_OpenAudio mixerLibrary().Mix_OpenAudio
#define Mix_CloseAudio mixerLibrary().Mix_CloseAudio
#define Mix_QuerySpec mixerLibrary().Mix_QuerySpec
#define Mix_AllocateChannels mixerLibrary().Mix_AllocateChannels
#define Mix_LoadWAV mixerLibrary().Mix_LoadWAV
#define Mix_LoadMUS mixerLibrary().Mix_LoadMUS
#define Mix_QuickLoad_RAW mixerLibrary().Mix_QuickLoad_RAW
#define Mix_FreeChunk mixerLibrary().Mix_FreeChunk
#define Mix_FreeMusic mixerLibrary().Mix_FreeMusic
#define Mix_PlayChannel mixerLibrary().Mix_PlayChannel
#define Mix_PlayMusic mixerLibrary().Mix_PlayMusic
#define Mix_Playing mixerLibrary().Mix_Playing
#define Mix_PlayingMusic mixerLibrary().Mix_PlayingMusic
#define Mix_HaltChannel mixerLibrary().Mix_HaltChannel
#define Mix_HaltMusic mixerLibrary().Mix_HaltMusic
#define Mix_Volume mixerLibrary().Mix_Volume
#define Mix_VolumeMusic mixerLibrary().Mix_VolumeMusic
#define Mix_GetChunk mixerLibrary().Mix_GetChunk
#define Mix_RegisterEffect mixerLibrary().Mix_RegisterEffect
#define Mix_UnregisterAllEffects mixerLibrary().Mix_UnregisterAllEffects
#endif

namespace {

constexpr size_t kMaxRequests = 4096;
// Sounds longer than this (background music) are streamed from the file instead of decoded
// whole: a 38 s tune is 6.8 MB decoded and took most of the first frame's time.
constexpr double kStreamLongerThan = 10.0;
// ...except a looping tune up to this long: decoded once, off the main thread, it costs its
// decoded size (6.8 MB for the 38 s tune) instead of a Vorbis decode on the audio thread for
// as long as it plays (about two thirds of an idle app's CPU time). The page has no threads:
// there tunes always stream.
#ifdef __EMSCRIPTEN__
constexpr double kDecodeLoopsUpTo = 0.0;
#else
constexpr double kDecodeLoopsUpTo = 90.0;
#endif
// Frames per mixer callback (46 ms at 44.1 kHz): half the wake-ups of 1024, still well
// within what a tap's sound can lag without being noticed.
constexpr int kMixerFrames = 2048;
constexpr int kStartChannels = 32;
constexpr int kMaxChannels = 256;

// A held tune as the mixer sees it: a silent chunk of the tune's length on read-only zero pages
// (never resident), so the mixer loops, pauses, halts and sets the volume of its channel like
// any clip's, and an effect on that channel writes the tune's samples into the mix.
struct HeldTune {
    std::shared_ptr<const audio_detail::CompactTune> tune;
    void* silence = nullptr;
    size_t silenceBytes = 0;
};

// One voice of a held tune: where it is in the tune (the audio thread moves it).
struct TuneVoice {
    std::shared_ptr<const audio_detail::CompactTune> tune;
    audio_detail::CompactTune::Cursor cursor;
};

void tuneEffect(int, void* stream, int len, void* udata) {
    auto* v = static_cast<TuneVoice*>(udata);
    const size_t frame = sizeof(int16_t) * static_cast<size_t>(v->tune->channels());
    v->tune->decode(v->cursor, static_cast<int16_t*>(stream), static_cast<size_t>(len) / frame);
}
void tuneEffectDone(int, void* udata) {
    delete static_cast<TuneVoice*>(udata);
}

// Turns a decoded tune into its compact form and a silent carrier chunk. Returns false (the
// PCM chunk is then held as it is) when the mixer's format is not the 16-bit one the compact
// form is made for.
bool makeHeldTune(Mix_Chunk*& chunk, HeldTune& held) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!chunk || !Mix_QuerySpec(&freq, &format, &channels) || format != AUDIO_S16SYS || channels < 1 ||
        channels > 2)
        return false;
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(channels);
    const size_t frames = chunk->alen / frameBytes;
    if (frames == 0) return false;
    void* silence = ::mmap(nullptr, frames * frameBytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (silence == MAP_FAILED) return false;
    auto tune = std::make_shared<const audio_detail::CompactTune>(
        reinterpret_cast<const int16_t*>(chunk->abuf), frames, channels);
    Mix_Chunk* carrier =
        Mix_QuickLoad_RAW(static_cast<Uint8*>(silence), static_cast<Uint32>(frames * frameBytes));
    if (!carrier) {
        ::munmap(silence, frames * frameBytes);
        return false;
    }
    Mix_FreeChunk(chunk);
    chunk = carrier;
    held.tune = std::move(tune);
    held.silence = silence;
    held.silenceBytes = frames * frameBytes;
    return true;
}

// Frees a chunk, and the silent pages under it when it carries a held tune.
void freeChunk(Mix_Chunk*& chunk, HeldTune& held) {
    if (chunk) Mix_FreeChunk(chunk);
    chunk = nullptr;
    if (held.silence) ::munmap(held.silence, held.silenceBytes);
    held = HeldTune{};
}

struct ClipEntry {
    bool ok = false;
    Mix_Chunk* chunk = nullptr;   // device backend only: decoded
    Mix_Music* music = nullptr;   // device backend only: streamed (long clips)
    std::optional<double> length; // seconds
    size_t bytes = 0;             // decoded size
    uint64_t lastUsed = 0;
    bool heldLoop = false; // a looping tune's decoded copy, outside the cache budget
    HeldTune held;         // the held loop's compact samples (chunk is then their carrier)
};

// A looping tune being decoded on a worker thread.
struct LoopDecode {
    std::string path;
    std::string file;
    std::thread worker;
    std::atomic<bool> done{false};
    Mix_Chunk* chunk = nullptr; // written by the worker before `done`
    HeldTune held;              // likewise
    std::string error;
};

// A voice asked for while its tune is still being decoded: it sounds once the tune is ready.
struct PendingLoop {
    VoiceId voice;
    std::string path;
    float volume;
    bool loop;
};

} // namespace

struct Audio::Impl {
    Engine& engine;
    bool device = false;
    std::unordered_map<std::string, ClipEntry> clips;
    size_t clipBytes = 0;
    size_t loopBytes = 0;
    std::vector<std::unique_ptr<LoopDecode>> decodes;
    std::vector<PendingLoop> pending;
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

    // A window's device, opened after its first frame (openDeferredDevice); the voices started
    // before then, to be started on it.
    bool openLater = false;
    int framesEnded = 0; // while openLater
    struct EarlyVoice {
        VoiceId id;
        std::string path;
        float volume;
        bool loop;
    };
    std::vector<EarlyVoice> early;

    explicit Impl(Engine& e) : engine(e) {}

    bool openDevice() {
#ifndef __EMSCRIPTEN__
        if (const MixerLibrary& mixer = mixerLibrary(); !mixer.loaded) {
            log::info("No sound device (" + mixer.error + "); sounds play silently.");
            return false;
        }
#endif
        audio::routeAlsaMessagesToLog();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::info(std::string("No sound device (") + SDL_GetError() + "); sounds play silently.");
            return false;
        }
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, kMixerFrames) != 0) {
            log::info(std::string("No sound device (") + Mix_GetError() + "); sounds play silently.");
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        channelVoice.assign(Mix_AllocateChannels(kStartChannels), 0);
#ifdef __GLIBC__
        // A tune's decode frees some 13 MB on its worker thread. glibc raises its trim and mmap
        // thresholds after the first large free, and never trims the top of a thread's heap
        // below them, so all of it stayed resident for the rest of the run (7 MB at the start
        // screen). Fixed thresholds hand large blocks and freed tops back to the system.
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
        mallopt(M_TRIM_THRESHOLD, 1 << 20);
#endif
        return true;
    }

    void closeDevice() {
        for (auto& d : decodes) {
            if (d->worker.joinable()) d->worker.join();
            freeChunk(d->chunk, d->held);
        }
        decodes.clear();
        pending.clear();
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, e] : clips) {
            freeChunk(e.chunk, e.held);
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
                if (!it->second.chunk || it->second.heldLoop || it->first == keep ||
                    chunkPlaying(it->second.chunk))
                    continue;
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

    bool musicPlays(VoiceId v) const {
        return v && v == musicVoice && Mix_PlayingMusic();
    }
    void haltMusic() {
        Mix_HaltMusic();
        musicVoice = 0;
        musicPlaying = nullptr;
    }

    void record(PlayRequest r) {
        if (requests.size() >= kMaxRequests)
            requests.erase(requests.begin(), requests.begin() + kMaxRequests / 4);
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

    bool decoding(const std::string& path) const {
        return std::any_of(decodes.begin(), decodes.end(), [&](const auto& d) { return d->path == path; });
    }

    // True when `path` is a looping tune that is decoded whole on a worker thread and is not
    // ready yet (the first time, its decode is queued here; startDecodes runs it). Short clips,
    // missing or broken ones and very long tunes go the usual way.
    bool awaitLoopDecode(const std::string& path) {
        if (decoding(path)) return true;
        auto it = clips.find(path);
        if (it != clips.end() && (it->second.chunk || !it->second.ok)) return false;
        fs::path file = engine.contentPath(path);
        std::optional<double> length;
        if (it != clips.end()) {
            length = it->second.length;
        } else {
            std::error_code ec;
            if (!fs::is_regular_file(file, ec)) return false;
            length = audio_detail::probeClipLength(file);
        }
        if (!length || *length <= kStreamLongerThan || *length > kDecodeLoopsUpTo) return false;
        ClipEntry& e = clips[path];
        e.ok = true;
        e.length = length;
        e.lastUsed = ++useCounter;
        auto d = std::make_unique<LoopDecode>();
        d->path = path;
        d->file = file.string();
        decodes.push_back(std::move(d));
        return true;
    }

    // Decodes start once the frame that asked for them is drawn: a tune a first scene plays
    // must not slow its first picture down.
    void startDecodes() {
        for (auto& d : decodes) {
            if (d->worker.joinable() || d->done) continue;
            LoopDecode* job = d.get();
            TaskQueue* tasks = &engine.tasks();
            d->worker = std::thread([job, tasks] {
                job->chunk = Mix_LoadWAV(job->file.c_str());
                if (!job->chunk) job->error = Mix_GetError();
                makeHeldTune(job->chunk, job->held);
#ifdef __GLIBC__
                // The decoder grows its buffer step by step in this thread's heap; what it
                // left behind would otherwise stay resident next to the tune.
                malloc_trim(0);
#endif
                job->done = true;
                tasks->post([] {}); // wakes a window that waits for events, so the tune starts now
            });
        }
    }

    // Takes the tunes whose decode has finished and starts the voices waiting for them.
    void collectDecodes() {
        for (auto it = decodes.begin(); it != decodes.end();) {
            LoopDecode& d = **it;
            if (!d.done) {
                ++it;
                continue;
            }
            if (d.worker.joinable()) d.worker.join();
            ClipEntry& e = clips[d.path];
            if (!d.chunk) {
                log::error("Audio clip could not be decoded: " + d.path + " (" + d.error + ")");
                e.ok = false;
                std::erase_if(pending, [&](const PendingLoop& p) { return p.path == d.path; });
            } else {
                dropIdleLoops();
                e.chunk = d.chunk;
                e.held = d.held;
                e.heldLoop = true;
                e.bytes = e.held.tune ? e.held.tune->bytes() : d.chunk->alen;
                loopBytes += e.bytes;
                for (auto p = pending.begin(); p != pending.end();) {
                    if (p->path != d.path) {
                        ++p;
                        continue;
                    }
                    startOnChannel(p->voice, d.path, e, p->volume, p->loop);
                    p = pending.erase(p);
                }
            }
            it = decodes.erase(it);
        }
    }

    // One decoded tune is kept when it stops (the next scene very likely plays it again); older
    // ones that are silent go when another one arrives.
    void dropIdleLoops() {
        for (auto it = clips.begin(); it != clips.end();) {
            ClipEntry& e = it->second;
            if (!e.heldLoop || !e.chunk || chunkPlaying(e.chunk)) {
                ++it;
                continue;
            }
            loopBytes -= e.bytes;
            freeChunk(e.chunk, e.held);
            if (e.music) {
                e.bytes = 0;
                e.heldLoop = false;
                ++it;
            } else {
                it = clips.erase(it);
            }
        }
    }

    bool startOnChannel(VoiceId id, const std::string& path, const ClipEntry& e, float volume, bool loop) {
        int ch = freeChannel();
        if (ch < 0) {
            log::warn("Too many sounds at once; " + path + " is skipped.");
            return false;
        }
        Mix_Volume(ch, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
        // The tune's effect goes on before the channel starts, so its first buffer is not silent.
        if (e.held.tune) {
            auto* voice = new TuneVoice{e.held.tune, e.held.tune->start()};
            if (!Mix_RegisterEffect(ch, tuneEffect, tuneEffectDone, voice)) {
                delete voice;
                log::warn("Could not play " + path + ": " + Mix_GetError());
                return false;
            }
        }
        if (Mix_PlayChannel(ch, e.chunk, loop ? -1 : 0) < 0) {
            if (e.held.tune) Mix_UnregisterAllEffects(ch);
            log::warn("Could not play " + path + ": " + Mix_GetError());
            return false;
        }
        channelVoice[ch] = id;
        voiceChannel[id] = ch;
        return true;
    }

    // Starts voice `id` of a clip that loaded (`awaiting`: a tune still being decoded waits).
    bool startVoice(VoiceId id, const std::string& path, ClipEntry& e, bool awaiting, float volume,
                    bool loop) {
        if (awaiting) {
            pending.push_back({id, path, volume, loop});
            return true;
        }
        if (device && e.music && !e.heldLoop && (!Mix_PlayingMusic() || musicPlaying == e.music)) {
            if (Mix_PlayingMusic()) haltMusic(); // the same tune again starts over
            Mix_VolumeMusic(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
            if (Mix_PlayMusic(e.music, loop ? -1 : 0) < 0) {
                log::warn("Could not play " + path + ": " + Mix_GetError());
                return false;
            }
            musicVoice = id;
            musicPlaying = e.music;
            return true;
        }
        if (device && e.music && !e.chunk) {
            // Another tune is streaming: this one is decoded to play next to it.
            if (!load(path, true).chunk) return false;
        }
        if (device) return startOnChannel(id, path, e, volume, loop);
        double now = engine.clock().time();
        nullEnds[id] = loop ? std::numeric_limits<double>::infinity() : now + e.length.value_or(0.0);
        return true;
    }

    // The device of a window opens once its first frame is shown: loading the mixer and opening
    // the sound device took a few milliseconds of every start before anything was shown. What
    // was played before then plays from then on, from its start (a tune, a screen's first words).
    void openDeferredDevice() {
        openLater = false;
        std::vector<EarlyVoice> voices;
        voices.swap(early);
        if (!(device = openDevice())) return;
        // What was loaded for the null backend holds no samples.
        clips.clear();
        clipBytes = 0;
        for (const EarlyVoice& v : voices) {
            if (!nullEnds.erase(v.id)) continue; // stopped or over already
            const bool awaiting = v.loop ? awaitLoopDecode(v.path) : decoding(v.path);
            ClipEntry& e = awaiting ? clips[v.path] : load(v.path);
            if (e.ok) startVoice(v.id, v.path, e, awaiting, v.volume, v.loop);
        }
        nullEnds.clear();
    }

    PendingLoop* pendingOf(VoiceId v) {
        auto it =
            std::find_if(pending.begin(), pending.end(), [v](const PendingLoop& p) { return p.voice == v; });
        return it == pending.end() ? nullptr : &*it;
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
    // A window's sound waits for its first frame (openDeferredDevice); a device asked for by
    // name (the mixer's tests) opens at once.
    if (want && mode == Mode::Auto)
        impl_->openLater = true;
    else
        impl_->device = want && impl_->openDevice();
}

Audio::~Audio() {
    if (impl_->device) impl_->closeDevice();
}

Audio& Audio::of(Engine& engine) {
    if (auto* a = engine.get<Audio>()) return *a;
    return *engine.add(std::make_unique<Audio>(engine));
}

bool Audio::hasDevice() const {
    return impl_->device;
}

VoiceId Audio::play(const AudioClip& clip, float volume, bool loop, PlayKind kind, Vec3 position) {
    if (clip.empty()) return 0;
    volume = clampVolume(volume);
    if (impl_->device) impl_->collectDecodes();
    const bool awaiting =
        impl_->device && (loop ? impl_->awaitLoopDecode(clip.path) : impl_->decoding(clip.path));
    ClipEntry& e = awaiting ? impl_->clips[clip.path] : impl_->load(clip.path);
    impl_->record({clip.path, kind, impl_->engine.clock().frameCount(), volume, loop, position, e.ok});
    if (!e.ok) return 0;
    VoiceId id = impl_->nextVoice++;
    if (!impl_->startVoice(id, clip.path, e, awaiting, volume, loop)) return 0;
    if (impl_->openLater) impl_->early.push_back({id, clip.path, volume, loop});
    return id;
}

void Audio::stop(VoiceId voice) {
    if (!voice) return;
    if (impl_->device && voice == impl_->musicVoice) {
        impl_->haltMusic();
        return;
    }
    if (impl_->device) {
        std::erase_if(impl_->pending, [voice](const PendingLoop& p) { return p.voice == voice; });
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
        if (std::any_of(impl_->pending.begin(), impl_->pending.end(),
                        [voice](const PendingLoop& p) { return p.voice == voice; }))
            return true;
        int ch = impl_->channelOf(voice);
        return ch >= 0 && Mix_Playing(ch);
    }
    auto it = impl_->nullEnds.find(voice);
    return it != impl_->nullEnds.end() && impl_->engine.clock().time() < it->second;
}

void Audio::setVolume(VoiceId voice, float volume) {
    for (auto& v : impl_->early)
        if (v.id == voice) v.volume = clampVolume(volume);
    if (!impl_->device) return;
    if (voice && voice == impl_->musicVoice) {
        Mix_VolumeMusic(static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME)));
        return;
    }
    if (PendingLoop* p = impl_->pendingOf(voice)) {
        p->volume = clampVolume(volume);
        return;
    }
    int ch = impl_->channelOf(voice);
    if (ch >= 0) Mix_Volume(ch, static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME)));
}

int Audio::playingCount() const {
    int n = 0;
    if (impl_->device) {
        for (auto& [v, ch] : impl_->voiceChannel)
            if (isPlaying(v)) ++n;
        n += impl_->musicPlays(impl_->musicVoice) + static_cast<int>(impl_->pending.size());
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
        impl_->pending.clear();
        std::fill(impl_->channelVoice.begin(), impl_->channelVoice.end(), 0);
        impl_->voiceChannel.clear();
    } else {
        impl_->nullEnds.clear();
    }
}

size_t Audio::cachedBytes() const {
    return impl_->clipBytes;
}

size_t Audio::loopBytes() const {
    return impl_->loopBytes;
}

bool Audio::isStreamed(const AudioClip& clip) const {
    auto it = impl_->clips.find(clip.path);
    return it != impl_->clips.end() && it->second.music != nullptr;
}

bool Audio::preload(const AudioClip& clip) {
    return !clip.empty() && impl_->load(clip.path).ok;
}

std::optional<double> Audio::clipLength(const AudioClip& clip) {
    if (clip.empty()) return std::nullopt;
    ClipEntry& e = impl_->load(clip.path);
    return e.ok ? e.length : std::nullopt;
}

const std::vector<PlayRequest>& Audio::requests() const {
    return impl_->requests;
}

void Audio::clearRequests() {
    impl_->requests.clear();
}

bool Audio::wasRequested(std::string_view clip) const {
    return requestCount(clip) > 0;
}

bool Audio::wasRequested(std::string_view clip, PlayKind kind) const {
    return std::any_of(impl_->requests.begin(), impl_->requests.end(),
                       [&](const PlayRequest& r) { return r.clip == clip && r.kind == kind; });
}

int Audio::requestCount(std::string_view clip) const {
    return static_cast<int>(std::count_if(impl_->requests.begin(), impl_->requests.end(),
                                          [&](const PlayRequest& r) { return r.clip == clip; }));
}

void Audio::beginFrame(Engine&) {
    // After the first frame is shown, not in its last moments: the picture is on the screen first.
    if (impl_->openLater && impl_->framesEnded > 0) impl_->openDeferredDevice();
}

void Audio::endFrame(Engine&) {
    if (impl_->openLater) ++impl_->framesEnded;
    // Forget voices that have ended, so the books stay small over a long session.
    if (impl_->device) {
        impl_->collectDecodes();
        impl_->startDecodes();
        std::erase_if(impl_->voiceChannel, [this](const auto& kv) { return !isPlaying(kv.first); });
        if (impl_->musicVoice && !Mix_PlayingMusic()) impl_->musicVoice = 0, impl_->musicPlaying = nullptr;
    } else {
        double now = impl_->engine.clock().time();
        std::erase_if(impl_->nullEnds, [now](const auto& kv) { return now >= kv.second; });
    }
}

float clampVolume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}

VoiceId playClipAtPoint(Engine& engine, const AudioClip& clip, Vec3 position, float volume) {
    return Audio::of(engine).play(clip, volume, false, PlayKind::AtPoint, position);
}

} // namespace slate
