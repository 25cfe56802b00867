/*
 * Packs 16-bit samples into 4-bit codes and unpacks them again from any number of independent
 * cursors. The constructor stores a starting state per channel, then encodes the interleaved
 * samples in order; decoding begins from a copy of those states and repeats the same arithmetic.
 * Encoder and decoder share one step function, so their states stay equal code by code. The packed
 * data isn't changed after construction; what moves during playback lives in the cursor.
 */
#include "engine/audio/compact_tune.h"

#include <algorithm>
#include <cstdlib>
#include <sys/mman.h>

namespace slate::audio_detail {

namespace {

constexpr int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kStepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// The decoder's step for one code; the encoder runs the same so both sides agree bit for bit.
int apply(AdpcmState& s, int code) {
    // Bit 8 is the sign and bits 4, 2 and 1 add a whole, half and quarter step, on top of an
    // eighth. At step 16, code 7 moves the predictor by 2+16+8+4 = 30, and the index then rises by
    // 8.
    const int step = kStepTable[s.index];
    int diff = step >> 3;
    if (code & 4) diff += step;
    if (code & 2) diff += step >> 1;
    if (code & 1) diff += step >> 2;
    s.predictor = std::clamp(code & 8 ? s.predictor - diff : s.predictor + diff, -32768, 32767);
    s.index = std::clamp(s.index + kIndexTable[code], 0, 88);
    return s.predictor;
}

int encodeOne(AdpcmState& s, int sample) {
    const int step = kStepTable[s.index];
    int diff = sample - s.predictor;
    int code = 0;
    if (diff < 0) {
        code = 8;
        diff = -diff;
    }
    if (diff >= step) {
        code |= 4;
        diff -= step;
    }
    if (diff >= step >> 1) {
        code |= 2;
        diff -= step >> 1;
    }
    if (diff >= step >> 2) code |= 1;
    // Follows the decoder's rounded value rather than the true sample, so rounding errors are
    // corrected by later codes instead of adding up.
    apply(s, code);
    return code;
}

int nibbleAt(const uint8_t* v, size_t i) {
    const uint8_t b = v[i >> 1];
    return (i & 1) ? b >> 4 : b & 0x0f;
}

} // namespace

CompactTune::CompactTune(const int16_t* samples, size_t frames, int channels) {
    if (channels < 1 || channels > 2) return;
    channels_ = channels; // an empty tune still knows its frame size, so decoding it fills silence
    if (!samples || frames == 0) return;
    // Two codes share a byte, rounded up: 3 mono frames take 2 bytes.
    const size_t bytes = (frames * channels + 1) / 2;
    void* mem = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) return; // an empty tune: silence rather than a failed start
    nibbles_ = std::unique_ptr<uint8_t, Unmap>(static_cast<uint8_t*>(mem), Unmap{bytes});
    bytes_ = bytes;
    frames_ = frames;
    uint8_t* out = nibbles_.get();
    AdpcmState s[2];
    for (int ch = 0; ch < channels; ++ch) {
        start_[ch].predictor = samples[ch];
        // A step near the first change, so a loud opening is followed from its first samples.
        const int next = frames > 1 ? samples[channels + ch] : samples[ch];
        const int delta = std::abs(next - samples[ch]);
        int index = 0;
        // Takes the first step not below the change: a jump of 100 gives index 28, step 107.
        while (index < 88 && kStepTable[index] < delta)
            ++index;
        start_[ch].index = index;
        s[ch] = start_[ch];
    }
    for (size_t i = 0; i < frames * channels; ++i) {
        const int code = encodeOne(s[i % channels], samples[i]);
        // Or-ing the halves in works because anonymous pages start zeroed; even samples take the
        // low half.
        out[i >> 1] |= static_cast<uint8_t>((i & 1) ? code << 4 : code);
    }
}

void CompactTune::Unmap::operator()(uint8_t* p) const {
    if (p) ::munmap(p, bytes);
}

CompactTune::Cursor CompactTune::start() const {
    Cursor c;
    c.state[0] = start_[0];
    c.state[1] = start_[1];
    return c;
}

void CompactTune::decode(Cursor& c, int16_t* out, size_t frames) const {
    if (empty()) {
        std::fill(out, out + frames * std::max(channels_, 1), int16_t{0});
        return;
    }
    for (size_t f = 0; f < frames; ++f) {
        // Wrapping is checked before a read, so a cursor may rest one past the last frame between
        // calls. The predictor and index must go back along with the frame, as the codes only make
        // sense from the state they were encoded with.
        if (c.frame >= frames_) c = start();
        for (int ch = 0; ch < channels_; ++ch) {
            const size_t i = c.frame * channels_ + ch;
            *out++ = static_cast<int16_t>(apply(c.state[ch], nibbleAt(nibbles_.get(), i)));
        }
        ++c.frame;
    }
}

} // namespace slate::audio_detail
