/*
 * Exercises sound playback in two settings. The headless tests have no device: a voice ends once
 * enough fixed engine steps have covered its clip's length, so they can count frames. The device
 * tests use SDL's dummy driver, where clips run in real time and decoding of looping tunes happens
 * on a worker thread, so they poll with a deadline. The request log keeps what was asked for, even
 * when the clip is missing. Device tests skip themselves when no driver opens.
 */
#include "engine/audio/audio.h"
#include "engine/audio/clip_probe.h"
#include "engine/audio/components.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/module.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace slate;

namespace {

const std::string kContent = std::string(SLATE_SOURCE_DIR) + "/tests/engine/audio/content";

// The fixed step turns frame counts into time: 30 steps are 0.5 s, however fast the test runs.
EngineConfig config(bool headless = true) {
    EngineConfig c;
    c.contentDir = kContent;
    c.fixedDt = 1.0 / 60;
    c.headless = headless;
    return c;
}

// Each test gets its own engine, so the request log and the voices start empty. The members depend
// on their order: the scene and the audio module both come from the engine declared above them.
struct Sound : ::testing::Test {
    Engine engine{config()};
    Scene* scene = &engine.loadEmptyScene();
    Audio& audio = Audio::of(engine);

    // Puts each source on an object of its own and does not start it. The default clip lasts 0.5
    // s.
    AudioSource* source(const std::string& name, AudioClip clip = "audio/beep.ogg") {
        auto* s = scene->createObject(name)->addComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }
    // Zero is passed as the elapsed time; the clock still moves by the configured fixed step.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step(0);
    }
};

// The clip starts after three frames, which is the frame the request records. After 29 more steps
// 29/60 = 0.483 s have passed and it still sounds; after 31 it is 0.517 s, past the 0.5 s length.
TEST_F(Sound, HeadlessPlaysSilentlyForTheClipsLength) {
    EXPECT_FALSE(audio.hasDevice());
    AudioSource* s = source("Player");
    frames(3);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    frames(29); // 0.48 s of a 0.5 s clip
    EXPECT_TRUE(s->isPlaying());
    frames(2);
    EXPECT_FALSE(s->isPlaying());

    ASSERT_EQ(audio.requests().size(), 1u);
    const PlayRequest& r = audio.requests()[0];
    EXPECT_EQ(r.clip, "audio/beep.ogg");
    EXPECT_EQ(r.kind, PlayKind::Play);
    EXPECT_EQ(r.frame, 3);
    EXPECT_TRUE(r.found);
    audio.clearRequests();
    EXPECT_FALSE(audio.wasRequested("audio/beep.ogg"));
}

TEST_F(Sound, LoopingPlaysUntilStopped) {
    AudioSource* s = source("Music");
    s->loop = true;
    s->play();
    // 300 steps are 5 s, ten times the clip's length, so a source that ignored `loop` would have
    // ended long before.
    frames(300);
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio.playingCount(), 0);
}

// Three different ways of playing share one report per missing path, yet each call enters the log.
// That keeps the log usable for checking what the app asked for when a clip file is absent.
TEST_F(Sound, AMissingClipLogsOnceAndPlaysNothing) {
    log::Capture cap;
    AudioSource* s = source("Player", "audio/sfx/nope.ogg");
    s->play();
    s->playOneShot("audio/sfx/nope.ogg");
    playClipAtPoint(engine, "audio/sfx/nope.ogg", {});
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    EXPECT_EQ(cap.count("Audio clip not found: audio/sfx/nope.ogg"), 1);
    EXPECT_EQ(cap.countLevel(log::Level::Error), 1);
    // The app still asked for it three times.
    EXPECT_EQ(audio.requestCount("audio/sfx/nope.ogg"), 3);
    EXPECT_FALSE(audio.requests().back().found);

    // No clip at all: nothing to ask for, nothing logged.
    AudioSource* empty = source("Empty", {});
    empty->play();
    empty->playOneShot({});
    EXPECT_EQ(audio.requests().size(), 3u);
    EXPECT_EQ(cap.lines().size(), 1u);
}

// The looping clip and two one-shots make three voices. The same clip can sound twice at once, and
// `stop` ends the main clip while leaving the one-shots to finish: 16 steps are 0.267 s, just over
// their 0.25 s.
TEST_F(Sound, OneShotsOverlapEachOtherAndTheClip) {
    AudioSource* s = source("Player");
    s->loop = true;
    s->play();
    s->playOneShot("audio/tone.wav");
    s->playOneShot("audio/tone.wav", 0.5f);
    EXPECT_EQ(s->oneShotsPlaying(), 2);
    EXPECT_EQ(audio.playingCount(), 3);
    EXPECT_TRUE(audio.wasRequested("audio/tone.wav", PlayKind::OneShot));
    EXPECT_FLOAT_EQ(audio.requests().back().volume, 0.5f);

    s->stop(); // the clip only
    EXPECT_EQ(s->oneShotsPlaying(), 2);
    frames(16); // the 0.25 s one-shots run out
    EXPECT_EQ(s->oneShotsPlaying(), 0);
}

// Unlike `stop`, disabling a source also cuts its one-shots, so the count drops from two to zero.
TEST_F(Sound, DisablingOrDestroyingASourceSilencesIt) {
    AudioSource* s = source("Player");
    s->loop = true;
    s->play();
    s->playOneShot("audio/beep.ogg");
    s->setEnabled(false);
    EXPECT_EQ(audio.playingCount(), 0);
    s->play(); // a disabled source plays nothing
    EXPECT_EQ(audio.playingCount(), 0);

    s->setEnabled(true);
    s->play();
    s->playOneShot("audio/beep.ogg");
    EXPECT_EQ(audio.playingCount(), 2);
    // The count is checked after one more frame, by which time the destroyed source's two voices
    // must be gone.
    scene->destroy(&s->gameObject());
    frames(1);
    EXPECT_EQ(audio.playingCount(), 0);
}

TEST_F(Sound, PlayOnAwakeStartsWithEveryEnable) {
    AudioSource* s = scene->createObject("Music")->addComponent<AudioSource>();
    EXPECT_FALSE(s->playOnAwake);
    GameObject* o = scene->createObject("Bg");
    // The object is switched off before the component is added, so clip, loop and `playOnAwake`
    // are all set by the time it is first enabled.
    o->setActive(false);
    auto* bg = o->addComponent<AudioSource>();
    bg->clip = "audio/beep.ogg";
    bg->playOnAwake = true;
    bg->loop = true;
    o->setActive(true);
    EXPECT_TRUE(bg->isPlaying());
    o->setActive(false);
    EXPECT_FALSE(bg->isPlaying());
    o->setActive(true);
    EXPECT_TRUE(bg->isPlaying());
    // Two activations give two requests, so the clip is started anew each time and not resumed.
    // The other source has no clip and adds nothing.
    EXPECT_EQ(audio.requestCount("audio/beep.ogg"), 2);
    (void)s;
}

TEST_F(Sound, SurvivingMusicKeepsPlayingAcrossSceneLoads) {
    AudioSource* music = source("BGmusic");
    music->loop = true;
    music->play();
    // Has to come before the scene load, which destroys the objects that were not marked to
    // survive.
    engine.dontDestroyOnLoad(&music->gameObject());
    AudioSource* local = source("Local");
    local->loop = true;
    local->play();
    VoiceId shot = playClipAtPoint(engine, "audio/beep.ogg", {1, 2, 0}, 0.7f);
    EXPECT_EQ(audio.requests().back().kind, PlayKind::AtPoint);
    EXPECT_EQ(audio.requests().back().position, (Vec3{1, 2, 0}));

    // The fixture's pointer moves to the new scene because the old one is gone. Of the three
    // voices the local source's ends, leaving the surviving music and the shot at a point.
    scene = &engine.loadEmptyScene("Next");
    frames(2);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(audio.isPlaying(shot)); // owned by no component
    EXPECT_EQ(audio.playingCount(), 2); // the old scene's source went with it
}

// Changing the clip leaves the source silent even though it was looping; the new clip is requested
// by the second `play`. A volume of 3 is stored as 1.
TEST_F(Sound, SetClipStopsTheOldClipAndWaitsForPlay) {
    AudioSource* s = source("Question");
    s->loop = true;
    s->play();
    s->setClip("audio/tone.wav");
    EXPECT_FALSE(s->isPlaying());
    s->play();
    EXPECT_EQ(audio.requests().back().clip, "audio/tone.wav");
    s->setVolume(3); // clamped
    EXPECT_FLOAT_EQ(s->volume, 1);
}

TEST_F(Sound, SourcesComeFromSceneFiles) {
    // The type must be registered before the design is instantiated, or "AudioSource" in the JSON
    // has no component to map to.
    registerAudioComponents(engine.registry());
    json design = json::parse(R"({"name": "Music", "components": [
        {"type": "AudioSource", "clip": "audio/beep.ogg", "playOnAwake": true, "loop": true, "volume": 0.5}]})");
    GameObject* o = scene->instantiateDesign(design, nullptr, "test");
    ASSERT_NE(o, nullptr);
    auto* s = o->getComponent<AudioSource>();
    EXPECT_EQ(s->clip.path, "audio/beep.ogg");
    // Already playing without a step: `playOnAwake` takes effect while the object is being
    // instantiated, with the volume and loop read from the JSON.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(audio.requests().back().volume, 0.5f);
    EXPECT_TRUE(audio.requests().back().loop);
}

// The result is optional: an unreadable file and an absent one both come back empty, so a caller
// must test it before using the length. The readable clips are held to within a millisecond.
TEST(ClipProbe, ReadsLengthsFromHeaders) {
    using audio_detail::probeClipLength;
    auto ogg = probeClipLength(kContent + "/audio/beep.ogg");
    ASSERT_TRUE(ogg);
    EXPECT_NEAR(*ogg, 0.5, 1e-3);
    auto wav = probeClipLength(kContent + "/audio/tone.wav");
    ASSERT_TRUE(wav);
    EXPECT_NEAR(*wav, 0.25, 1e-3);
    EXPECT_FALSE(probeClipLength(kContent + "/audio/broken.ogg"));
    EXPECT_FALSE(probeClipLength(kContent + "/audio/absent.ogg"));
}

// The mixer path, on SDL's dummy driver (plays in real time, silently).
TEST(SoundDevice, MixerPlaysStopsAndReportsBrokenClips) {
    setenv("SDL_AUDIODRIVER", "dummy", 0); // never a real sound card in tests
    Engine engine{config(false)};
    engine.loadEmptyScene();
    // The engine takes ownership and hands back a plain pointer, which is valid as long as the
    // engine is. In this mode the device is there right after construction, if there is one at
    // all.
    Audio* audio = engine.add(std::make_unique<Audio>(engine, Audio::Mode::Device));
    if (!audio->hasDevice()) GTEST_SKIP() << "no audio driver available";
    EXPECT_NEAR(audio->clipLength("audio/beep.ogg").value_or(0), 0.5, 0.01);

    // The returned id names one voice, not the clip, so stopping the looping one leaves the second
    // voice of the same file running. An id of 0 means nothing was started.
    VoiceId music = audio->play("audio/beep.ogg", 1, true, PlayKind::Play);
    VoiceId shot = audio->play("audio/beep.ogg", 0.5f, false, PlayKind::OneShot);
    EXPECT_TRUE(audio->isPlaying(music));
    EXPECT_TRUE(audio->isPlaying(shot));
    EXPECT_EQ(audio->playingCount(), 2);
    audio->stop(music);
    EXPECT_FALSE(audio->isPlaying(music));
    EXPECT_TRUE(audio->isPlaying(shot));

    log::Capture cap;
    EXPECT_EQ(audio->play("audio/broken.ogg", 1, false, PlayKind::OneShot), 0u);
    audio->play("audio/broken.ogg", 1, false, PlayKind::OneShot);
    // Two failed plays, one error: the report is made once for the clip.
    EXPECT_EQ(cap.countLevel(log::Level::Error), 1);
    EXPECT_TRUE(cap.containsSubstring("Audio clip could not be decoded: audio/broken.ogg"));

    // Many overlapping voices: channels grow instead of dropping sounds.
    for (int i = 0; i < 40; ++i)
        audio->play("audio/beep.ogg", 0.1f, false, PlayKind::OneShot);
    // The 40 new voices plus `shot` from above. That clip lasts 0.5 s of real time, so slow work
    // added before this line would let it run out and change the count.
    EXPECT_EQ(audio->playingCount(), 41);
    audio->stopAll();
    EXPECT_EQ(audio->playingCount(), 0);
}

// A window's sound: nothing of the mixer is loaded until its first frame is over; what played
// before then carries on, on the device, under the same voice.
TEST(SoundDevice, AWindowOpensItsDeviceAfterTheFirstFrameAndKeepsWhatPlayedBefore) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Whether the library is mapped is a fact about the whole process, not this engine, so the
    // checks below mean something just when no earlier test has loaded it.
    if (modules::mapped("libSDL2_mixer")) GTEST_SKIP() << "an earlier test of this process opened a device";
    Engine engine{config(false)}; // not headless, as a window's
    engine.loadEmptyScene();
    // In this mode playing has to work before any device exists. Voices are tracked at first
    // without one and handed over later under the same ids.
    Audio* audio = engine.add(std::make_unique<Audio>(engine, Audio::Mode::Auto));
    EXPECT_FALSE(audio->hasDevice());
    VoiceId tune = audio->play("audio/beep.ogg", 0.4f, true, PlayKind::Play);
    // Started and stopped before the device opens, to show that the handover does not bring an
    // ended voice back.
    VoiceId stopped = audio->play("audio/beep.ogg", 1, false, PlayKind::OneShot);
    audio->stop(stopped);
    EXPECT_TRUE(audio->isPlaying(tune));
    EXPECT_FALSE(modules::mapped("libSDL2_mixer")) << "the mixer is loaded before the first frame";

    // The first step is the first frame, during which the mixer must stay unloaded; the device
    // opens in the second one.
    engine.step(1.0 / 60);
    EXPECT_FALSE(modules::mapped("libSDL2_mixer")) << "the mixer is loaded in the first frame";
    engine.step(1.0 / 60);
    if (!audio->hasDevice()) GTEST_SKIP() << "no audio driver available";
    EXPECT_TRUE(modules::mapped("libSDL2_mixer"));
    EXPECT_TRUE(audio->isPlaying(tune)) << "the tune moved to the device";
    EXPECT_FALSE(audio->isPlaying(stopped));
    EXPECT_EQ(audio->playingCount(), 1);
    // The two entries are the tune and the stopped one-shot.
    EXPECT_EQ(audio->requests().size(), 2u) << "moving a voice is not a new request";
    audio->stop(tune);
    EXPECT_FALSE(audio->isPlaying(tune));
}

// Silent 16-bit mono WAV files of a given length, in a folder of their own.
struct WavFolder {
    // The process id keeps test processes running side by side apart. Two folders alive in one
    // process would share this path, and the first to be destroyed would delete the files of the
    // other, so use one at a time.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("slate-audio-" + std::to_string(::getpid()));
    // The clips go into an "audio" subfolder because `write` returns paths relative to the content
    // root, such as "audio/tune.wav".
    WavFolder() { std::filesystem::create_directories(dir / "audio"); }
    ~WavFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string write(const std::string& name, double seconds) {
        // One 16-bit mono sample is two bytes, so 12 s become 264600 samples and 529200 bytes.
        const uint32_t rate = 22050, samples = static_cast<uint32_t>(seconds * rate), data = samples * 2;
        std::ofstream f(dir / "audio" / name, std::ios::binary);
        // Integers are written in the host's byte order, which fits WAV's little-endian fields on
        // a little-endian machine.
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        // The comma operator runs these writes from left to right, so they must stay in field
        // order. They add up to a 44-byte header, and the RIFF size leaves out the first eight
        // bytes, hence 36 plus the data.
        f.write("RIFF", 4), u32(36 + data), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(rate),
            u32(rate * 2), u16(2), u16(16), f.write("data", 4), u32(data);
        std::string silence(data, '\0');
        f.write(silence.data(), static_cast<std::streamsize>(silence.size()));
        return "audio/" + name;
    }
};

// An engine on the mixer (SDL's dummy driver) reading clips from a WavFolder.
struct DeviceRig {
    // Declared before the engine so that it is destroyed after it: the files stay in place until
    // the engine and its decoding have ended.
    WavFolder folder;
    std::unique_ptr<Engine> engine;
    Audio* audio = nullptr;
    // `audio` is null until this has run. The tests write their clips first, then open the rig,
    // then check for a device.
    void open() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        EngineConfig cfg = config(false);
        cfg.contentDir = folder.dir;
        engine = std::make_unique<Engine>(cfg);
        engine->loadEmptyScene();
        audio = engine->add(std::make_unique<Audio>(*engine, Audio::Mode::Device));
    }
};

// One stream is available at a time. The 12 s tune takes it, which the empty cache confirms, so
// the 11 s clip has to be decoded into the cache although it is long too. Together with the short
// clip that makes three voices.
TEST(SoundDevice, LongClipsStreamOneAtATimeAndTheRestIsDecoded) {
    DeviceRig rig;
    const std::string tune = rig.folder.write("tune.wav", 12), other = rig.folder.write("other.wav", 11),
                      shortClip = rig.folder.write("short.wav", 0.5);
    rig.open();
    Audio* audio = rig.audio;
    if (!audio->hasDevice()) GTEST_SKIP() << "no audio driver available";

    // Played once through, a long clip streams (a looping one is decoded whole: see below).
    VoiceId music = audio->play(tune, 0.7f, false, PlayKind::Play);
    EXPECT_TRUE(audio->isStreamed(tune));
    EXPECT_TRUE(audio->isPlaying(music));
    EXPECT_EQ(audio->cachedBytes(), 0u) << "a streamed tune is not decoded";
    EXPECT_NEAR(audio->clipLength(tune).value_or(0), 12, 0.01);

    // A second long clip while the first streams is decoded and plays next to it.
    VoiceId second = audio->play(other, 1, false, PlayKind::OneShot);
    EXPECT_TRUE(audio->isPlaying(second));
    EXPECT_GT(audio->cachedBytes(), 0u);
    VoiceId shot = audio->play(shortClip, 1, false, PlayKind::OneShot);
    EXPECT_EQ(audio->playingCount(), 3);
    audio->setVolume(music, 0.2f);

    audio->stop(music);
    EXPECT_FALSE(audio->isPlaying(music));
    EXPECT_TRUE(audio->isPlaying(second));
    EXPECT_TRUE(audio->isPlaying(shot));
    // The tune streams again when it is played again.
    VoiceId again = audio->play(tune, 1, false, PlayKind::Play);
    EXPECT_TRUE(audio->isStreamed(tune));
    EXPECT_TRUE(audio->isPlaying(again));
    audio->stopAll();
    EXPECT_EQ(audio->playingCount(), 0);
    EXPECT_FALSE(audio->isPlaying(again));
}

// Steps the engine while `waiting` holds (or a generous deadline passes: decodes run on a
// worker thread), then once more so what finished is taken up.
template <class F> void stepWhile(DeviceRig& rig, F waiting) {
    // The sleeps add up to about 10 s at most. Running out of time is not reported here; the
    // expectations after the call fail instead.
    for (int i = 0; i < 2000 && waiting(); ++i) {
        rig.engine->step(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    rig.engine->step(0);
}
// `bytes` is the total of all loops held, so a test waiting for a second tune passes the sum of
// both sizes.
void untilLoopsReady(DeviceRig& rig, size_t bytes) {
    stepWhile(rig, [&] { return rig.audio->loopBytes() < bytes; });
}

TEST(SoundDevice, LoopingTunesAreDecodedOnceOffTheMainThreadAndHeldOutsideTheBudget) {
    DeviceRig rig;
    const std::string tune = rig.folder.write("tune.wav", 12), other = rig.folder.write("other.wav", 11),
                      tooLong = rig.folder.write("long.wav", 100);
    rig.open();
    Audio* audio = rig.audio;
    if (!audio->hasDevice()) GTEST_SKIP() << "no audio driver available";
    // Held compact: a quarter of the mixer's 44.1 kHz 16-bit stereo (4-bit ADPCM).
    const size_t tuneBytes = 12 * 44100 * 4 / 4, otherBytes = 11 * 44100 * 4 / 4;

    // Playing (and stopping, changing its volume) at once, sounding once it is decoded.
    VoiceId music = audio->play(tune, 0.7f, true, PlayKind::Play);
    EXPECT_NE(music, 0u);
    EXPECT_TRUE(audio->isPlaying(music));
    EXPECT_FALSE(audio->isStreamed(tune));
    EXPECT_EQ(audio->playingCount(), 1);
    audio->setVolume(music, 0.3f);
    // A second voice waiting for the same tune. It must not cause a second decode, which is why
    // the byte total below equals exactly one copy.
    VoiceId stoppedEarly = audio->play(tune, 1, true, PlayKind::Play);
    audio->stop(stoppedEarly);
    EXPECT_FALSE(audio->isPlaying(stoppedEarly));
    untilLoopsReady(rig, tuneBytes);
    EXPECT_EQ(audio->loopBytes(), tuneBytes);
    EXPECT_EQ(audio->cachedBytes(), 0u) << "the tune does not crowd out the clip cache";
    EXPECT_TRUE(audio->isPlaying(music));
    EXPECT_FALSE(audio->isPlaying(stoppedEarly)) << "a voice stopped while waiting never sounds";
    EXPECT_EQ(audio->playingCount(), 1);
    EXPECT_NEAR(audio->clipLength(tune).value_or(0), 12, 0.01);

    // Stopped and played again (the next scene's music), it sounds at once from the copy held.
    audio->stop(music);
    EXPECT_FALSE(audio->isPlaying(music));
    VoiceId again = audio->play(tune, 1, true, PlayKind::Play);
    EXPECT_TRUE(audio->isPlaying(again));
    rig.engine->step(0);
    EXPECT_TRUE(audio->isPlaying(again));
    // An unchanged total shows that the replay used the held copy and added none.
    EXPECT_EQ(audio->loopBytes(), tuneBytes);

    // Another tune replaces a silent one but never one that sounds; a tune too long to hold streams.
    VoiceId second = audio->play(other, 1, true, PlayKind::Play);
    untilLoopsReady(rig, tuneBytes + otherBytes);
    EXPECT_EQ(audio->loopBytes(), tuneBytes + otherBytes);
    EXPECT_TRUE(audio->isPlaying(again));
    EXPECT_TRUE(audio->isPlaying(second));
    audio->stop(again);
    audio->stop(second);
    VoiceId third = audio->play(tune, 1, true, PlayKind::Play);
    EXPECT_TRUE(audio->isPlaying(third));
    // At 100 s the compact copy would take 4410000 bytes, so this loop streams instead. The count
    // of two is `third` and this voice.
    VoiceId streamed = audio->play(tooLong, 1, true, PlayKind::Play);
    EXPECT_TRUE(audio->isStreamed(tooLong));
    EXPECT_TRUE(audio->isPlaying(streamed));
    EXPECT_EQ(audio->playingCount(), 2);
    audio->stopAll();
    EXPECT_EQ(audio->playingCount(), 0);
}

TEST(SoundDevice, ALoopingTuneThatCannotBeDecodedIsReportedAndSilent) {
    DeviceRig rig;
    // A header that says 20 s, then nothing a decoder can read.
    const std::string tune = rig.folder.write("tune.wav", 20);
    // Cuts the file down to its 44-byte header, which still announces 20 s, so the length looks
    // fine until the decoder finds no data.
    std::filesystem::resize_file(rig.folder.dir / tune, 44);
    {
        // Opening for both reading and writing keeps the rest of the header. The format field
        // starts at byte 20, after the 12-byte RIFF part and the 8-byte chunk head. The enclosing
        // block closes the file so the change is on disk before the engine opens.
        std::fstream f(rig.folder.dir / tune, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(20);
        f.write("\x55\x00", 2); // an encoding no decoder knows
    }
    rig.open();
    Audio* audio = rig.audio;
    if (!audio->hasDevice()) GTEST_SKIP() << "no audio driver available";
    log::Capture cap;
    VoiceId v = audio->play(tune, 1, true, PlayKind::Play);
    // The failure arrives from the worker thread, so the voice first counts as playing and ends in
    // a later step. Once the tune is known to be bad, the next `play` returns 0 straight away.
    stepWhile(rig, [&] { return audio->isPlaying(v); });
    EXPECT_FALSE(audio->isPlaying(v));
    EXPECT_TRUE(cap.containsSubstring("Audio clip could not be decoded: " + tune));
    EXPECT_EQ(audio->play(tune, 1, true, PlayKind::Play), 0u);
    EXPECT_EQ(audio->loopBytes(), 0u);
}

// One clip takes 2 * 44100 * 4 = 352800 bytes when decoded, so all 40 would need about 14 MB.
TEST(SoundDevice, DecodedClipsStayWithinTheCacheBudgetAndSoundingOnesAreKept) {
    DeviceRig rig;
    std::vector<std::string> clips;
    // 2 s each, about 350 KB decoded at the mixer's 44.1 kHz stereo: 40 of them are well over the budget.
    for (int i = 0; i < 40; ++i)
        clips.push_back(rig.folder.write("c" + std::to_string(i) + ".wav", 2));
    rig.open();
    Audio* audio = rig.audio;
    if (!audio->hasDevice()) GTEST_SKIP() << "no audio driver available";

    // Looped so that it outlasts its 2 s and is still sounding while the other 39 clips pass
    // through the cache.
    VoiceId held = audio->play(clips[0], 1, true, PlayKind::Play);
    for (size_t i = 1; i < clips.size(); ++i) {
        VoiceId v = audio->play(clips[i], 1, false, PlayKind::OneShot);
        EXPECT_NE(v, 0u) << clips[i];
        // Stopped right away so that the clip may be dropped for the next ones; sounding clips are
        // kept. The budget is checked after every clip, not just at the end.
        audio->stop(v);
        EXPECT_LE(audio->cachedBytes(), Audio::kClipCacheBytes);
    }
    EXPECT_TRUE(audio->isPlaying(held)) << "a clip that is sounding is never dropped";
    // A dropped clip is decoded again when it is next played.
    VoiceId replay = audio->play(clips[1], 1, false, PlayKind::OneShot);
    EXPECT_TRUE(audio->isPlaying(replay));
    EXPECT_LE(audio->cachedBytes(), Audio::kClipCacheBytes);
    audio->stopAll();
}

} // namespace
