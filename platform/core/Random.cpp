#include "platform/core/Random.h"

namespace tq {

// The conversions are written out instead of using the standard distributions, whose results
// differ between library implementations; a seed must replay the same game everywhere.
float Random::range(float min, float max) {
    const double unit = static_cast<double>(engine_() >> 11) / static_cast<double>((1ULL << 53) - 1);
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw = engine_();
    while (draw >= limit) draw = engine_();
    return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

}  // namespace tq
