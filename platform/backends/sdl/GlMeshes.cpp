/*
 * Turns meshes and textures into OpenGL objects on first use, caches them by the address of their
 * source, and groups the scene's mesh renderers into instanced batches. The caches hold weak
 * references, so they never keep a source alive; a lookup compares the reference as well as the
 * address, since a freed address can be used again. init must run first, with a current context,
 * because each vertex array records the shared instance buffer's name when it is described.
 * evictUnused frees what has lost its source.
 */
#include "platform/backends/sdl/GlMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace tq {

void GlMeshes::init() {
    glGenBuffers(1, &instanceVbo_);
    const glm::mat4 identity(1.0f);
    glGenBuffers(1, &identityVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, identityVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof identity, &identity, GL_STATIC_DRAW);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    // A 1x1 image is its own complete mipmap chain, so the texture can be sampled with the default
    // filters, without generating levels.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
}

// A NaN component fails both comparisons, so such a vertex also counts as not packable.
bool packable(const MeshVertex& v) {
    return glm::all(glm::greaterThanEqual(v.colour, glm::vec4(0.0f))) && glm::all(glm::lessThanEqual(v.colour, glm::vec4(1.0f)));
}

GpuVertex packVertex(const MeshVertex& v) {
    GpuVertex p;
    p.position = v.position;
    for (int i = 0; i < 3; ++i) {
        // The clamp keeps the product within 16 bits: 1.0 becomes 32767 and -0.5 becomes -16384,
        // as lround rounds halves away from zero. The fourth component stays 0.
        p.normal[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(std::clamp(v.normal[i], -1.0f, 1.0f) * 32767.0f));
    }
    p.uv = v.uv;
    for (int i = 0; i < 4; ++i) {
        p.colour[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::lround(std::clamp(v.colour[i], 0.0f, 1.0f) * 255.0f));
    }
    return p;
}

namespace {

// Does nothing when the names exist, so uploading again into the same GpuMesh refills its buffers
// instead of leaking them.
void genBuffers(GpuMesh& g) {
    if (g.vao != 0) return;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
}

// Copies the indices into a narrower type and fills the bound index buffer. The caller must make
// sure that every index fits, as the conversion would silently cut off larger values.
template <class Index>
void fillIndices(const std::vector<std::uint32_t>& indices) {
    std::vector<Index> narrow(indices.begin(), indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * sizeof(Index)), narrow.data(), GL_STATIC_DRAW);
}

}  // namespace

// The vertex array and its vertex buffer must both be bound on entry: each glVertexAttribPointer
// call records whichever array buffer is bound at that moment. The locations are 0 position, 1
// normal, 2 uv, 3 colour and 4 to 7 the instance matrix, the same for both layouts.
void GlMeshes::describeVertices(bool packed) const {
    if (packed) {
        const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
        glVertexAttribPointer(1, 3, GL_SHORT, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, colour)));
    } else {
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, colour)));
    }
    for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
    // The instance matrices come from the shared instance buffer, one column per location.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(4 + c);
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<void*>(sizeof(glm::vec4) * c));
        // A divisor of 1 moves on one matrix per instance instead of per vertex.
        glVertexAttribDivisor(4 + c, 1);
    }
    // Unbound so that a later index buffer binding cannot change this vertex array.
    glBindVertexArray(0);
}

void GlMeshes::upload(GpuMesh& g, const Mesh& m) const {
    genBuffers(g);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // One vertex that cannot be packed keeps the whole mesh in the wide layout, as a buffer has a
    // single stride.
    const bool packed = std::all_of(m.vertices.begin(), m.vertices.end(), packable);
    const std::size_t vertexBytes = m.vertices.size() * (packed ? sizeof(GpuVertex) : sizeof(MeshVertex));
    if (packed) {
        std::vector<GpuVertex> vertices(m.vertices.size());
        std::transform(m.vertices.begin(), m.vertices.end(), vertices.begin(), packVertex);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices.data(), GL_STATIC_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), m.vertices.data(), GL_STATIC_DRAW);
    }
    // The index buffer binding is part of the vertex array's state, so this must happen while
    // g.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // With 65,535 vertices the highest index is 65,534, which still fits 16 bits.
    g.indexType = m.vertices.size() <= 0xFFFF ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    const std::size_t indexBytes = m.indices.size() * (g.indexType == GL_UNSIGNED_SHORT ? 2 : 4);
    if (g.indexType == GL_UNSIGNED_SHORT) {
        fillIndices<std::uint16_t>(m.indices);
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), m.indices.data(), GL_STATIC_DRAW);
    }
    uploads_.upload(static_cast<long>(vertexBytes));
    uploads_.upload(static_cast<long>(indexBytes));
    // Comes after both buffers are filled, because it binds another array buffer and unbinds the
    // vertex array.
    describeVertices(packed);
    g.indexCount = static_cast<GLsizei>(m.indices.size());
    const glm::vec3 lo = m.boundsMin(), hi = m.boundsMax();
    g.centre = (lo + hi) * 0.5f;
    // Half the diagonal of the bounding box: a box of 2 x 2 x 1 has a diagonal of 3, so a radius
    // of 1.5.
    g.radius = glm::length(hi - lo) * 0.5f;
}

void GlMeshes::upload(GpuMesh& g, const std::vector<GpuVertex>& vertices, const std::vector<std::uint32_t>& indices) const {
    genBuffers(g);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    uploads_.upload(static_cast<long>(vertices.size() * sizeof(GpuVertex)));
    uploads_.upload(static_cast<long>(indices.size() * sizeof(std::uint32_t)));
    g.indexType = GL_UNSIGNED_INT;
    describeVertices(true);
    g.indexCount = static_cast<GLsizei>(indices.size());
    glm::vec3 lo(0.0f), hi(0.0f);
    // Starting from the first vertex keeps the origin out of the bounds; with no vertices the
    // centre and radius are 0.
    if (!vertices.empty()) lo = hi = vertices.front().position;
    for (const GpuVertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    g.centre = (lo + hi) * 0.5f;
    g.radius = glm::length(hi - lo) * 0.5f;
}

void GlMeshes::release(GpuMesh& g) {
    if (g.vao == 0) return;
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    // Zeroed names make a second release harmless and let a later upload generate new buffers.
    g.vao = g.vbo = g.ibo = 0;
}


// Destroys the GpuMesh objects it drops, so pointers to them from gpuMesh, including those inside
// collected batches, must not be used afterwards.
void GlMeshes::evictUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second->source.expired()) {
            release(*it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.first.expired()) {
            glDeleteTextures(1, &it->second.second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// `mesh` must not be null. The returned pointer stays valid while other meshes are added, since
// the map holds each GpuMesh through a unique_ptr.
GpuMesh* GlMeshes::gpuMesh(const MeshRef& mesh) {
    auto& slot = meshes_[mesh.get()];
    if (slot && slot->source.lock() != mesh) {  // a new mesh at a freed address
        release(*slot);
        slot.reset();
    }
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        slot->source = mesh;
        upload(*slot, *mesh);
    }
    return slot.get();
}

// A first use uploads the image and leaves it bound on the active texture unit; a cached hit binds
// nothing.
GLuint GlMeshes::texture(const TextureRef& t) {
    auto it = textures_.find(t.get());
    if (it != textures_.end() && it->second.first.lock() == t) return it->second.second;
    // The address was taken over by another texture, so the old one's OpenGL object goes before
    // its entry is overwritten below.
    if (it != textures_.end()) glDeleteTextures(1, &it->second.second);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    textures_[t.get()] = {t, id};
    return id;
}

// Needs a current context, as gpuMesh uploads any mesh met for the first time. The batches hold
// plain pointers to meshes and materials and do not keep them alive.
MeshBatches GlMeshes::collectBatches(const Engine& engine) {
    MeshBatches batches;
    for (MeshRenderer* m : engine.liveComponents<MeshRenderer>()) {
        if (!m->mesh || !m->material) continue;
        GpuMesh* g = gpuMesh(m->mesh);
        MeshBatch& b = batches[{g, m->material.get()}];
        b.mesh = g;
        b.material = m->material.get();
        // One renderer that casts shadows makes the whole batch cast them.
        b.castShadows = b.castShadows || m->castShadows;
        const glm::mat4 world = m->node().localToWorld();
        if (!m->instances) {
            b.models.push_back(world);
            continue;
        }
        // Instance matrices are relative to the renderer's node, so the node's world matrix is
        // applied last. An empty list adds no models but still leaves a batch.
        for (const glm::mat4& local : *m->instances) b.models.push_back(world * local);
    }
    return batches;
}

}  // namespace tq
