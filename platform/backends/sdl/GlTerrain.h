#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/backends/sdl/GlCulling.h"
#include "platform/backends/sdl/GlMeshes.h"

namespace tq {

class Engine;
class TerrainRenderer;

// The terrains on the GPU: each grid cut into square tiles with three levels of detail and
// skirts, culled tile by tile and drawn coarser with distance.
class GlTerrain {
public:
    using Visible = std::vector<std::pair<TerrainRenderer*, GpuMesh*>>;

    // Frees the buffers of terrains that are gone.
    void evictUnused();
    // The live terrains with their buffers, rebuilt where a grid changed.
    Visible collect(const Engine& engine, const GlMeshes& meshes);
    // In the order stored, neighbouring tiles go in one call; nearest first, each hill hides
    // what lies behind it from the depth test before that is shaded.
    enum class Order { Stored, NearFirst };
    // `only`, when given, picks the tiles to draw (those the lamps reach).
    void draw(const GpuMesh& g, const std::array<Plane, 6>& planes, const glm::vec3& eye, RenderStats& stats,
              Order order, const std::function<bool(const GpuMesh::Tile&)>& only = {}) const;

private:
    GpuMesh* gpuTerrain(TerrainRenderer& t, const GlMeshes& meshes);

    std::map<const TerrainRenderer*, std::unique_ptr<GpuMesh>> terrains_;
};

}  // namespace tq
