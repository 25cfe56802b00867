#pragma once
// A looping tune held in a quarter of its decoded size. Background music loops for as long as a
// screen is open, so it is decoded once (a Vorbis decode on the audio thread cost most of an idle
// app's time); as 16-bit stereo PCM the 38 s tune is 6.8 MB, the largest single item of the
// start screen's memory. IMA ADPCM keeps 4 bits a sample (1.7 MB) and decodes with a few
// additions a sample, so the tune costs neither memory nor idle time.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace slate::audio_detail {

struct AdpcmState {
    int predictor = 0;
    int index = 0;
};

// 16-bit interleaved samples, encoded as one continuous ADPCM stream per channel. Each channel
// starts from its first sample, so a loop restarts without a ramp from silence.
class CompactTune {
  public:
    CompactTune() = default;
    CompactTune(const int16_t* samples, size_t frames, int channels);
    size_t frames() const { return frames_; }
    int channels() const { return channels_; }
    size_t bytes() const { return bytes_; }
    bool empty() const { return frames_ == 0 || channels_ <= 0; }

    // Where a voice is in the tune: each voice of the same tune keeps its own.
    struct Cursor {
        size_t frame = 0;
        AdpcmState state[2];
    };
    Cursor start() const;
    // Writes `frames` frames of 16-bit samples (the tune's channel count) from the cursor on,
    // wrapping to the start at the end, and moves the cursor.
    void decode(Cursor& c, int16_t* out, size_t frames) const;

  private:
    // Pages of their own rather than the heap of the thread that decodes: a block left live on
    // top of that thread's heap would keep everything the decoder freed under it resident.
    struct Unmap {
        size_t bytes;
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, Unmap> nibbles_{nullptr,
                                             Unmap{0}}; // sample i of channel ch: nibble i*channels+ch
    size_t bytes_ = 0;
    AdpcmState start_[2];
    size_t frames_ = 0;
    int channels_ = 0;
};

} // namespace slate::audio_detail
