#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tq {

// A regular grid of heights: `columns` samples along x, `rows` along z, `cellMeters` apart,
// centred on `centre` (metres, world frame). Sample (x, z) is heights[z * columns + x] metres
// above centre.y. The physics terrain reads the same grid, so what is drawn is what is driven on.
struct TerrainHeights {
    int columns = 0;
    int rows = 0;
    float cellMeters = 1.0f;
    glm::vec3 centre{0.0f};
    std::vector<float> heights;

    bool valid() const {
        return columns >= 2 && rows >= 2 && cellMeters > 0.0f &&
               heights.size() == static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    }
    // World position of sample (x, z).
    glm::vec3 samplePosition(int x, int z) const;
    // Height in metres (world y) at a world x-z point, bilinear between samples; clamped to the edge.
    float heightAt(float worldX, float worldZ) const;
    // Unit normal of the surface at a world x-z point.
    glm::vec3 normalAt(float worldX, float worldZ) const;
    // The lowest height (world y) of the surface over a world x-z box, from the samples of the
    // cells it overlaps; infinity where the box misses the grid.
    float lowestIn(glm::vec2 min, glm::vec2 max) const;
};

using TerrainHeightsRef = std::shared_ptr<const TerrainHeights>;

}  // namespace tq
