/*
 * Turns integers into repeatable fractions by bit mixing, and blends such fractions at lattice
 * corners into smooth noise.
 */
#include "platform/core/Noise.h"

namespace tq::Noise {

float hash01(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    // A float holds 24-bit integers exactly, so the largest value gives exactly 1.
    return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float valueNoise(float x, float y, std::uint32_t seed) {
    return smoothLattice(x, y, [seed](int cx, int cy) { return hash01(latticeHash(cx, cy, seed)); });
}

}  // namespace tq::Noise
