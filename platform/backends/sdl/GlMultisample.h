#pragma once

#include <epoxy/gl.h>

namespace tq {

// The multisampled frame the scene is drawn into at the quality levels that ask for it, then
// resolved into the window; without samples the scene goes to the window directly.
class GlMultisample {
public:
    // Makes the target for this size and sample count (fewer where the driver has fewer; none
    // for 0 or 1, or when the driver cannot make it).
    void ensure(int width, int height, int samples);
    // The frame buffer to draw the scene into (0: the window).
    GLuint frameBuffer() const { return fbo_; }
    void resolveIntoWindow(int width, int height) const;

private:
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace tq
