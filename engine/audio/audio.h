#pragma once
// Sound: clips, the Audio service and the AudioSource component.
//
// Audio plays through SDL2_mixer when a sound device opens, and otherwise (headless runs,
// no device) through a null backend in which everything still plays logically: voices
// start, report isPlaying for the clip's length (looping ones until stopped) and stop,
// in engine time. Every play call is also written to a request list that tests read.
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace slate {

// A sound file named by its path under the content folder, e.g. "audio/sfx/win.ogg".
// Clips load on first use; decoded ones are cached up to Audio::kClipCacheBytes (least
// recently played first out). Clips longer than ten seconds (music) are streamed from their
// file, one at a time, except tunes that loop (up to 90 s): those are decoded whole once on a
// worker thread, sound as soon as they are ready and stay decoded outside the cache budget. A
// missing file logs "Audio clip not found: <path>" once and then plays nothing.
struct AudioClip {
    std::string path;

    AudioClip() = default;
    AudioClip(std::string p) : path(std::move(p)) {}
    AudioClip(const char* p) : path(p ? p : "") {}
    bool empty() const { return path.empty(); }
    explicit operator bool() const { return !path.empty(); }
    bool operator==(const AudioClip&) const = default;
};

// Scene files give a clip as its path string (or null for none).
template <> struct FieldCodec<AudioClip> {
    static bool read(const Setting& j, AudioClip& v, LoadContext&, std::string& err) {
        if (j.isNull()) {
            v = {};
            return true;
        }
        if (!j.isString()) {
            err = "expected a clip path";
            return false;
        }
        v.path = j.asString();
        return true;
    }
};

enum class PlayKind { Play, OneShot, AtPoint };

// One play call, as the app made it (recorded even when the clip turned out to be missing).
struct PlayRequest {
    std::string clip;
    PlayKind kind = PlayKind::Play;
    long long frame = 0; // engine frame count at the call
    float volume = 1;
    bool loop = false;
    Vec3 position{};   // AtPoint only
    bool found = true; // the clip could be loaded
};

using VoiceId = uint64_t; // 0 = no voice

class Audio : public Service {
  public:
    enum class Mode {
        Auto,   // a device unless the engine runs headless
        Null,   // never open a device
        Device, // try a device even when headless (tests of the mixer path)
    };
    explicit Audio(Engine& engine, Mode mode = Mode::Auto);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The engine's Audio, added on first use.
    static Audio& of(Engine& engine);

    // True when sound goes to a device (SDL2_mixer), false for the null backend. A window's
    // device opens as its second frame begins (until then its sounds are the null backend's and
    // move to the device then, from their start).
    bool hasDevice() const;

    // Starts a voice. Volume is clamped to [0, 1]. Returns 0 when nothing plays (empty or
    // missing clip); the request is recorded either way, unless the clip is empty.
    VoiceId play(const AudioClip& clip, float volume, bool loop, PlayKind kind, Vec3 position = {});
    void stop(VoiceId voice);
    bool isPlaying(VoiceId voice) const;
    void setVolume(VoiceId voice, float volume);
    int playingCount() const;
    void stopAll();

    // Bytes of decoded clips held within the cache budget, bytes of decoded looping tunes
    // (outside it), and whether a clip plays streamed from its file.
    size_t cachedBytes() const;
    size_t loopBytes() const;
    bool isStreamed(const AudioClip& clip) const;
    static constexpr size_t kClipCacheBytes = 8u << 20;

    // Loads a clip into the cache; false when it is missing or cannot be decoded.
    bool preload(const AudioClip& clip);
    // The clip's length in seconds, when it can be known.
    std::optional<double> clipLength(const AudioClip& clip);

    // Test hook: the most recent play requests (the oldest are dropped past a few thousand).
    const std::vector<PlayRequest>& requests() const;
    void clearRequests();
    bool wasRequested(std::string_view clip) const;
    bool wasRequested(std::string_view clip, PlayKind kind) const;
    int requestCount(std::string_view clip) const;

    void beginFrame(Engine&) override;
    void endFrame(Engine&) override;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// A volume in 0..1 (not a number is silence).
float clampVolume(float v);

// Plays a clip once, owned by no component (it is not cut short by scene loads). The
// position is recorded; the app's sounds are not placed in space.
VoiceId playClipAtPoint(Engine& engine, const AudioClip& clip, Vec3 position, float volume = 1);

class AudioSource : public Component {
  public:
    // Settings
    AudioClip clip;
    bool playOnAwake = false; // starts `clip` each time the source becomes enabled
    bool loop = false;
    float volume = 1; // 0..1

    // Starts `clip` from its beginning (a clip already playing on this source restarts).
    // A source that is not active and enabled plays nothing.
    void play();
    // Stops `clip`; one-shots run to their end.
    void stop();
    // Whether `clip` (not a one-shot) is playing.
    bool isPlaying() const;
    // Plays a clip once on top of whatever this source plays; calls overlap.
    void playOneShot(const AudioClip& shot, float volumeScale = 1);
    // Replaces the clip; a playing clip stops (the new one waits for play()).
    void setClip(AudioClip c);
    // Changes the volume, also of what is playing now.
    void setVolume(float v);
    int oneShotsPlaying() const;

    static void reflect(TypeBuilder<AudioSource>& t);

  private:
    // Disabling, deactivating or destroying the source silences all of its voices.
    void onEnable() override;
    void onDisable() override;
    Audio* audio() const;
    VoiceId main_ = 0;
    std::vector<std::pair<VoiceId, float>> oneShots_; // voice, volume scale
};

} // namespace slate
