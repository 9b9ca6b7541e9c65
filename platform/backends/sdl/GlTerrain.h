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
    // Parts of the ground seen from above (x and z in metres), and which side of them to draw:
    // `Inside` takes the cells of each tile that overlap any of them, at the tile's level of
    // detail; `Outside` the rest of each tile, with its skirts. The two draw every tile once
    // between them.
    struct Area {
        glm::vec2 min, max;
    };
    enum class Part { All, Inside, Outside };
    // Two such cuts at once (the lamps' reach and the shadows', say): the cells on the chosen
    // side of both. Their four combinations draw every tile once between them.
    struct Cut {
        Part part = Part::All;
        std::vector<Area> areas;
        Part alsoPart = Part::All;
        std::vector<Area> alsoAreas;
    };
    // `only`, when given, picks the tiles to draw; `cut` what to draw of each.
    void draw(const GpuMesh& g, const std::array<Plane, 6>& planes, const glm::vec3& eye, RenderStats& stats,
              Order order, const std::function<bool(const GpuMesh::Tile&)>& only = {},
              const std::function<Cut(const GpuMesh::Tile&)>& cut = {}) const;

private:
    GpuMesh* gpuTerrain(TerrainRenderer& t, const GlMeshes& meshes);

    std::map<const TerrainRenderer*, std::unique_ptr<GpuMesh>> terrains_;
};

// Adds the index ranges (first, count) that draw the part `cut` names of `tile` at `level` to
// `ranges`.
void addTerrainRanges(const GpuMesh& g, const GpuMesh::Tile& tile, std::size_t level, const GlTerrain::Cut& cut,
                      std::vector<std::pair<GLsizei, GLsizei>>& ranges);

}  // namespace tq
