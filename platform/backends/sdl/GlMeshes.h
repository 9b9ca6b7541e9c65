#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/backends/sdl/GlProgram.h"
#include "platform/core/Handle.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace tq {

class Engine;
class TerrainRenderer;
struct Material;

// A vertex as the GPU keeps it, two thirds of a MeshVertex: the driver holds a copy of every
// buffer in main memory, so the size counts twice on a machine without a GPU.
struct GpuVertex {
    glm::vec3 position{0.0f};
    std::array<std::int16_t, 4> normal{};  // signed normalised; w unused
    glm::vec2 uv{0.0f};
    std::array<std::uint8_t, 4> colour{};  // normalised
};
// False when a colour lies outside 0..1, which the packed colour cannot hold.
bool packable(const MeshVertex& v);
GpuVertex packVertex(const MeshVertex& v);

// A mesh's vertex and index buffers on the GPU, with its bounds for culling.
struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    Handle<TerrainRenderer> terrain;  // terrain only: whose grid it is
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLenum indexType = GL_UNSIGNED_INT;  // 16-bit for meshes of fewer than 65,536 vertices
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    unsigned generation = 0;
    // Terrain only: square tiles of the grid, culled one by one, each with index ranges at three
    // levels of detail (every sample, every second, every fourth).
    // A tile's indices run row by row of cells, `across` a row at each level, then its skirts.
    struct Tile {
        std::array<GLsizei, 3> firstIndex{};
        std::array<GLsizei, 3> indexCount{};
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
        float lowest = 0.0f;       // its lowest ground
        int cellX = 0, cellZ = 0;  // the grid sample at its corner
        std::array<int, 3> across{}, rows{};
    };
    std::vector<Tile> tiles;
    float cellMeters = 1.0f;
    glm::vec2 gridOrigin{0.0f};  // where the grid's first sample stands, in x and z
};

// Renderers sharing a mesh and a material, drawn in one instanced call.
struct MeshBatch {
    GpuMesh* mesh = nullptr;
    const Material* material = nullptr;
    bool castShadows = false;
    std::vector<glm::mat4> models;
};
using MeshBatches = std::map<std::pair<const void*, const void*>, MeshBatch>;

// The meshes and textures on the GPU, uploaded once and freed when their source is gone, and the
// instanced draws of the scene's mesh renderers.
class GlMeshes {
public:
    void init();
    // Buffers for `mesh`, filling `g` (made if it has none); instance matrices come from the
    // shared instance buffer.
    void upload(GpuMesh& g, const Mesh& mesh) const;
    // The same for vertices already packed, with 32-bit indices; bounds from the vertices.
    void upload(GpuMesh& g, const std::vector<GpuVertex>& vertices, const std::vector<std::uint32_t>& indices) const;
    static void release(GpuMesh& g);
    // Frees what belongs to meshes and textures that are gone (an unloaded scene's).
    void evictUnused();
    GpuMesh* gpuMesh(const MeshRef& mesh);
    GLuint texture(const TextureRef& t);
    GLuint whiteTexture() const { return whiteTexture_; }
    GLuint instanceBuffer() const { return instanceVbo_; }
    // One identity matrix, for meshes drawn in place (the terrain).
    GLuint identityInstanceBuffer() const { return identityVbo_; }
    // The mesh uploads made since the last call (new or changed meshes), for the frame figures.
    DriverWork takeUploads() const { return std::exchange(uploads_, DriverWork{}); }

    // The live mesh renderers grouped by mesh and material.
    MeshBatches collectBatches(const Engine& engine);

private:
    // Buffers bound and filled by the caller; sets the attributes for `packed` or MeshVertex.
    void describeVertices(bool packed) const;
    GLuint instanceVbo_ = 0;
    GLuint identityVbo_ = 0;
    mutable DriverWork uploads_;
    GLuint whiteTexture_ = 0;
    std::map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::map<const Texture*, std::pair<std::weak_ptr<const Texture>, GLuint>> textures_;
};

}  // namespace tq
