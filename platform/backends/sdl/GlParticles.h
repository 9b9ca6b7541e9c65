#pragma once

#include <epoxy/gl.h>

#include <string>

#include <glm/glm.hpp>

#include "platform/backends/sdl/GlProgram.h"

namespace tq {

class Camera;
class Engine;

// Draws the live emitters' particles as soft billboards facing the camera, farthest first.
class GlParticles {
public:
    [[nodiscard]] bool init(std::string& error);
    void draw(const Engine& engine, const glm::mat4& viewProjection, const Camera& camera, RenderStats& stats) const;

private:
    Program program_;
    GLuint vao_ = 0, vbo_ = 0;
};

}  // namespace tq
