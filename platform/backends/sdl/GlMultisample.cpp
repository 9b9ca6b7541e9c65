/*
 * Keeps an off-screen colour and depth target for the scene and copies its colour into the window.
 * Call ensure before drawing, draw into frameBuffer() at the scene size, then call
 * resolveIntoWindow. A zero fbo_ is the shared sign that the scene goes straight to the window,
 * and the copy then does nothing.
 */
#include "platform/backends/sdl/GlMultisample.h"

#include <algorithm>
#include <cmath>

#include "platform/backends/sdl/GlCalls.h"

namespace tq {

namespace {

// Leaves the new frame buffer bound, so the caller can attach depth and check completeness without
// binding it again.
GLuint colourTarget(GLuint& colour, int samples, int width, int height) {
    GLuint fbo = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    return fbo;
}

}  // namespace

void GlMultisample::release() {
    if (fbo_ != 0) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
    }
    if (resolveFbo_ != 0) {
        glDeleteFramebuffers(1, &resolveFbo_);
        glDeleteRenderbuffers(1, &resolveColour_);
    }
    // Zeroed names make a second release harmless and send frameBuffer() back to the window.
    fbo_ = colour_ = depth_ = resolveFbo_ = resolveColour_ = 0;
}

void GlMultisample::ensure(int width, int height, int samples, float scale) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::min(samples, static_cast<int>(maxSamples));
    // One sample gains nothing over plain storage, so 1 and 0 share a setting: a request for 8 on
    // a driver limited to 4 gives 4, a request for 1 gives 0.
    if (samples <= 1) samples = 0;
    scale = std::clamp(scale, 0.01f, 1.0f);
    // Rounded to the nearest pixel and never below 1: 1081 at a scale of 0.5 gives 541.
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    if (width == width_ && height == height_ && samples == samples_ && sceneWidth == sceneWidth_ &&
        sceneHeight == sceneHeight_)
        return;
    release();
    // Stored before the early return below, so an unchanged request stops at the comparison above
    // even when no target is needed.
    width_ = width;
    height_ = height;
    samples_ = samples;
    sceneWidth_ = sceneWidth;
    sceneHeight_ = sceneHeight;
    const bool scaled = sceneWidth != width || sceneHeight != height;
    if (samples == 0 && !scaled) return;
    fbo_ = colourTarget(colour_, samples, sceneWidth, sceneHeight);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, sceneWidth, sceneHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Only colour is resolved, so this second target needs no depth buffer.
    if (complete && samples > 0 && scaled) {
        resolveFbo_ = colourTarget(resolveColour_, 0, sceneWidth, sceneHeight);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        release();
        // Without a target the scene is drawn into the window, so its size must be the window's
        // own.
        sceneWidth_ = width;
        sceneHeight_ = height;
        samples_ = 0;
    }
}

void GlMultisample::resolveIntoWindow(int width, int height, DriverWork& work) const {
    if (fbo_ == 0) return;
    GLuint source = fbo_;
    if (resolveFbo_ != 0) {
        gl::bindFramebuffer(work, GL_READ_FRAMEBUFFER, fbo_);
        gl::bindFramebuffer(work, GL_DRAW_FRAMEBUFFER, resolveFbo_);
        // GL resolves samples only between rectangles of equal size, so this copy keeps the
        // scene's size and the next one stretches.
        glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, sceneWidth_, sceneHeight_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = resolveFbo_;
    }
    const bool scaled = sceneWidth_ != width || sceneHeight_ != height;
    gl::bindFramebuffer(work, GL_READ_FRAMEBUFFER, source);
    gl::bindFramebuffer(work, GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      scaled ? GL_LINEAR : GL_NEAREST);
    gl::bindFramebuffer(work, GL_FRAMEBUFFER, 0);
}

}  // namespace tq
