#pragma once

#include <cmath>
#include <cstdint>

namespace tq {

// Repeatable noise, the same on every run: the ground's textures and where scenery stands and
// how it looks are made from it.
namespace Noise {

// The hash of lattice point (x, y) (the large primes of spatial hashing) xor'ed with `seed`; mix
// it further before reading numbers from it.
constexpr std::uint32_t latticeHash(int x, int y, std::uint32_t seed) {
    return static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^ seed;
}

// Smooth noise between the points of a lattice one unit apart: `corner(x, y)` gives each point's
// value, blended with smoothstep weights so the noise has no creases along the cells.
template <class Corner>
float smoothLattice(float x, float y, const Corner& corner) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * tx;
    const float b = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

// A repeatable number in [0, 1] for a seed, for placing and varying scenery.
float hash01(std::uint32_t seed);
// Smooth noise in [0, 1] over a plane, one lattice cell per unit; `seed` picks the field.
float valueNoise(float x, float y, std::uint32_t seed);

}  // namespace Noise

}  // namespace tq
