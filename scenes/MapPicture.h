#pragma once

#include "platform/render/Texture.h"
#include "scenes/DemoTerrain.h"

namespace tq {

// The world drawn as a map, north up, for the HUD's minimap: the ground shaded by its height and
// its slopes as if lit from the north-west, roads in dirt brown, the river in blue, woods darker.
// `size` pixels a side over the whole terrain; row 0 is its southern edge.
TextureRef paintMapPicture(const DemoTerrain& terrain, int size = 512);

}  // namespace tq
