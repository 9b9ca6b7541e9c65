/*
 * Gathers the particles of every live emitter into one list, sorts it by distance from the camera
 * and draws it with a single instanced call. init must run first, as it makes the program, vertex
 * array and buffer that draw fills afresh each time. draw changes blending, depth writes and
 * culling, then sets them to the values the next pass relies on.
 */
#include "platform/backends/sdl/GlParticles.h"

#include <algorithm>
#include <vector>

#include "platform/backends/sdl/GlCalls.h"
#include "platform/backends/sdl/GlShaders.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"

namespace tq {

namespace {
// Matches the vertex layout set in init: two vec4s, with the size in the first one's w.
struct Instance {
    glm::vec4 centreSize;
    glm::vec4 colour;
};
}  // namespace

bool GlParticles::init(std::string& error) {
    program_.id = linkProgram(shaders::kParticleVertex, shaders::kParticleFragment, error);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    for (GLuint i = 0; i < 2; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(sizeof(glm::vec4) * i));
        // A divisor of 1 advances the attribute once per particle, not per vertex; attribute 0
        // starts at byte 0 and attribute 1 at byte 16.
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    return program_.id != 0;
}

void GlParticles::draw(const Engine& engine, const glm::mat4& viewProjection, const Camera& camera,
                       RenderStats& stats) const {
    std::vector<Instance> all;
    for (const ParticleEmitter* e : engine.liveComponents<ParticleEmitter>()) {
        for (const Particle& p : e->particles()) all.push_back({glm::vec4(p.position, e->sizeAt(p)), e->colourAt(p)});
    }
    stats.particles = static_cast<int>(all.size());
    if (all.empty()) return;
    const glm::vec3 eye = camera.node().position();
    // Blending depends on order, so particles of different emitters are sorted together, not
    // emitter by emitter.
    std::sort(all.begin(), all.end(), [&eye](const Instance& a, const Instance& b) {
        return glm::distance(glm::vec3(a.centreSize), eye) > glm::distance(glm::vec3(b.centreSize), eye);
    });
    DriverWork& work = stats.scene;
    gl::useProgram(work, program_.id);
    program_.set("uViewProjection", viewProjection);
    program_.set("uCameraRight", camera.node().right());
    program_.set("uCameraUp", camera.node().up());
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::bufferData(work, GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Instance)), all.data(), GL_STREAM_DRAW);
    gl::enable(work, GL_BLEND, true);
    gl::blendFunc(work, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Particles are still tested against the scene's depth but write none, so they do not hide one
    // another.
    gl::depthMask(work, false);
    gl::enable(work, GL_CULL_FACE, false);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(all.size()));
    ++stats.drawCalls;
    // Each four-vertex strip is two triangles: 100 particles add 200.
    stats.triangles += static_cast<long>(all.size()) * 2;
    // Depth clears obey this mask too, so leaving it off would stop a later camera from clearing
    // depth.
    gl::depthMask(work, true);
    gl::enable(work, GL_BLEND, false);
    gl::enable(work, GL_CULL_FACE, true);
}

}  // namespace tq
