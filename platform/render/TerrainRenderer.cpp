/*
 * Turns a height grid into vertices whose colour holds the blend weights of four ground layers.
 * Slope and height set the weights, then painted dirt is laid over them. The renderer compares
 * meshGeneration() values to learn when to rebuild.
 */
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

glm::vec4 terrainLayerWeights(const TerrainLayers& layers, float height, const glm::vec3& normal) {
    // For a unit normal, y is the cosine of the slope; the clamp keeps rounding past 1 from making
    // acos return NaN.
    const float slopeDegrees = glm::degrees(std::acos(std::clamp(normal.y, -1.0f, 1.0f)));
    const float rock = smooth01(layers.rockSlopeDegrees - layers.blendDegrees, layers.rockSlopeDegrees, slopeDegrees);
    // Each layer takes its share of what the earlier ones left, so the four sum to 1: rock 0.5
    // under full snow gives snow 0.5 and no dirt or grass.
    const float snow = (1.0f - rock) * smooth01(layers.snowAboveMeters - 1.0f, layers.snowAboveMeters + 1.0f, height);
    const float dirt = (1.0f - rock - snow) *
                       (1.0f - smooth01(layers.dirtBelowMeters - 0.5f, layers.dirtBelowMeters + 0.5f, height));
    const float grass = std::max(0.0f, 1.0f - rock - snow - dirt);
    return {grass, dirt, rock, snow};
}

MeshVertex terrainVertex(const TerrainHeights& g, const TerrainLayers& layers, const std::vector<float>* dirt, int x,
                         int z) {
    MeshVertex v;
    v.position = g.samplePosition(x, z);
    v.normal = g.normalAt(v.position.x, v.position.z);
    v.uv = glm::vec2(v.position.x, v.position.z) / layers.textureMeters;
    v.colour = terrainLayerWeights(layers, v.position.y, v.normal);
    if (dirt != nullptr && dirt->size() == g.heights.size()) {
        const float d = std::clamp((*dirt)[static_cast<std::size_t>(z) * static_cast<std::size_t>(g.columns) + static_cast<std::size_t>(x)], 0.0f, 1.0f);
        // Scaling all four weights by 1 - d and adding d to dirt keeps their sum at 1.
        v.colour = v.colour * (1.0f - d) + glm::vec4(0.0f, d, 0.0f, 0.0f);
    }
    return v;
}

Mesh buildTerrainMesh(const TerrainHeights& g, const TerrainLayers& layers, const std::vector<float>* dirt) {
    Mesh m;
    if (!g.valid()) return m;
    m.vertices.reserve(g.heights.size());
    for (int z = 0; z < g.rows; ++z) {
        for (int x = 0; x < g.columns; ++x) m.vertices.push_back(terrainVertex(g, layers, dirt, x, z));
    }
    const auto stride = static_cast<std::uint32_t>(g.columns);
    for (int z = 0; z + 1 < g.rows; ++z) {
        for (int x = 0; x + 1 < g.columns; ++x) {
            // With 3 columns, the cell at (0, 0) gives triangles 0, 3, 1 and 1, 3, 4.
            const auto i = static_cast<std::uint32_t>(z) * stride + static_cast<std::uint32_t>(x);
            // Counter-clockwise seen from above (+y), with z growing away.
            m.indices.insert(m.indices.end(), {i, i + stride, i + 1, i + 1, i + stride, i + stride + 1});
        }
    }
    return m;
}

// Compares pointers, not contents, so heights edited in place go unnoticed until markChanged()
// clears builtFrom_. Holding a reference to the old grid also keeps a new one from reusing its
// address and looking unchanged.
unsigned TerrainRenderer::meshGeneration() {
    if (heights != builtFrom_) {
        builtFrom_ = heights;
        ++generation_;
    }
    return generation_;
}

}  // namespace tq
