#pragma once

#include <epoxy/gl.h>

#include <string>

#include <glm/glm.hpp>

#include "platform/backends/sdl/GlProgram.h"
#include "platform/render/Sky.h"

namespace tq {

// What the sky and the fog look like this frame.
struct SkyAndFog {
    SkyMaterial look;
    glm::vec3 sunDirection{0.0f, 1.0f, 0.0f};  // towards the sun
    glm::vec3 sunColour{0.0f};                 // colour times intensity; black without a sun
    bool fogOn = false;
    glm::vec3 fogColour{0.0f};
};

// The sky: one full-screen triangle drawn last of the solid things, only where nothing was
// drawn (depth still at the far end), so none of its pixels is shaded twice.
class GlSky {
public:
    [[nodiscard]] bool init(std::string& error);
    void draw(const glm::mat4& viewProjection, const SkyAndFog& sky, RenderStats& stats) const;

private:
    Program program_;
    GLuint emptyVao_ = 0;
};

}  // namespace tq
