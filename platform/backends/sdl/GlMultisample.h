#pragma once

#include <epoxy/gl.h>

#include "platform/backends/sdl/RenderStats.h"

namespace tq {

// The frame the scene is drawn into when it is multisampled or drawn at a render scale below
// one, then resolved and stretched into the window; otherwise the scene goes to the window
// directly.
class GlMultisample {
public:
    // Makes the target for this window size, sample count (fewer where the driver has fewer;
    // none for 0 or 1) and scale; none at all when the driver cannot make it.
    void ensure(int width, int height, int samples, float scale = 1.0f);
    // The frame buffer to draw the scene into (0: the window).
    GLuint frameBuffer() const { return fbo_; }
    // The size the scene is drawn at.
    int sceneWidth() const { return sceneWidth_; }
    int sceneHeight() const { return sceneHeight_; }
    void resolveIntoWindow(int width, int height, DriverWork& work) const;

private:
    void release();

    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    // A multisampled scene at a lower scale is resolved here first: a multisampled frame cannot
    // be stretched in one step.
    GLuint resolveFbo_ = 0, resolveColour_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
};

}  // namespace tq
