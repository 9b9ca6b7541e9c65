#include "platform/backends/sdl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/backends/sdl/GlShaders.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Sky.h"
#include "platform/render/TerrainRenderer.h"

namespace tq {

namespace {

constexpr int kMaxLights = 8;
constexpr std::size_t kMaxParticlesPerEmitter = 400;
// The sun's shadow covers this far around the spot the camera looks at.
constexpr float kShadowRadiusMeters = 45.0f;

GLuint compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error += log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (vs == 0 || fs == 0) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error += log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// A program with its uniform locations looked up once.
struct Program {
    GLuint id = 0;
    mutable std::unordered_map<std::string, GLint> locations;
    GLint at(const char* name) const {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        return locations[name] = glGetUniformLocation(id, name);
    }
    void set(const char* n, int v) const { glUniform1i(at(n), v); }
    void set(const char* n, float v) const { glUniform1f(at(n), v); }
    void set(const char* n, const glm::vec2& v) const { glUniform2fv(at(n), 1, glm::value_ptr(v)); }
    void set(const char* n, const glm::vec3& v) const { glUniform3fv(at(n), 1, glm::value_ptr(v)); }
    void set(const char* n, const glm::vec4& v) const { glUniform4fv(at(n), 1, glm::value_ptr(v)); }
    void set(const char* n, const glm::mat4& m) const { glUniformMatrix4fv(at(n), 1, GL_FALSE, glm::value_ptr(m)); }
};

struct Plane {
    glm::vec3 n;
    float d;
};

std::array<Plane, 6> frustumPlanes(const glm::mat4& m) {
    std::array<Plane, 6> planes{};
    const glm::vec4 rows[4] = {glm::row(m, 0), glm::row(m, 1), glm::row(m, 2), glm::row(m, 3)};
    const glm::vec4 eq[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                             rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(glm::vec3(eq[i]));
        planes[static_cast<std::size_t>(i)] = {glm::vec3(eq[i]) / len, eq[i].w / len};
    }
    return planes;
}

bool sphereVisible(const std::array<Plane, 6>& planes, const glm::vec3& c, float r) {
    for (const Plane& p : planes) {
        if (glm::dot(p.n, c) + p.d < -r) return false;
    }
    return true;
}

// Tiling value noise of four sizes, one a channel (8, 16, 32 and 64 cells across).
std::vector<std::uint8_t> tilingNoise(int size) {
    auto lattice = [](int x, int y, int period, std::uint32_t seed) {
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^ seed;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return static_cast<float>(h & 0xFFFF) / 65535.0f;
    };
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const int periods[4] = {8, 16, 32, 64};
    for (int c = 0; c < 4; ++c) {
        const int period = periods[c];
        const float cell = static_cast<float>(size) / static_cast<float>(period);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float fx = static_cast<float>(x) / cell, fy = static_cast<float>(y) / cell;
                const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
                float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
                tx = tx * tx * (3 - 2 * tx);
                ty = ty * ty * (3 - 2 * ty);
                const auto seed = static_cast<std::uint32_t>(c * 7919 + 1);
                const float a = lattice(ix, iy, period, seed) + (lattice(ix + 1, iy, period, seed) - lattice(ix, iy, period, seed)) * tx;
                const float b = lattice(ix, iy + 1, period, seed) +
                                (lattice(ix + 1, iy + 1, period, seed) - lattice(ix, iy + 1, period, seed)) * tx;
                pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4 +
                       static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::lround((a + (b - a) * ty) * 255.0f));
            }
        }
    }
    return pixels;
}

}  // namespace

struct GlRenderer::Impl {
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        Handle<TerrainRenderer> terrain;  // terrain only: whose grid it is
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
        unsigned generation = 0;
        // Terrain only: square tiles of the grid, culled one by one, each with index ranges at
        // three levels of detail (every sample, every second, every fourth).
        struct Tile {
            std::array<GLsizei, 3> firstIndex{};
            std::array<GLsizei, 3> indexCount{};
            glm::vec3 centre{0.0f};
            float radius = 0.0f;
        };
        std::vector<Tile> tiles;
        float cellMeters = 1.0f;
    };
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float ageSeconds;
    };
    struct EmitterState {
        Handle<ParticleEmitter> emitter;
        std::vector<Particle> particles;
        float owed = 0.0f;  // particles due but not yet emitted
        std::uint32_t seed = 1;
    };
    struct Batch {
        GpuMesh* mesh;
        const Material* material;
        bool castShadows;
        std::vector<glm::mat4> models;
    };

    // ground: the scene program built for terrain. Each comes in two builds, without and with
    // the lamps' loop: software drivers pay for the loop's setup on every pixel even when no
    // lamp is on, so the lamp build is used only while some lamp is.
    std::array<Program, 2> scene, ground;
    Program shadow, sky, particles;
    GLuint instanceVbo = 0;
    GLuint emptyVao = 0;
    GLuint particleVao = 0, particleVbo = 0;
    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;
    GLuint msaaFbo = 0, msaaColour = 0, msaaDepth = 0;
    int msaaWidth = 0, msaaHeight = 0, msaaSamples = 0;
    GLuint whiteTexture = 0;
    GLuint noiseTexture = 0;
    std::map<const Mesh*, std::unique_ptr<GpuMesh>> meshes;
    std::map<const TerrainRenderer*, std::unique_ptr<GpuMesh>> terrains;
    std::map<const Texture*, std::pair<std::weak_ptr<const Texture>, GLuint>> textures;
    std::map<const ParticleEmitter*, EmitterState> emitters;
    RenderStats* stats = nullptr;

    void upload(GpuMesh& g, const Mesh& m) {
        if (g.vao == 0) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                     m.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, colour)));
        // The instance matrices come from the shared instance buffer, one column per location.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(4 + c);
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<void*>(sizeof(glm::vec4) * c));
            glVertexAttribDivisor(4 + c, 1);
        }
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(m.indices.size());
        const glm::vec3 lo = m.boundsMin(), hi = m.boundsMax();
        g.centre = (lo + hi) * 0.5f;
        g.radius = glm::length(hi - lo) * 0.5f;
    }

    static void release(GpuMesh& g) {
        if (g.vao == 0) return;
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        g.vao = g.vbo = g.ibo = 0;
    }

    // Frees what belongs to meshes, terrains and textures that are gone (an unloaded scene's).
    void evictUnused() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second->source.expired()) {
                release(*it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = terrains.begin(); it != terrains.end();) {
            if (!it->second->terrain) {
                release(*it->second);
                it = terrains.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.first.expired()) {
                glDeleteTextures(1, &it->second.second);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    GpuMesh* gpuMesh(const MeshRef& mesh) {
        auto& slot = meshes[mesh.get()];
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

    GpuMesh* gpuTerrain(TerrainRenderer& t) {
        const Mesh& m = t.mesh();
        auto& slot = terrains[&t];
        if (slot && slot->terrain.get() != &t) {
            // A new renderer where a destroyed one was.
            release(*slot);
            slot.reset();
        }
        if (!slot) {
            slot = std::make_unique<GpuMesh>();
            slot->terrain = &t;
        }
        if (slot->generation != t.meshGeneration()) {
            // The grid's triangles regrouped tile by tile, so each tile is one range to draw; each
            // level of detail keeps its tiles in order, so neighbours of one level join up.
            constexpr int kTileCells = 32;
            const int columns = t.heights->columns, rows = t.heights->rows;
            Mesh tiled;
            tiled.vertices = m.vertices;
            slot->tiles.clear();
            slot->cellMeters = t.heights->cellMeters;
            for (int tz = 0; tz + 1 < rows; tz += kTileCells) {
                for (int tx = 0; tx + 1 < columns; tx += kTileCells) {
                    GpuMesh::Tile tile;
                    glm::vec3 lo(1e30f), hi(-1e30f);
                    for (int z = tz; z <= std::min(tz + kTileCells, rows - 1); ++z) {
                        for (int x = tx; x <= std::min(tx + kTileCells, columns - 1); ++x) {
                            lo = glm::min(lo, m.vertices[static_cast<std::size_t>(z * columns + x)].position);
                            hi = glm::max(hi, m.vertices[static_cast<std::size_t>(z * columns + x)].position);
                        }
                    }
                    tile.centre = (lo + hi) * 0.5f;
                    tile.radius = glm::length(hi - lo) * 0.5f + 1.0f;
                    slot->tiles.push_back(tile);
                }
            }
            for (std::size_t level = 0; level < 3; ++level) {
                const int step = 1 << level;
                std::size_t n = 0;
                for (int tz = 0; tz + 1 < rows; tz += kTileCells) {
                    for (int tx = 0; tx + 1 < columns; tx += kTileCells, ++n) {
                        GpuMesh::Tile& tile = slot->tiles[n];
                        tile.firstIndex[level] = static_cast<GLsizei>(tiled.indices.size());
                        const int zEnd = std::min(tz + kTileCells, rows - 1);
                        const int xEnd = std::min(tx + kTileCells, columns - 1);
                        for (int z = tz; z < zEnd; z += step) {
                            const int z1 = std::min(z + step, zEnd);
                            for (int x = tx; x < xEnd; x += step) {
                                const int x1 = std::min(x + step, xEnd);
                                const auto a = static_cast<std::uint32_t>(z * columns + x);
                                const auto b = static_cast<std::uint32_t>(z1 * columns + x);
                                const auto c = static_cast<std::uint32_t>(z * columns + x1);
                                const auto d = static_cast<std::uint32_t>(z1 * columns + x1);
                                tiled.indices.insert(tiled.indices.end(), {a, b, c, c, b, d});
                            }
                        }
                        // A skirt hangs down from the tile's edges, so where a neighbour of another
                        // level meets it with more or fewer samples no gap shows the sky. It is as deep
                        // as the ground varies near it: on flat ground hardly at all.
                        auto heightAt = [&](int x, int z) {
                            return m.vertices[static_cast<std::size_t>(z * columns + x)].position.y;
                        };
                        auto skirt = [&](int x0, int z0, int x1, int z1) {
                            float lo = 1e30f, hi = -1e30f;
                            const int dx = x1 > x0 ? 1 : 0, dz = z1 > z0 ? 1 : 0;
                            for (int k = -4; k <= std::max(x1 - x0, z1 - z0) + 4; ++k) {
                                const int x = std::clamp(x0 + dx * k, 0, columns - 1);
                                const int z = std::clamp(z0 + dz * k, 0, rows - 1);
                                lo = std::min(lo, heightAt(x, z));
                                hi = std::max(hi, heightAt(x, z));
                            }
                            const float drop = hi - lo + 0.05f;
                            const auto a = static_cast<std::uint32_t>(z0 * columns + x0);
                            const auto b = static_cast<std::uint32_t>(z1 * columns + x1);
                            const auto base = static_cast<std::uint32_t>(tiled.vertices.size());
                            MeshVertex lowA = tiled.vertices[a], lowB = tiled.vertices[b];
                            lowA.position.y -= drop;
                            lowB.position.y -= drop;
                            tiled.vertices.push_back(lowA);
                            tiled.vertices.push_back(lowB);
                            // Both windings: seen from either side, with back faces culled as elsewhere.
                            tiled.indices.insert(tiled.indices.end(), {a, b, base + 1, a, base + 1, base,
                                                                       a, base + 1, b, a, base, base + 1});
                        };
                        for (int x = tx; x < xEnd; x += step) {
                            skirt(x, tz, std::min(x + step, xEnd), tz);
                            skirt(x, zEnd, std::min(x + step, xEnd), zEnd);
                        }
                        for (int z = tz; z < zEnd; z += step) {
                            skirt(tx, z, tx, std::min(z + step, zEnd));
                            skirt(xEnd, z, xEnd, std::min(z + step, zEnd));
                        }
                        tile.indexCount[level] = static_cast<GLsizei>(tiled.indices.size()) - tile.firstIndex[level];
                    }
                }
            }
            upload(*slot, tiled);
            slot->generation = t.meshGeneration();
        }
        return slot.get();
    }

    // Far tiles use coarser levels, by distance in cells and in metres (fog hides the rest).
    // Every triangle costs software drivers time on the one thread that feeds the others, so
    // the full grid is kept only near the camera, where a coarser one would show.
    static int levelOf(const GpuMesh& g, const GpuMesh::Tile& tile, const glm::vec3& eye) {
        const float metres = std::max(glm::distance(eye, tile.centre) - tile.radius, 0.0f);
        const float cells = metres / g.cellMeters;
        if (cells < 40.0f && metres < 130.0f) return 0;
        return cells < 100.0f && metres < 270.0f ? 1 : 2;
    }

    void drawTerrain(const GpuMesh& g, const std::array<Plane, 6>& planes, const glm::vec3& eye) {
        const glm::mat4 identity(1.0f);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof identity, &identity, GL_STREAM_DRAW);
        glBindVertexArray(g.vao);
        // Neighbouring visible tiles of one level are contiguous ranges: each run is one call.
        std::size_t i = 0;
        while (i < g.tiles.size()) {
            if (!sphereVisible(planes, g.tiles[i].centre, g.tiles[i].radius)) {
                ++i;
                continue;
            }
            const auto level = static_cast<std::size_t>(levelOf(g, g.tiles[i], eye));
            const GLsizei first = g.tiles[i].firstIndex[level];
            GLsizei count = 0;
            while (i < g.tiles.size() && sphereVisible(planes, g.tiles[i].centre, g.tiles[i].radius) &&
                   static_cast<std::size_t>(levelOf(g, g.tiles[i], eye)) == level) {
                count += g.tiles[i].indexCount[level];
                ++i;
            }
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)), 1);
            ++stats->drawCalls;
            stats->triangles += count / 3;
        }
    }

    GLuint texture(const TextureRef& t) {
        auto it = textures.find(t.get());
        if (it != textures.end() && it->second.first.lock() == t) return it->second.second;
        if (it != textures.end()) glDeleteTextures(1, &it->second.second);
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
        textures[t.get()] = {t, id};
        return id;
    }

    void drawInstanced(const GpuMesh& g, const std::vector<glm::mat4>& models) {
        if (models.empty() || g.indexCount == 0) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size() * sizeof(glm::mat4)), models.data(),
                     GL_STREAM_DRAW);
        glBindVertexArray(g.vao);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(models.size()));
        ++stats->drawCalls;
        stats->triangles += static_cast<long>(g.indexCount / 3) * static_cast<long>(models.size());
        stats->instances += static_cast<int>(models.size());
    }

    void ensureShadowMap(int size) {
        if (size == shadowSize) return;
        if (shadowTexture != 0) glDeleteTextures(1, &shadowTexture);
        if (shadowFbo != 0) glDeleteFramebuffers(1, &shadowFbo);
        shadowTexture = shadowFbo = 0;
        shadowSize = size;
        if (size <= 0) return;
        glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void ensureMsaa(int width, int height, int samples) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = std::min(samples, static_cast<int>(maxSamples));
        if (samples <= 1) samples = 0;
        if (width == msaaWidth && height == msaaHeight && samples == msaaSamples) return;
        if (msaaFbo != 0) {
            glDeleteFramebuffers(1, &msaaFbo);
            glDeleteRenderbuffers(1, &msaaColour);
            glDeleteRenderbuffers(1, &msaaDepth);
        }
        msaaFbo = msaaColour = msaaDepth = 0;
        msaaWidth = width;
        msaaHeight = height;
        msaaSamples = samples;
        if (samples == 0) return;
        glGenRenderbuffers(1, &msaaColour);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glGenRenderbuffers(1, &msaaDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glGenFramebuffers(1, &msaaFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            ensureMsaa(width, height, 0);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    static float random01(std::uint32_t& s) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
    }

    void simulateParticles(Engine& engine, float dt) {
        for (auto it = emitters.begin(); it != emitters.end();) {
            if (!it->second.emitter) {
                it = emitters.erase(it);
            } else {
                ++it;
            }
        }
        for (ParticleEmitter* e : engine.findObjectsOfType<ParticleEmitter>()) {
            auto [it, added] = emitters.try_emplace(e);
            EmitterState& st = it->second;
            if (added) {
                st.emitter = e;
                st.seed = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(e) & 0xFFFFFFFF) | 1u;
            }
            const float life = std::max(e->lifetimeSeconds, 0.05f);
            for (Particle& p : st.particles) {
                p.ageSeconds += dt;
                p.position += p.velocity * dt;
                p.velocity *= std::exp(-1.5f * dt);   // air drag
                p.velocity += e->accelerationMps2 * dt;
            }
            st.particles.erase(std::remove_if(st.particles.begin(), st.particles.end(),
                                              [life](const Particle& p) { return p.ageSeconds >= life; }),
                               st.particles.end());
            if (!e->isPlaying() || !e->isActiveAndEnabled()) {
                st.owed = 0.0f;
                continue;
            }
            st.owed += e->particlesPerSecond * dt;
            const glm::vec3 origin = e->node().position();
            while (st.owed >= 1.0f && st.particles.size() < kMaxParticlesPerEmitter) {
                st.owed -= 1.0f;
                const float a = random01(st.seed) * 6.2831853f;
                const float up = 0.3f + 0.7f * random01(st.seed);
                glm::vec3 v(std::cos(a), up, std::sin(a));
                // Spread over a disc when asked; a small emitter keeps its exact ring.
                const float spread = e->spawnRadiusMeters > 0.1f ? e->spawnRadiusMeters * std::sqrt(random01(st.seed))
                                                                 : e->spawnRadiusMeters;
                st.particles.push_back({origin + glm::vec3(std::cos(a), 0, std::sin(a)) * spread,
                                        glm::normalize(v) * e->startSpeedMps * (0.5f + random01(st.seed)), 0.0f});
            }
            st.owed = std::min(st.owed, 1.0f);
        }
    }

    void drawParticles(const glm::mat4& viewProjection, const Camera& camera) {
        struct Instance {
            glm::vec4 centreSize;
            glm::vec4 colour;
        };
        std::vector<Instance> all;
        for (auto& [key, st] : emitters) {
            const ParticleEmitter* e = st.emitter.get();
            if (e == nullptr || !e->isActiveAndEnabled()) continue;
            const float life = std::max(e->lifetimeSeconds, 0.05f);
            for (const Particle& p : st.particles) {
                const float t = p.ageSeconds / life;
                const float size = e->startSizeMeters + (e->endSizeMeters - e->startSizeMeters) * t;
                glm::vec4 c = e->colour;
                c.a *= (1.0f - t) * std::min(1.0f, t * 8.0f);
                all.push_back({glm::vec4(p.position, size), c});
            }
        }
        stats->particles = static_cast<int>(all.size());
        if (all.empty()) return;
        const glm::vec3 eye = camera.node().position();
        std::sort(all.begin(), all.end(), [&eye](const Instance& a, const Instance& b) {
            return glm::distance(glm::vec3(a.centreSize), eye) > glm::distance(glm::vec3(b.centreSize), eye);
        });
        glUseProgram(particles.id);
        particles.set("uViewProjection", viewProjection);
        particles.set("uCameraRight", camera.node().right());
        particles.set("uCameraUp", camera.node().up());
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Instance)), all.data(), GL_STREAM_DRAW);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(all.size()));
        ++stats->drawCalls;
        stats->triangles += static_cast<long>(all.size()) * 2;
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) { impl_->stats = &stats_; }

GlRenderer::~GlRenderer() {
    // The context may already be gone at exit; GL objects go with it.
}

bool GlRenderer::init(std::string& error) {
    Impl& r = *impl_;
    // The terrain's variant of the scene program: a separate program rather than a branch, as
    // software drivers pay for both sides of a branch.
    auto withDefines = [](const char* source, const char* defines) {
        std::string s = source;
        s.insert(s.find('\n') + 1, defines);
        return s;
    };
    for (std::size_t lamps = 0; lamps < 2; ++lamps) {
        const std::string sceneDefines = lamps != 0 ? "#define LAMPS\n" : "";
        const std::string groundDefines = "#define TERRAIN\n" + sceneDefines;
        r.scene[lamps].id = link(withDefines(shaders::kSceneVertex, sceneDefines.c_str()).c_str(),
                                 withDefines(shaders::kSceneFragment, sceneDefines.c_str()).c_str(), error);
        r.ground[lamps].id = link(withDefines(shaders::kSceneVertex, groundDefines.c_str()).c_str(),
                                  withDefines(shaders::kSceneFragment, groundDefines.c_str()).c_str(), error);
        if (r.scene[lamps].id == 0 || r.ground[lamps].id == 0) return false;
    }
    r.shadow.id = link(shaders::kShadowVertex, shaders::kShadowFragment, error);
    r.sky.id = link(shaders::kSkyVertex, shaders::kSkyFragment, error);
    r.particles.id = link(shaders::kParticleVertex, shaders::kParticleFragment, error);
    if (r.shadow.id == 0 || r.sky.id == 0 || r.particles.id == 0) return false;
    glGenBuffers(1, &r.instanceVbo);
    glGenVertexArrays(1, &r.emptyVao);
    glGenVertexArrays(1, &r.particleVao);
    glGenBuffers(1, &r.particleVbo);
    glBindVertexArray(r.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, r.particleVbo);
    for (GLuint i = 0; i < 2; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec4), reinterpret_cast<void*>(sizeof(glm::vec4) * i));
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &r.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, r.whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    constexpr int kNoiseSize = 256;
    const std::vector<std::uint8_t> noise = tilingNoise(kNoiseSize);
    glGenTextures(1, &r.noiseTexture);
    glBindTexture(GL_TEXTURE_2D, r.noiseTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kNoiseSize, kNoiseSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, noise.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Bilinear within the nearest mip level: half the reads of trilinear, and noise hides the seams.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return glGetError() == GL_NO_ERROR;
}

void GlRenderer::render(Engine& engine, int width, int height) {
    Impl& r = *impl_;
    stats_ = {};
    const QualityPreset& quality = QualitySettings::current();
    r.evictUnused();
    r.simulateParticles(engine, engine.time().deltaSeconds);

    // The scene's sun, sky and fog.
    const Light* sun = nullptr;
    std::vector<const Light*> lamps;
    for (const Light* l : engine.findObjectsOfType<Light>()) {
        if (!l->isOn()) continue;
        if (l->type == LightType::Directional) {
            if (sun == nullptr) sun = l;
        } else {
            lamps.push_back(l);
        }
    }
    const Sky* skyComponent = engine.findObjectOfType<Sky>();
    const SkyMaterial skyLook = skyComponent != nullptr && skyComponent->material ? *skyComponent->material : SkyMaterial{};
    const Fog* fogComponent = engine.findObjectOfType<Fog>();
    const bool fogOn = fogComponent != nullptr && fogComponent->isActiveAndEnabled();
    const glm::vec3 sunDirection = sun != nullptr ? -sun->node().forward() : glm::normalize(glm::vec3(0.3f, 0.8f, 0.2f));
    const glm::vec3 sunColour = sun != nullptr ? sun->colour * sun->intensity : glm::vec3(0.0f);

    // Batches: renderers sharing a mesh and a material draw together.
    std::map<std::pair<const void*, const void*>, Impl::Batch> batches;
    for (MeshRenderer* m : engine.findObjectsOfType<MeshRenderer>()) {
        if (!m->isActiveAndEnabled() || !m->mesh || !m->material) continue;
        Impl::GpuMesh* g = r.gpuMesh(m->mesh);
        auto& b = batches[{g, m->material.get()}];
        b.mesh = g;
        b.material = m->material.get();
        b.castShadows = b.castShadows || m->castShadows;
        b.models.push_back(m->node().localToWorld());
    }
    std::vector<std::pair<TerrainRenderer*, Impl::GpuMesh*>> terrains;
    for (TerrainRenderer* t : engine.findObjectsOfType<TerrainRenderer>()) {
        if (t->isActiveAndEnabled() && t->heights) terrains.emplace_back(t, r.gpuTerrain(*t));
    }

    r.ensureMsaa(width, height, quality.antiAliasingSamples);
    const bool castShadows = sun != nullptr && sun->castShadows && quality.shadowMapSize > 0;
    r.ensureShadowMap(castShadows ? quality.shadowMapSize : 0);

    glBindFramebuffer(GL_FRAMEBUFFER, r.msaaFbo);
    glViewport(0, 0, width, height);
    glClearColor(skyLook.horizonColour.r, skyLook.horizonColour.g, skyLook.horizonColour.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    for (Camera* camera : Camera::drawingOrder(engine)) {
        const float drawDistance = std::min(camera->farMeters, quality.drawDistanceMeters);
        const glm::mat4 projection = glm::perspective(glm::radians(camera->fieldOfViewDegrees), aspect,
                                                      camera->nearMeters, drawDistance);
        const glm::mat4 viewMatrix = camera->viewMatrix();
        const glm::mat4 viewProjection = projection * viewMatrix;
        const auto planes = frustumPlanes(viewProjection);
        const glm::vec3 eye = camera->node().position();

        // The sun's shadow map, centred a little ahead of the camera and snapped to its texels
        // so shadows do not shimmer as the camera moves.
        glm::mat4 lightViewProjection(1.0f);
        if (castShadows) {
            const glm::vec3 focus = eye + camera->node().forward() * (kShadowRadiusMeters * 0.5f);
            const glm::vec3 up = std::abs(sunDirection.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
            glm::mat4 lightView = glm::lookAt(focus + sunDirection * 150.0f, focus, up);
            const float texel = 2.0f * kShadowRadiusMeters / static_cast<float>(r.shadowSize);
            glm::vec4 origin = lightView * glm::vec4(0, 0, 0, 1);
            const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
            lightView = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * lightView;
            const glm::mat4 lightProjection = glm::ortho(-kShadowRadiusMeters, kShadowRadiusMeters, -kShadowRadiusMeters,
                                                         kShadowRadiusMeters, 1.0f, 350.0f);
            lightViewProjection = lightProjection * lightView;
            const auto lightPlanes = frustumPlanes(lightViewProjection);

            glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
            glViewport(0, 0, r.shadowSize, r.shadowSize);
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);  // thin parts (leaves, mudguards) cast from both sides
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 2.0f);
            glUseProgram(r.shadow.id);
            r.shadow.set("uLightViewProjection", lightViewProjection);
            for (auto& [key, b] : batches) {
                if (!b.castShadows) continue;
                std::vector<glm::mat4> visible;
                for (const glm::mat4& m : b.models) {
                    const float scale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
                    if (sphereVisible(lightPlanes, glm::vec3(m * glm::vec4(b.mesh->centre, 1.0f)), b.mesh->radius * scale))
                        visible.push_back(m);
                }
                r.drawInstanced(*b.mesh, visible);
            }
            for (auto& [t, g] : terrains) {
                if (t->castShadows) r.drawTerrain(*g, lightPlanes, eye);
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
            glBindFramebuffer(GL_FRAMEBUFFER, r.msaaFbo);
            glViewport(0, 0, width, height);
        }

        if (!camera->clearToSky) glClear(GL_DEPTH_BUFFER_BIT);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The world is left-handed; the view mirrors it, so front faces reach the screen clockwise.
        glFrontFace(GL_CW);

        // The nearest lamps light the scene.
        std::sort(lamps.begin(), lamps.end(), [&eye](const Light* a, const Light* b) {
            return glm::distance(a->node().position(), eye) < glm::distance(b->node().position(), eye);
        });
        const int lampCount = std::min(static_cast<int>(lamps.size()), kMaxLights);
        std::vector<glm::vec4> lampPosition, lampColour, lampDirection;
        for (int i = 0; i < lampCount; ++i) {
            const Light* l = lamps[static_cast<std::size_t>(i)];
            lampPosition.emplace_back(l->node().position(), std::max(l->rangeMeters, 0.01f));
            lampColour.emplace_back(l->colour * l->intensity, l->type == LightType::Spot ? 1.0f : 0.0f);
            lampDirection.emplace_back(l->node().forward(), std::cos(glm::radians(l->spotAngleDegrees * 0.5f)));
        }
        const float fogEnd = fogOn ? std::min(fogComponent->endMeters, drawDistance) : drawDistance * 4.0f;
        const float fogStart = fogOn ? std::min(fogComponent->startMeters, fogEnd) : fogEnd;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, castShadows ? r.shadowTexture : 0);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, r.noiseTexture);
        // What the terrain and the meshes share: camera, sun, sky light, shadow, fog and lamps.
        auto setShared = [&](const Program& p) {
            glUseProgram(p.id);
            p.set("uViewProjection", viewProjection);
            p.set("uLightViewProjection", lightViewProjection);
            p.set("uSunDirection", sunDirection);
            p.set("uSunColour", sunColour);
            p.set("uSkyAmbient", (skyLook.zenithColour * 0.6f + skyLook.horizonColour * 0.4f) * skyLook.ambientIntensity * 1.6f);
            p.set("uGroundAmbient", skyLook.groundColour * skyLook.ambientIntensity);
            p.set("uShadows", castShadows ? 1 : 0);
            p.set("uShadowTexel", castShadows ? 1.0f / static_cast<float>(r.shadowSize) : 0.0f);
            p.set("uCameraPosition", eye);
            p.set("uFogColour", fogOn ? fogComponent->colour : skyLook.horizonColour);
            p.set("uFogRange", glm::vec2(fogStart, fogEnd));
            p.set("uShadowMap", 1);
            p.set("uTexture", 0);
            p.set("uNoise", 2);
            p.set("uLightCount", lampCount);
            if (lampCount > 0) {
                glUniform4fv(p.at("uLightPosition"), lampCount, glm::value_ptr(lampPosition[0]));
                glUniform4fv(p.at("uLightColour"), lampCount, glm::value_ptr(lampColour[0]));
                glUniform4fv(p.at("uLightDirection"), lampCount, glm::value_ptr(lampDirection[0]));
            }
            p.set("uUnlit", 0);
            p.set("uHasTexture", 0);
            p.set("uShininess", 0.0f);
            p.set("uEmission", glm::vec4(0.0f));
            p.set("uColour", glm::vec4(1.0f));
            p.set("uTextureScale", 1.0f);
        };

        // The sky last of the solid things, only where nothing was drawn (depth still at the far
        // end), so none of its pixels is shaded twice.
        auto drawSky = [&] {
            if (!camera->clearToSky) return;
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glUseProgram(r.sky.id);
            r.sky.set("uInverseViewProjection", glm::inverse(viewProjection));
            r.sky.set("uZenith", skyLook.zenithColour);
            r.sky.set("uHorizon", skyLook.horizonColour);
            r.sky.set("uGround", skyLook.groundColour);
            r.sky.set("uSunDirection", sunDirection);
            r.sky.set("uSunColour", sun != nullptr ? sunColour : glm::vec3(0.0f));
            r.sky.set("uSunCos", std::cos(glm::radians(skyLook.sunSizeDegrees * 0.5f)));
            r.sky.set("uFogColour", fogOn ? fogComponent->colour : skyLook.horizonColour);
            r.sky.set("uFogAmount", fogOn ? 1.0f : 0.0f);
            glBindVertexArray(r.emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats_.drawCalls;
            glDepthMask(GL_TRUE);
            glDepthFunc(GL_LESS);
            glEnable(GL_CULL_FACE);
        };

        // Terrain first: it covers most of the screen, so the depth test spares the rest.
        const std::size_t build = lampCount > 0 ? 1 : 0;
        const Program& ground = r.ground[build];
        if (!terrains.empty()) setShared(ground);
        for (auto& [t, g] : terrains) {
            const glm::vec3 layers[4] = {t->layers.grassColour, t->layers.dirtColour, t->layers.rockColour, t->layers.snowColour};
            glUniform3fv(ground.at("uLayers"), 4, glm::value_ptr(layers[0]));
            r.drawTerrain(*g, planes, eye);
        }

        const Program& p = r.scene[build];
        setShared(p);
        bool blending = false;
        // Opaque batches first, then the sky, then the see-through ones.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                drawSky();
                glUseProgram(p.id);
            }
            for (auto& [key, b] : batches) {
                const Material& mat = *b.material;
                const bool transparent = mat.colour.a < 0.999f;
                if (transparent != (pass == 1)) continue;
                std::vector<glm::mat4> visible;
                visible.reserve(b.models.size());
                for (const glm::mat4& m : b.models) {
                    const glm::vec3 centre(m * glm::vec4(b.mesh->centre, 1.0f));
                    const float scale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
                    if (sphereVisible(planes, centre, b.mesh->radius * scale)) visible.push_back(m);
                }
                if (visible.empty()) continue;
                if (transparent && !blending) {
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                    glDepthMask(GL_FALSE);
                    blending = true;
                }
                p.set("uColour", mat.colour);
                p.set("uEmission", mat.emission);
                p.set("uUnlit", mat.unlit ? 1 : 0);
                p.set("uShininess", mat.shininess);
                p.set("uTextureScale", mat.textureScale);
                const bool textured = mat.texture && mat.texture->valid();
                p.set("uHasTexture", textured ? 1 : 0);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, textured ? r.texture(mat.texture) : r.whiteTexture);
                r.drawInstanced(*b.mesh, visible);
            }
        }
        if (blending) {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        r.drawParticles(viewProjection, *camera);
    }

    // Resolve the multisampled picture into the window.
    if (r.msaaFbo != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, r.msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
}

std::vector<std::uint8_t> GlRenderer::readPixels(int width, int height) const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace tq
