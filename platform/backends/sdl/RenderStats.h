#pragma once

namespace tq {

// What one part of a frame (the 3D scene or the UI) asked of the driver.
struct DriverWork {
    int uploads = 0;        // buffer uploads: glBufferData and glBufferSubData calls
    long uploadBytes = 0;
    int drawCalls = 0;
    int programSwitches = 0;
    int textureBinds = 0;
    // Fixed-function state set: capabilities, blending, depth, culling, scissor, viewport and
    // framebuffer bindings.
    int stateChanges = 0;

    void upload(long bytes) {
        ++uploads;
        uploadBytes += bytes;
    }
};

// A part of a picture in pixels, from its lower left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// What the last frame cost the GPU side.
struct RenderStats {
    int drawCalls = 0;  // the scene's and the UI's
    long triangles = 0;
    long shadowedGroundTriangles = 0;  // of the ground's, those drawn with the shadow lookup
    long lampLitGroundTriangles = 0;   // and those drawn with the lamps
    int instances = 0;
    int particles = 0;
    int lamps = 0;  // point and spot lights lit
    int sceneWidth = 0, sceneHeight = 0;  // the size the 3D scene was drawn at
    PixelRect sceneDrawn;  // the part of it drawn: what the ad banners leave in sight
    DriverWork scene;  // its drawCalls are the scene's share of drawCalls
    DriverWork ui;
};

}  // namespace tq
