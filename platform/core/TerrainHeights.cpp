#include "platform/core/TerrainHeights.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace tq {

glm::vec3 TerrainHeights::samplePosition(int x, int z) const {
    const float halfX = static_cast<float>(columns - 1) * 0.5f * cellMeters;
    const float halfZ = static_cast<float>(rows - 1) * 0.5f * cellMeters;
    const float h = heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x)];
    return {centre.x - halfX + static_cast<float>(x) * cellMeters, centre.y + h,
            centre.z - halfZ + static_cast<float>(z) * cellMeters};
}

float TerrainHeights::heightAt(float worldX, float worldZ) const {
    if (!valid()) return centre.y;
    const float fx = std::clamp((worldX - centre.x) / cellMeters + static_cast<float>(columns - 1) * 0.5f, 0.0f,
                                static_cast<float>(columns - 1));
    const float fz = std::clamp((worldZ - centre.z) / cellMeters + static_cast<float>(rows - 1) * 0.5f, 0.0f,
                                static_cast<float>(rows - 1));
    const int x0 = std::min(static_cast<int>(fx), columns - 2);
    const int z0 = std::min(static_cast<int>(fz), rows - 2);
    const float tx = fx - static_cast<float>(x0);
    const float tz = fz - static_cast<float>(z0);
    auto at = [&](int x, int z) {
        return heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x)];
    };
    const float a = at(x0, z0) + (at(x0 + 1, z0) - at(x0, z0)) * tx;
    const float b = at(x0, z0 + 1) + (at(x0 + 1, z0 + 1) - at(x0, z0 + 1)) * tx;
    return centre.y + a + (b - a) * tz;
}

glm::vec3 TerrainHeights::normalAt(float worldX, float worldZ) const {
    const float d = cellMeters;
    const float hx = heightAt(worldX + d, worldZ) - heightAt(worldX - d, worldZ);
    const float hz = heightAt(worldX, worldZ + d) - heightAt(worldX, worldZ - d);
    return glm::normalize(glm::vec3(-hx, 2.0f * d, -hz));
}

}  // namespace tq
