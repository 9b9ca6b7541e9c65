/*
 * Fills the pixels still at the far depth with sky, blending in fog settings, and then sets the
 * depth and culling state back to fixed values.
 */
#include "platform/backends/sdl/GlSky.h"

#include <cmath>

#include "platform/backends/sdl/GlCalls.h"
#include "platform/backends/sdl/GlShaders.h"

namespace tq {

bool GlSky::init(std::string& error) {
    program_.id = linkProgram(shaders::kSkyVertex, shaders::kSkyFragment, error);
    glGenVertexArrays(1, &emptyVao_);
    return program_.id != 0;
}

void GlSky::draw(const glm::mat4& viewProjection, const SkyAndFog& sky, RenderStats& stats) const {
    DriverWork& work = stats.scene;
    // The cleared depth equals the far end, which GL_LESS would reject.
    gl::depthFunc(work, GL_LEQUAL);
    gl::depthMask(work, false);
    gl::enable(work, GL_CULL_FACE, false);
    gl::useProgram(work, program_.id);
    program_.set("uInverseViewProjection", glm::inverse(viewProjection));
    program_.set("uZenith", sky.look.zenithColour);
    program_.set("uHorizon", sky.look.horizonColour);
    program_.set("uGround", sky.look.groundColour);
    program_.set("uSunDirection", sky.sunDirection);
    program_.set("uSunColour", sky.sunColour);
    // Half the angular size, as a cosine: 2 degrees across gives cos(1°), about 0.99985.
    program_.set("uSunCos", std::cos(glm::radians(sky.look.sunSizeDegrees * 0.5f)));
    program_.set("uFogColour", sky.fogOn ? sky.fogColour : sky.look.horizonColour);
    program_.set("uFogAmount", sky.fogOn ? 1.0f : 0.0f);
    // Core profiles refuse to draw without a bound vertex array, even one with no attributes.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    gl::depthMask(work, true);
    gl::depthFunc(work, GL_LESS);
    gl::enable(work, GL_CULL_FACE, true);
}

}  // namespace tq
