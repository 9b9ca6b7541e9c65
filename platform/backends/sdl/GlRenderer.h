#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Handle.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Texture.h"

namespace tq {

class Engine;
class Camera;
class TerrainRenderer;

// What the last frame cost the GPU side.
struct RenderStats {
    int drawCalls = 0;
    long triangles = 0;
    int instances = 0;
    int particles = 0;
    int lamps = 0;  // point and spot lights lit
};

// Draws the scene with OpenGL 3.3 core: the sky, the sun's shadow map, terrain, meshes (those
// sharing a mesh and a material in one instanced call), point and spot lights, fog, and
// particles as soft billboards, through every enabled camera, at the chosen quality level.
class GlRenderer {
public:
    GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    ~GlRenderer();

    // Needs a current OpenGL 3.3 context. False with the reason in `error`.
    [[nodiscard]] bool init(std::string& error);
    // One frame of the scene into the window's framebuffer of `width` x `height` pixels.
    void render(Engine& engine, int width, int height);
    const RenderStats& stats() const { return stats_; }
    // The window's pixels as RGBA, bottom row first.
    std::vector<std::uint8_t> readPixels(int width, int height) const;
    // Counts a draw call made elsewhere (the UI), so the frame figures include it.
    void addDrawCalls(int count) { stats_.drawCalls += count; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

}  // namespace tq
