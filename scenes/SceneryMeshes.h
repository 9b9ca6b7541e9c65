#pragma once

#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Mesh.h"

namespace tq {

// Meshes of the outdoor scenery and the quads, built in code. Colours are in the vertices, so
// each mesh draws with one plain white material.
namespace SceneryMeshes {

// A quad's body for a chassis of the given size (metres, centred on its origin): frame,
// mudguards and nose in `bodyColour`, tank, seat, handlebars with grips, headlight, racks and
// footrests.
Mesh quadBody(const glm::vec3& chassisSize, const glm::vec4& bodyColour);
// A knobbly tyre on a rim with a hub and spokes; the axle is the x axis.
Mesh quadWheel(float radiusMeters, float widthMeters);
// A weathered boulder about one metre across; `seed` picks the shape.
Mesh rock(std::uint32_t seed);
// A pine tree about 9 m tall standing on its origin.
Mesh pine(std::uint32_t seed);
// A broadleaf tree about 7 m tall standing on its origin.
Mesh broadleaf(std::uint32_t seed);
// A repeatable pseudo-random number in [0, 1] for a seed, for placing and varying scenery.
float hash01(std::uint32_t seed);
// Smooth noise in [0, 1] over the x-z plane, one lattice cell per unit; `seed` picks the field.
float valueNoise(float x, float z, std::uint32_t seed);
// A cone along +y with its base centred on the origin.
Mesh cone(float radiusMeters, float heightMeters, int segments);

}  // namespace SceneryMeshes

}  // namespace tq
