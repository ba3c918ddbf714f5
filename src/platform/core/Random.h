#pragma once
#include <cstdint>
#include <random>

namespace gr {

/// The game's random source. Seeded once by the engine so headless runs repeat exactly.
class Random {
public:
    explicit Random(uint64_t seed = 20261223) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    /// Uniform in [lo, hi].
    float range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen_); }
    /// Uniform integer in [lo, hi).
    int range(int lo, int hi) { return hi <= lo ? lo : std::uniform_int_distribution<int>(lo, hi - 1)(gen_); }
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 gen_;
};

}  // namespace gr
