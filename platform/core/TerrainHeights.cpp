/*
 * Converts between world positions and the sample grid, and reads heights from it. Point queries
 * turn a world coordinate into a fractional sample index, clamp it to the grid and blend the four
 * samples around it. Normals are built from four such point queries, while the box query scans
 * whole samples and does not clamp a box that lies outside. Results are world heights, with
 * centre.y already added.
 */
#include "platform/core/TerrainHeights.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace tq {

glm::vec3 TerrainHeights::samplePosition(int x, int z) const {
    // The grid spans columns - 1 cells: 5 columns 2 m apart reach 4 m to each side of the centre.
    const float halfX = static_cast<float>(columns - 1) * 0.5f * cellMeters;
    const float halfZ = static_cast<float>(rows - 1) * 0.5f * cellMeters;
    // Indexes are not checked here; x and z must lie inside the grid.
    const float h = heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x)];
    return {centre.x - halfX + static_cast<float>(x) * cellMeters, centre.y + h,
            centre.z - halfZ + static_cast<float>(z) * cellMeters};
}

float TerrainHeights::heightAt(float worldX, float worldZ) const {
    if (!valid()) return centre.y;
    // The inverse of samplePosition: with 5 columns 2 m apart, a point 1 m right of the centre
    // gives 0.5 + 2 = 2.5, halfway between samples 2 and 3.
    const float fx = std::clamp((worldX - centre.x) / cellMeters + static_cast<float>(columns - 1) * 0.5f, 0.0f,
                                static_cast<float>(columns - 1));
    const float fz = std::clamp((worldZ - centre.z) / cellMeters + static_cast<float>(rows - 1) * 0.5f, 0.0f,
                                static_cast<float>(rows - 1));
    // Held one short of the last sample so that x0 + 1 exists. On the far edge of 5 columns, fx =
    // 4 gives x0 = 3 and tx = 1, which reads sample 4 exactly.
    const int x0 = std::min(static_cast<int>(fx), columns - 2);
    const int z0 = std::min(static_cast<int>(fz), rows - 2);
    const float tx = fx - static_cast<float>(x0);
    const float tz = fz - static_cast<float>(z0);
    auto at = [&](int x, int z) {
        return heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x)];
    };
    // Blend along x on the two rows first, then between the rows along z.
    const float a = at(x0, z0) + (at(x0 + 1, z0) - at(x0, z0)) * tx;
    const float b = at(x0, z0 + 1) + (at(x0 + 1, z0 + 1) - at(x0, z0 + 1)) * tx;
    return centre.y + a + (b - a) * tz;
}

glm::vec3 TerrainHeights::normalAt(float worldX, float worldZ) const {
    const float d = cellMeters;
    // Height differences across two cells, one to each side. The vector (-hx, 2d, -hz) is
    // perpendicular to both slopes, and level ground gives straight up.
    const float hx = heightAt(worldX + d, worldZ) - heightAt(worldX - d, worldZ);
    const float hz = heightAt(worldX, worldZ + d) - heightAt(worldX, worldZ - d);
    return glm::normalize(glm::vec3(-hx, 2.0f * d, -hz));
}

// The y of both corners stands for world z.
float TerrainHeights::lowestIn(glm::vec2 min, glm::vec2 max) const {
    constexpr float kNone = std::numeric_limits<float>::infinity();
    if (!valid() || max.x < min.x || max.y < min.y) return kNone;
    // Sample indexes, unclamped: a box beside the grid overlaps none of it.
    const auto index = [&](float world, float centreOf, int count) {
        return (world - centreOf) / cellMeters + static_cast<float>(count - 1) * 0.5f;
    };
    const float fx0 = index(min.x, centre.x, columns), fx1 = index(max.x, centre.x, columns);
    const float fz0 = index(min.y, centre.z, rows), fz1 = index(max.y, centre.z, rows);
    if (fx1 < 0.0f || fz1 < 0.0f || fx0 > static_cast<float>(columns - 1) || fz0 > static_cast<float>(rows - 1)) return kNone;
    // Widened to whole cells: indexes 1.3 to 2.6 read samples 1 to 3. A blended height is never
    // below the lowest corner of its cell, so these samples bound the surface from below.
    const float x0 = std::floor(fx0), x1 = std::ceil(fx1), z0 = std::floor(fz0), z1 = std::ceil(fz1);
    const int xa = static_cast<int>(std::max(x0, 0.0f)), xb = static_cast<int>(std::min(x1, static_cast<float>(columns - 1)));
    const int za = static_cast<int>(std::max(z0, 0.0f)), zb = static_cast<int>(std::min(z1, static_cast<float>(rows - 1)));
    float lowest = kNone;
    for (int z = za; z <= zb; ++z) {
        const auto row = heights.begin() + static_cast<std::ptrdiff_t>(z) * columns;
        // The end of the range is exclusive, hence the + 1 to include column xb.
        lowest = std::min(lowest, *std::min_element(row + xa, row + xb + 1));
    }
    return centre.y + lowest;
}

}  // namespace tq
