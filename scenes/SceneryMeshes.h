#pragma once

#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Mesh.h"

namespace tq {

// Meshes of the outdoor scenery and the quads, built in code. Colours are in the vertices, so
// each mesh draws with one plain white material.
namespace SceneryMeshes {

// How finely a tree or a rock is made, by how many stand and how near they are seen.
enum class Detail {
    Near,   // a handful seen close by (the drive test ground): rounder, with lit facets
    Crowd,  // light enough to stand by the thousand across the world
    Far,    // trees beyond the crowd's distance, the same for every seed; rocks have none (the crowd's)
};

// A weathered boulder about one metre across; `seed` picks the shape; snow or moss on its top.
Mesh rock(std::uint32_t seed, Detail detail, bool snowy);
// A pine tree about 9 m tall standing on its origin.
Mesh pine(std::uint32_t seed, Detail detail, bool snowy);
// A broadleaf tree about 7 m tall standing on its origin.
Mesh broadleaf(std::uint32_t seed, Detail detail, bool snowy);

// How a cone is shaded: its colour from the rim (`foot`) to the apex (`tip`); `smooth` blends
// the sides' normals round the cone instead of lighting each facet flat; `base` closes it.
struct ConeLook {
    glm::vec4 foot{1.0f};
    glm::vec4 tip{1.0f};
    bool smooth = false;
    bool base = true;
};
// A cone along +y with its base centred on the origin.
Mesh cone(float radiusMeters, float heightMeters, int segments, const ConeLook& look = {});

// A quad's body for a chassis of the given size (metres, centred on its origin): frame,
// mudguards and nose in `bodyColour`, tank, seat, handlebars with grips, headlight, racks and
// footrests.
Mesh quadBody(const glm::vec3& chassisSize, const glm::vec4& bodyColour);
// A knobbly tyre on a rim with a hub and spokes; the axle is the x axis.
Mesh quadWheel(float radiusMeters, float widthMeters);

}  // namespace SceneryMeshes

}  // namespace tq
