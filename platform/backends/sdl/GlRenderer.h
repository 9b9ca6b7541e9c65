#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/sdl/RenderStats.h"

namespace tq {

class Engine;

// Draws the scene with OpenGL 3.3 core through every enabled camera at the chosen quality level:
// the sun's shadow map (GlShadows), terrain (GlTerrain), meshes sharing a mesh and a material in
// one instanced call (GlMeshes), point and spot lamps, fog, the sky (GlSky) and particles as soft
// billboards (GlParticles), multisampled where the quality asks (GlMultisample).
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
    // Adds what the UI drawn over the scene asked of the driver, so the frame figures include it.
    void addUiWork(const DriverWork& ui);

    // The GL objects behind it, defined beside the drawing steps.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

}  // namespace tq
