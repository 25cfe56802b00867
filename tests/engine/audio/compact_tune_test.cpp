// The compact form a looping tune is held in: what comes out must be the tune (a clear margin of
// signal over coding noise for music-like signals), it must loop without a jump, and on the mixer
// the channel must carry the tune's samples, not the silent carrier under them.
#include "engine/audio/audio.h"
#include "engine/audio/compact_tune.h"
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

using namespace slate;
using audio_detail::CompactTune;
namespace fs = std::filesystem;

namespace {

// Samples f(t, channel) into interleaved 16-bit PCM, with t in seconds as frame index over rate.
// Values outside -1..1 are clamped before scaling, so a loud f flattens instead of wrapping round:
// 0.5 becomes 16384 and 1.7 becomes 32767.
std::vector<int16_t> synth(size_t frames, int channels, const std::function<double(double, int)>& f,
                           double rate = 44100) {
    std::vector<int16_t> v(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            v[i * channels + ch] =
                static_cast<int16_t>(std::lround(32767 * std::clamp(f(i / rate, ch), -1.0, 1.0)));
    return v;
}

// Ratio of signal energy to error energy in decibels, so 30 means the error carries a thousandth
// of the signal's energy. An exact match would divide by zero and returns 200 instead. The loop is
// bounded by ref alone, so got must be at least as long.
double snrDb(const std::vector<int16_t>& ref, const std::vector<int16_t>& got) {
    double sig = 0, err = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
        sig += double(ref[i]) * ref[i];
        err += double(ref[i] - got[i]) * (ref[i] - got[i]);
    }
    return err == 0 ? 200 : 10 * std::log10(sig / err);
}

// Decodes through one cursor carried from call to call, so each piece goes on where the last one
// ended. The final piece is cut to what remains: 44100 frames in pieces of 2048 are 21 full ones
// and one of 1092. Asking for more frames than the tune has takes the cursor round its loop.
std::vector<int16_t> decodeAll(const CompactTune& t, size_t frames, size_t chunk) {
    std::vector<int16_t> out(frames * t.channels());
    auto c = t.start();
    for (size_t at = 0; at < frames; at += chunk)
        t.decode(c, out.data() + at * t.channels(), std::min(chunk, frames - at));
    return out;
}

} // namespace

TEST(CompactTune, KeepsMusicLikeSignalsWellAboveItsNoiseInAQuarterOfTheBytes) {
    constexpr double pi = std::numbers::pi;
    // Each signal has its own floor in dB. The sweep's phase is (200 + 4000t)t, so its momentary
    // frequency is 200 + 8000t, which climbs from 200 to 8200 Hz over the second. The notes sound
    // for 0.2 s in every 0.25 s and jump straight to 0.9 of full scale, which leaves the coder no
    // quiet lead-in.
    struct Case {
        const char* name;
        int channels;
        std::function<double(double, int)> f;
        double minSnr;
    } cases[] = {
        {"a tone", 1, [&](double t, int) { return 0.5 * std::sin(2 * pi * 440 * t); }, 30},
        {"a chord, channels apart", 2,
         [&](double t, int ch) {
             // Only the 262/330 Hz part differs between the channels, so swapped or merged
             // channels would show up as noise.
             return 0.3 * std::sin(2 * pi * (ch ? 330 : 262) * t) + 0.2 * std::sin(2 * pi * 392 * t);
         },
         28},
        {"a quiet passage", 2, [&](double t, int) { return 0.01 * std::sin(2 * pi * 523 * t); }, 25},
        {"a sweep up to 8 kHz", 1,
         [&](double t, int) { return 0.4 * std::sin(2 * pi * (200 + 4000 * t) * t); }, 20},
        {"notes starting at full loudness", 2,
         [&](double t, int) { return std::fmod(t, 0.25) < 0.2 ? 0.9 * std::sin(2 * pi * 660 * t) : 0.0; },
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t frames = 44100;
        auto pcm = synth(frames, c.channels, c.f);
        CompactTune tune(pcm.data(), frames, c.channels);
        EXPECT_EQ(tune.frames(), frames);
        // A quarter of the PCM plus at most one byte: 44100 mono frames are 88200 bytes, so up to
        // 22051 are accepted.
        EXPECT_LE(tune.bytes() * 4, pcm.size() * sizeof(int16_t) + 4);
        EXPECT_GT(snrDb(pcm, decodeAll(tune, frames, 2048)), c.minSnr);
    }
    // Silence has no signal energy, so a decibel ratio says nothing here; the samples are bounded
    // to one step either side of zero instead.
    std::vector<int16_t> silence(1000 * 2, 0);
    CompactTune quiet(silence.data(), 1000, 2);
    for (int16_t s : decodeAll(quiet, 1000, 100))
        EXPECT_LE(std::abs(s), 1) << "silence stays silent";
}

TEST(CompactTune, LoopsBackToItsStartAndEachVoiceKeepsItsOwnPlace) {
    const size_t frames = 10000;
    auto pcm = synth(frames, 2, [](double t, int ch) {
        return 0.6 * std::sin(2 * std::numbers::pi * (ch ? 300 : 500) * t);
    });
    CompactTune tune(pcm.data(), frames, 2);
    // The reference for the loop is the decoded tune, not the PCM, because the coding loses a
    // little and only two decodes can be equal sample for sample.
    const auto once = decodeAll(tune, frames, frames);
    // Two and a half times round in mixer-sized pieces that do not divide the tune.
    const auto looped = decodeAll(tune, frames * 5 / 2, 997);
    // Once holds 20000 samples, so sample 20000 of the looped run must equal sample 0. With pieces
    // of 997 frames the first seam falls 30 frames into the eleventh piece, inside a single decode
    // call.
    for (size_t i = 0; i < looped.size(); ++i)
        ASSERT_EQ(looped[i], once[i % once.size()]) << "sample " << i;
    // Two voices of one tune: one running does not move the other.
    auto a = tune.start(), b = tune.start();
    // 200 samples are 100 stereo frames. Cursor a moves on by 200 frames in two calls, and b must
    // still deliver the first 100.
    std::vector<int16_t> bufA(200), bufB(200);
    tune.decode(a, bufA.data(), 100);
    tune.decode(a, bufA.data(), 100);
    tune.decode(b, bufB.data(), 100);
    EXPECT_EQ(std::vector<int16_t>(bufB.begin(), bufB.end()),
              std::vector<int16_t>(once.begin(), once.begin() + 200));
    // A tune made from nothing is silence, not a crash.
    CompactTune none(nullptr, 0, 2);
    auto c = none.start();
    // Filled with 7 so that the zeros expected below can only come from decode writing them.
    std::vector<int16_t> z(64, 7);
    none.decode(c, z.data(), 32);
    for (int16_t s : z)
        EXPECT_EQ(s, 0);
}

// SDL's disk driver writes the mixed sound to a file: the looping tune must be heard there.
TEST(CompactTune, TheMixerPlaysTheHeldTuneNotItsSilentCarrier) {
    const fs::path dir = fs::temp_directory_path() / ("slate-compact-tune-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "audio");
    {
        // 12 s at 44.1 kHz stereo 16-bit: a loop long enough to be held, in the mixer's own format.
        const uint32_t rate = 44100, frames = 12 * rate, data = frames * 4;
        auto pcm =
            synth(frames, 2, [](double t, int) { return 0.5 * std::sin(2 * std::numbers::pi * 441 * t); });
        std::ofstream f(dir / "audio" / "tune.wav", std::ios::binary);
        // Writes the value's bytes as they lie in memory, which is the order WAV wants on a
        // little-endian host.
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of format chunk and 8 of data
        // header make 36, plus the samples. The format fields say PCM, two channels, four bytes a
        // frame and 16 bits a sample. Commas keep the writes in order.
        f.write("RIFF", 4), u32(36 + data), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(2), u32(rate),
            u32(rate * 4), u16(4), u16(16), f.write("data", 4), u32(data);
        f.write(reinterpret_cast<const char*>(pcm.data()), data);
    }
    const fs::path out = dir / "mixed.raw";
    const char* oldDriver = std::getenv("SDL_AUDIODRIVER");
    // Copied because the setenv below may invalidate the pointer getenv gave.
    const std::string keep = oldDriver ? oldDriver : "";
    // Both variables must be in place before Audio is built, since SDL picks its driver when audio
    // is opened.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    {
        // The engine lives in a block of its own, so it is gone before the mixed file is read
        // back.
        EngineConfig cfg;
        cfg.contentDir = dir;
        cfg.fixedDt = 1.0 / 60;
        cfg.headless = false;
        Engine engine(cfg);
        engine.loadEmptyScene();
        Audio* audio = engine.add(std::make_unique<Audio>(engine, Audio::Mode::Device));
        if (!audio->hasDevice()) {
            // The skip returns from the test at once, so the driver variable has to be put back
            // here too.
            keep.empty() ? unsetenv("SDL_AUDIODRIVER") : setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
            GTEST_SKIP() << "no disk audio driver";
        }
        VoiceId v = audio->play("audio/tune.wav", 1, true, PlayKind::Play);
        // The held form need not be ready when play returns, so frames are stepped until it
        // reports its bytes. The sleeps add up to 10 s at most, after which the expectation below
        // fails instead of the test hanging.
        for (int i = 0; i < 2000 && audio->loopBytes() == 0; ++i) {
            engine.step(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        engine.step(0);
        EXPECT_GT(audio->loopBytes(), 0u);
        EXPECT_LE(audio->loopBytes(), size_t{12 * 44100 * 4 / 4 + 16}) << "held in a quarter of its PCM size";
        // Real time has to pass for the driver to write more than the 0.2 s of sound measured
        // below.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_TRUE(audio->isPlaying(v));
    }
    keep.empty() ? unsetenv("SDL_AUDIODRIVER") : setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    // The last 0.2 s written: the tune's level (0.5 of full scale: RMS about 11585), not silence.
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // An odd last byte is dropped by the division.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // Also guards the loop below: with fewer samples than n, the unsigned subtraction for its
    // start would wrap round.
    ASSERT_GT(samples.size(), size_t{8820 * 2}) << "the mixer wrote too little";
    double sum = 0;
    const size_t n = 8820 * 2;
    for (size_t i = samples.size() - n; i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    // A sine's RMS is its peak over the square root of two: 16383.5 / 1.4142 is about 11585. The
    // tolerance takes in 10085 to 13085, far from the 0 that silence gives.
    EXPECT_NEAR(std::sqrt(sum / n), 11585, 1500);
    fs::remove_all(dir);
}
