#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/RegisteredComponent.h"
#include "platform/core/TerrainHeights.h"
#include "platform/render/Mesh.h"

namespace tq {

// Surface layers and the rules that blend them: rock on steep ground, snow above the snow line,
// dirt on the low flats and in between, grass elsewhere.
struct TerrainLayers {
    glm::vec3 grassColour{0.33f, 0.47f, 0.20f};
    glm::vec3 dirtColour{0.47f, 0.37f, 0.26f};
    glm::vec3 rockColour{0.45f, 0.43f, 0.41f};
    glm::vec3 snowColour{0.93f, 0.95f, 0.98f};
    float rockSlopeDegrees = 32.0f;   // fully rock from here
    float blendDegrees = 8.0f;        // slope band over which grass turns to rock
    float dirtBelowMeters = -1.0f;    // world height below which the ground is dirt
    float snowAboveMeters = 1.0e6f;   // world height above which it is snow (none by default)
    float textureMeters = 4.0f;       // size of one repeat of the surface detail
};

// Weights of the four layers (grass, dirt, rock, snow), summing to 1, for a point of the given
// height (world y) and surface normal.
glm::vec4 terrainLayerWeights(const TerrainLayers& layers, float heightMeters, const glm::vec3& normal);

// Draws a height grid as lit, textured ground. The mesh carries the layer weights per vertex in
// its colour (grass, dirt, rock, snow), which the renderer blends.
class TerrainRenderer : public RegisteredComponent<TerrainRenderer> {
public:
    TerrainHeightsRef heights;
    TerrainLayers layers;
    // Optional, one value (0..1) per height sample: dirt laid over what the rules give, for
    // tracks and roads worn into the ground. Read when the mesh is built.
    std::shared_ptr<const std::vector<float>> dirt;
    bool castShadows = true;

    // Bumped whenever `heights` was replaced or markChanged() called, so a renderer knows to
    // build its buffers again (from terrainVertex()). No mesh is kept here: the renderer's
    // buffers are the only copy of the ground's vertices.
    unsigned meshGeneration();
    // Call after changing the heights in place or the layers.
    void markChanged() { builtFrom_.reset(); }

private:
    std::shared_ptr<const TerrainHeights> builtFrom_;
    unsigned generation_ = 0;
};

// The grid's vertex at sample (x, z), in world coordinates, with the layer weights in its colour;
// `dirt`, when given, holds one value per sample.
MeshVertex terrainVertex(const TerrainHeights& heights, const TerrainLayers& layers, const std::vector<float>* dirt,
                         int x, int z);
// The whole grid as a mesh, for tools and tests.
Mesh buildTerrainMesh(const TerrainHeights& heights, const TerrainLayers& layers,
                      const std::vector<float>* dirt = nullptr);

}  // namespace tq
