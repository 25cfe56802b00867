#pragma once
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>

namespace slate {

// The shared generator. Unseeded runs draw a seed from the random device; --seed N makes a
// run replayable.
//
// The engine (mt19937_64) is the same everywhere, but the standard leaves the distributions to
// each library: the desktop's libstdc++ and the browser's libc++ turned the same seed into
// different boards, so a replay could not be compared across the two. The draws below are
// written out here, as libstdc++ makes them, so the desktop's seeded runs are what they always
// were and the page gets the same numbers.
class Random {
  public:
    Random() { seed(std::nullopt); }
    void seed(std::optional<uint64_t> s) {
        seed_ = s ? *s : (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
        gen_.seed(seed_);
    }
    uint64_t currentSeed() const { return seed_; }
    // Uniform integer in [a, b); returns a when the range is empty.
    int range(int a, int b) {
        if (b <= a) return a;
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
        // Multiply-and-shift with rejection of the few low products that would bias it.
        unsigned __int128 product = static_cast<unsigned __int128>(gen_()) * span;
        uint64_t low = static_cast<uint64_t>(product);
        if (low < span) {
            const uint64_t threshold = (0 - span) % span;
            while (low < threshold) {
                product = static_cast<unsigned __int128>(gen_()) * span;
                low = static_cast<uint64_t>(product);
            }
        }
        return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(product >> 64));
    }
    // Uniform float in [0, 1].
    float value() {
        // One draw scaled to [0, 1), the largest float below 1 where rounding reaches 1, then
        // stretched by one step so that 1 itself can come out.
        float canonical = static_cast<float>(gen_()) / 18446744073709551616.f; // 2^64
        if (canonical >= 1.f) canonical = std::nextafter(1.f, 0.f);
        const float v = canonical * std::nextafter(1.f, 2.f);
        return v > 1.f ? 1.f : v;
    }
    // Uniform float in [a, b].
    float range(float a, float b) { return a + (b - a) * value(); }
    std::mt19937_64& generator() { return gen_; }

  private:
    uint64_t seed_ = 0;
    std::mt19937_64 gen_;
};

} // namespace slate
