/*
 * Paints a square top-down colour picture of the terrain on the CPU. Trees are first stamped into
 * a per-pixel shade grid; then each pixel takes a height colour, blends in road dirt, and is
 * darkened by slope light and that grid. Water overrides the result last.
 */
#include "scenes/MapPicture.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace tq {

TextureRef paintMapPicture(const DemoTerrain& terrain, int size, const MapColours& colours) {
    auto picture = std::make_shared<Texture>();
    picture->name = "MapPicture";
    picture->width = picture->height = size;
    picture->repeat = false;
    // Filling with 255 makes the picture opaque, since the loop below writes only the three colour
    // bytes.
    picture->rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 255);
    const TerrainHeights& g = *terrain.heights;
    const float metresPerPixel = 2.0f * DemoLayout::kHalfSizeMeters / static_cast<float>(size);
    // The half offset samples pixel centres, so pixel 0 lies half a pixel inside the low edge.
    const auto worldOf = [&](int i) { return -DemoLayout::kHalfSizeMeters + (static_cast<float>(i) + 0.5f) * metresPerPixel; };
    const glm::vec3 light = glm::normalize(glm::vec3(-1.0f, 1.6f, 1.0f));  // from the north-west, high
    const glm::vec3 low = colours.low, high = colours.high, road = colours.road, water = colours.water;
    const glm::vec3 firstSample = g.samplePosition(0, 0);
    std::vector<float> shade(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 1.0f);
    for (const DemoObstacle& o : terrain.obstacles) {
        if (o.kind != DemoObstacle::Kind::Pine && o.kind != DemoObstacle::Kind::Broadleaf) continue;
        const int px = static_cast<int>((o.position.x + DemoLayout::kHalfSizeMeters) / metresPerPixel);
        const int pz = static_cast<int>((o.position.z + DemoLayout::kHalfSizeMeters) / metresPerPixel);
        if (px < 0 || pz < 0 || px >= size || pz >= size) continue;
        // Assigned, not multiplied, so several trees in one pixel darken it only once.
        shade[static_cast<std::size_t>(pz) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)] = 0.7f;
    }
    for (int pz = 0; pz < size; ++pz) {
        for (int px = 0; px < size; ++px) {
            const float x = worldOf(px);
            const float z = worldOf(pz);
            // Ground at or below the centre height gets the low colour; 80 above it gives 0.5, an
            // even mix.
            const float height01 = std::clamp((g.heightAt(x, z) - g.centre.y) / 160.0f, 0.0f, 1.0f);
            glm::vec3 c = glm::mix(low, high, height01);
            // Dirt comes from the nearest height sample: 2.6 cells along picks column 3.
            const int col = std::clamp(static_cast<int>(std::lround((x - firstSample.x) / g.cellMeters)), 0, g.columns - 1);
            const int row = std::clamp(static_cast<int>(std::lround((z - firstSample.z) / g.cellMeters)), 0, g.rows - 1);
            const std::size_t k = static_cast<std::size_t>(row) * static_cast<std::size_t>(g.columns) + static_cast<std::size_t>(col);
            if (terrain.roadDirt && k < terrain.roadDirt->size()) c = glm::mix(c, road, std::clamp((*terrain.roadDirt)[k], 0.0f, 1.0f));
            // Slopes facing away from the light keep 0.55 of their colour.
            c *= 0.55f + 0.55f * std::max(glm::dot(g.normalAt(x, z), light), 0.0f);
            c *= shade[static_cast<std::size_t>(pz) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)];
            // Replacing the colour after shading keeps water flat, without slope light or tree
            // marks.
            if (terrain.underWater(x, z)) c = water;
            std::uint8_t* p = &picture->rgba[(static_cast<std::size_t>(pz) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)) * 4];
            for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    return picture;
}

}  // namespace tq
