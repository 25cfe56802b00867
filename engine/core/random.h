#pragma once
#include <cstdint>
#include <optional>
#include <random>

namespace slate {

// The shared generator. Unseeded runs draw a seed from the random device; --seed N makes a
// run replayable.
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
        std::uniform_int_distribution<int> d(a, b - 1);
        return d(gen_);
    }
    // Uniform float in [0, 1].
    float value() {
        std::uniform_real_distribution<float> d(0.f, std::nextafter(1.f, 2.f));
        float v = d(gen_);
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
