#pragma once

#include <cstdint>
#include <random>

namespace tq {

// Uniform random numbers from a seed; the same seed gives the same sequence on every run.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}

    // A float in [min, max], both ends included.
    float range(float min, float max);
    // An integer in [min, max): the upper end is excluded; returns min when max <= min.
    int range(int min, int maxExclusive);
    // A float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 engine_;
};

}  // namespace tq
