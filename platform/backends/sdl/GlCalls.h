/*
 * Forwards OpenGL calls to the driver and adds each to the DriverWork the caller passes in, so the
 * work of one pass can be kept apart from another's. The figures count calls made, not real
 * changes: setting the same state twice counts twice. A current OpenGL context is needed
 * throughout.
 */
#pragma once

#include <epoxy/gl.h>

#include "platform/backends/sdl/RenderStats.h"

namespace tq::gl {

// OpenGL calls that the frame figures count, one wrapper each.

inline void useProgram(DriverWork& work, GLuint program) {
    glUseProgram(program);
    ++work.programSwitches;
}

// `unit` is the OpenGL constant, such as GL_TEXTURE0 + 1, not a bare index. That unit stays active
// afterwards, so later texture calls act on it.
inline void bindTexture(DriverWork& work, GLenum unit, GLuint texture) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    ++work.textureBinds;
}

inline void enable(DriverWork& work, GLenum capability, bool on) {
    if (on) glEnable(capability);
    else glDisable(capability);
    ++work.stateChanges;
}

inline void depthMask(DriverWork& work, bool write) {
    glDepthMask(write ? GL_TRUE : GL_FALSE);
    ++work.stateChanges;
}

inline void depthFunc(DriverWork& work, GLenum test) {
    glDepthFunc(test);
    ++work.stateChanges;
}

inline void blendFunc(DriverWork& work, GLenum source, GLenum destination) {
    glBlendFunc(source, destination);
    ++work.stateChanges;
}

inline void viewport(DriverWork& work, int x, int y, int width, int height) {
    glViewport(x, y, width, height);
    ++work.stateChanges;
}

inline void scissor(DriverWork& work, int x, int y, int width, int height) {
    glScissor(x, y, width, height);
    ++work.stateChanges;
}

inline void bindFramebuffer(DriverWork& work, GLenum target, GLuint framebuffer) {
    glBindFramebuffer(target, framebuffer);
    ++work.stateChanges;
}

inline void bufferData(DriverWork& work, GLenum target, GLsizeiptr bytes, const void* data, GLenum usage) {
    glBufferData(target, bytes, data, usage);
    work.upload(static_cast<long>(bytes));
}

// Overwrites from the start of the buffer bound to `target`, whose storage must already hold at
// least `bytes`.
inline void bufferSubData(DriverWork& work, GLenum target, GLsizeiptr bytes, const void* data) {
    glBufferSubData(target, 0, bytes, data);
    work.upload(static_cast<long>(bytes));
}

}  // namespace tq::gl
