#pragma once

#include <cstdint>

namespace tq {

// Collision layers: every collider is on one layer (0 .. kPhysicsLayerCount - 1); a pair of
// layers either collides or not (the world's layer matrix), and queries take a mask of layers.
inline constexpr int kPhysicsLayerCount = 16;
inline constexpr std::uint32_t kAllPhysicsLayers = (1u << kPhysicsLayerCount) - 1u;

constexpr std::uint32_t physicsLayerBit(int layer) {
    return (layer >= 0 && layer < kPhysicsLayerCount) ? (1u << layer) : 0u;
}

// The layers the game uses by name.
namespace PhysicsLayer {
inline constexpr int Default = 0;
inline constexpr int Vehicle = 1;
inline constexpr int Ground = 2;
inline constexpr int Trigger = 3;
}  // namespace PhysicsLayer

}  // namespace tq
