#include "platform/render/TerrainRenderer.h"

#include <algorithm>
#include <cmath>

namespace tq {

namespace {

float smooth01(float edge0, float edge1, float x) {
    if (edge1 <= edge0) return x >= edge0 ? 1.0f : 0.0f;
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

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

glm::vec4 terrainLayerWeights(const TerrainLayers& layers, float height, const glm::vec3& normal) {
    const float slopeDegrees = glm::degrees(std::acos(std::clamp(normal.y, -1.0f, 1.0f)));
    const float rock = smooth01(layers.rockSlopeDegrees - layers.blendDegrees, layers.rockSlopeDegrees, slopeDegrees);
    const float snow = (1.0f - rock) * smooth01(layers.snowAboveMeters - 1.0f, layers.snowAboveMeters + 1.0f, height);
    const float dirt = (1.0f - rock - snow) *
                       (1.0f - smooth01(layers.dirtBelowMeters - 0.5f, layers.dirtBelowMeters + 0.5f, height));
    const float grass = std::max(0.0f, 1.0f - rock - snow - dirt);
    return {grass, dirt, rock, snow};
}

Mesh buildTerrainMesh(const TerrainHeights& g, const TerrainLayers& layers, const std::vector<float>* dirt) {
    Mesh m;
    if (!g.valid()) return m;
    if (dirt != nullptr && dirt->size() != g.heights.size()) dirt = nullptr;
    m.vertices.reserve(g.heights.size());
    for (int z = 0; z < g.rows; ++z) {
        for (int x = 0; x < g.columns; ++x) {
            MeshVertex v;
            v.position = g.samplePosition(x, z);
            v.normal = g.normalAt(v.position.x, v.position.z);
            v.uv = glm::vec2(v.position.x, v.position.z) / layers.textureMeters;
            v.colour = terrainLayerWeights(layers, v.position.y, v.normal);
            if (dirt != nullptr) {
                const float d = std::clamp((*dirt)[m.vertices.size()], 0.0f, 1.0f);
                v.colour = v.colour * (1.0f - d) + glm::vec4(0.0f, d, 0.0f, 0.0f);
            }
            m.vertices.push_back(v);
        }
    }
    const auto stride = static_cast<std::uint32_t>(g.columns);
    for (int z = 0; z + 1 < g.rows; ++z) {
        for (int x = 0; x + 1 < g.columns; ++x) {
            const auto i = static_cast<std::uint32_t>(z) * stride + static_cast<std::uint32_t>(x);
            // Counter-clockwise seen from above (+y), with z growing away.
            m.indices.insert(m.indices.end(), {i, i + stride, i + 1, i + 1, i + stride, i + stride + 1});
        }
    }
    return m;
}

const Mesh& TerrainRenderer::mesh() {
    if (heights != builtFrom_) {
        mesh_ = heights ? buildTerrainMesh(*heights, layers, dirt.get()) : Mesh{};
        builtFrom_ = heights;
        ++generation_;
    }
    return mesh_;
}

}  // namespace tq
