#pragma once

#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Mesh.h"

namespace tq {

// The man-made pieces of the gameplay world built in code, colours in the vertices (drawn with
// white or glowing materials).
namespace WorldMeshes {

// A checkpoint gate: two posts, a beam and a tall beacon above it, `width` between the posts,
// facing +z.
Mesh gate(float widthMeters);
// A finish arch with a chequered banner, `width` wide, facing +z.
Mesh finishArch(float widthMeters);
// A log cabin about 8 x 6 m with a pitched roof, a door facing +z and a chimney.
Mesh cabin();
// A plank bridge deck with railings along x, its deck top at y = 0, with piers `pierDepth` deep.
Mesh bridge(float lengthMeters, float widthMeters, float pierDepthMeters);
// A post-and-rail fence along +x, `length` long.
Mesh fence(float lengthMeters);
// A solid wedge whose low edge lies on the origin and which rises towards +z, sunk
// `sinkMeters` below its foot so it stands on uneven ground (0 on flat ground).
Mesh wedge(float lengthMeters, float widthMeters, float heightMeters, float sinkMeters = 0.5f);
// A gravel or stone pile of the quarry.
Mesh pile(float radiusMeters, float heightMeters, const glm::vec4& colour);

}  // namespace WorldMeshes

}  // namespace tq
