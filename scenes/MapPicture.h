#pragma once

#include <glm/vec3.hpp>

#include "platform/render/Texture.h"
#include "scenes/DemoTerrain.h"

namespace tq {

// The colours of a map: the ground low and high, the roads and the river.
struct MapColours {
    glm::vec3 low, high, road, water;
};
// Grass to bare rock, dirt roads, a blue river.
inline constexpr MapColours kMountainMapColours{{0.55f, 0.66f, 0.42f}, {0.72f, 0.68f, 0.60f}, {0.62f, 0.45f, 0.28f},
                                               {0.25f, 0.45f, 0.75f}};
// Snow to bright snow, trodden grey-brown tracks, a frozen grey-blue river.
inline constexpr MapColours kSnowMapColours{{0.82f, 0.85f, 0.90f}, {0.95f, 0.96f, 0.99f}, {0.60f, 0.56f, 0.52f},
                                           {0.50f, 0.62f, 0.72f}};

// The world drawn as a map, north up, for the HUD's minimap: the ground shaded by its height and
// its slopes as if lit from the north-west, roads, the river, woods darker, in `colours`.
// `size` pixels a side over the whole terrain; row 0 is its southern edge.
TextureRef paintMapPicture(const DemoTerrain& terrain, int size = 512, const MapColours& colours = kMountainMapColours);

}  // namespace tq
