#pragma once

#include <epoxy/gl.h>

#include <array>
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

// A mesh's vertex and index buffers on the GPU, with its bounds for culling.
struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    Handle<TerrainRenderer> terrain;  // terrain only: whose grid it is
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    unsigned generation = 0;
    // Terrain only: square tiles of the grid, culled one by one, each with index ranges at three
    // levels of detail (every sample, every second, every fourth).
    struct Tile {
        std::array<GLsizei, 3> firstIndex{};
        std::array<GLsizei, 3> indexCount{};
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
    };
    std::vector<Tile> tiles;
    float cellMeters = 1.0f;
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
    GLuint instanceVbo_ = 0;
    GLuint identityVbo_ = 0;
    mutable DriverWork uploads_;
    GLuint whiteTexture_ = 0;
    std::map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::map<const Texture*, std::pair<std::weak_ptr<const Texture>, GLuint>> textures_;
};

}  // namespace tq
