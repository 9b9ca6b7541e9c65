/*
 * Renders depth from the sun's side into a square texture that later drawing can compare against.
 * The program from init and a positive size given to ensure must be in place first:
 * lightViewProjection divides by that size, and draw renders into the framebuffer made for it. The
 * matrix given to draw both culls the casters and places them.
 */
#include "platform/backends/sdl/GlShadows.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/backends/sdl/GlCalls.h"
#include "platform/backends/sdl/GlShaders.h"
#include "platform/render/TerrainRenderer.h"

namespace tq {

bool GlShadows::init(std::string& error) {
    program_.id = linkProgram(shaders::kShadowVertex, shaders::kShadowFragment, error);
    return program_.id != 0;
}

void GlShadows::ensure(int size) {
    // Repeated calls with one size cost nothing; a new size deletes the old texture and
    // framebuffer before making others.
    if (size == size_) return;
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    if (fbo_ != 0) glDeleteFramebuffers(1, &fbo_);
    texture_ = fbo_ = 0;
    size_ = size;
    if (size <= 0) return;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of comparing a reference depth with the stored one: lit where
    // the reference is no farther.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // Only depth is attached, so colour output is off; the framebuffer object keeps this setting.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

glm::mat4 GlShadows::lightViewProjection(const glm::vec3& eye, const glm::vec3& forward,
                                         const glm::vec3& sunDirection) const {
    const glm::vec3 focus = eye + forward * (kRadiusMeters * 0.5f);
    // lookAt breaks down when up is parallel to the view, as under a sun straight overhead.
    const glm::vec3 up = std::abs(sunDirection.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(focus + sunDirection * 150.0f, focus, up);
    const float texel = 2.0f * kRadiusMeters / static_cast<float>(size_);
    glm::vec4 origin = lightView * glm::vec4(0, 0, 0, 1);
    // The world origin is moved to a whole texel in light space, so camera movement shifts the map
    // by whole texels. With 900 texels a side a texel is 0.1 m: 3.27 becomes 3.2, and the view
    // moves by -0.07.
    const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
    lightView = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * lightView;
    const glm::mat4 lightProjection =
        glm::ortho(-kRadiusMeters, kRadiusMeters, -kRadiusMeters, kRadiusMeters, 1.0f, 350.0f);
    return lightProjection * lightView;
}

void GlShadows::draw(const glm::mat4& lightViewProjection, const glm::vec3& eye, const MeshBatches& batches,
                     const GlTerrain::Visible& terrains, GlInstances& instances, const GlTerrain& terrain,
                     GLuint frameBuffer, int width, int height, RenderStats& stats) const {
    const auto lightPlanes = frustumPlanes(lightViewProjection);
    DriverWork& work = stats.scene;
    gl::bindFramebuffer(work, GL_FRAMEBUFFER, fbo_);
    gl::viewport(work, 0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
    gl::enable(work, GL_DEPTH_TEST, true);
    gl::enable(work, GL_CULL_FACE, false);  // thin parts (leaves, mudguards) cast from both sides
    // Pushes stored depths slightly away from the sun, so lit surfaces do not shadow themselves.
    gl::enable(work, GL_POLYGON_OFFSET_FILL, true);
    glPolygonOffset(1.5f, 2.0f);
    ++work.stateChanges;
    gl::useProgram(work, program_.id);
    program_.set("uLightViewProjection", lightViewProjection);
    // Matrices of all visible casters are gathered first and uploaded once; the runs remember
    // which belong to which mesh.
    std::vector<std::pair<const GpuMesh*, GlInstances::Run>> draws;
    instances.begin();
    std::vector<glm::mat4> visible;
    for (const auto& [key, b] : batches) {
        if (!b.castShadows) continue;
        visible.clear();
        for (const glm::mat4& m : b.models) {
            if (sphereVisible(lightPlanes, glm::vec3(m * glm::vec4(b.mesh->centre, 1.0f)), b.mesh->radius * largestScale(m)))
                visible.push_back(m);
        }
        if (!visible.empty()) draws.emplace_back(b.mesh, instances.add(visible));
    }
    instances.upload(work);
    for (const auto& [mesh, run] : draws) instances.draw(*mesh, run, stats);
    for (const auto& [t, g] : terrains) {
        // Tiles are culled by the sun's planes, but eye picks their level of detail. Stored order
        // lets neighbouring ranges merge.
        if (t->castShadows) terrain.draw(*g, lightPlanes, eye, stats, GlTerrain::Order::Stored);
    }
    gl::enable(work, GL_POLYGON_OFFSET_FILL, false);
    gl::bindFramebuffer(work, GL_FRAMEBUFFER, frameBuffer);
    gl::viewport(work, 0, 0, width, height);
}

}  // namespace tq
