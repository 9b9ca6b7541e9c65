#pragma once

namespace tq {

// What the last frame cost the GPU side.
struct RenderStats {
    int drawCalls = 0;
    long triangles = 0;
    int instances = 0;
    int particles = 0;
    int lamps = 0;  // point and spot lights lit
    int sceneWidth = 0, sceneHeight = 0;  // the size the 3D scene was drawn at
};

}  // namespace tq
