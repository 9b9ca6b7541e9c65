#pragma once

#include <epoxy/gl.h>

#include <glm/glm.hpp>

#include "platform/backends/sdl/GlInstances.h"
#include "platform/backends/sdl/GlMeshes.h"
#include "platform/backends/sdl/GlProgram.h"
#include "platform/backends/sdl/GlTerrain.h"

namespace tq {

// The sun's shadow map: one square depth texture covering the ground around where the camera
// looks, drawn before the scene from the sun's side.
class GlShadows {
public:
    // The sun's shadow covers this far around the spot the camera looks at.
    static constexpr float kRadiusMeters = 45.0f;

    [[nodiscard]] bool init(std::string& error);
    // Makes (or frees, for 0) the map of `size` texels a side.
    void ensure(int size);
    int size() const { return size_; }
    GLuint texture() const { return texture_; }

    // The sun's view and projection, centred a little ahead of the camera and snapped to the
    // map's texels so shadows do not shimmer as the camera moves.
    glm::mat4 lightViewProjection(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& sunDirection) const;
    // Draws the casters into the map; leaves `frameBuffer` bound at `width` x `height`.
    void draw(const glm::mat4& lightViewProjection, const glm::vec3& eye, const MeshBatches& batches,
              const GlTerrain::Visible& terrains, GlInstances& instances, const GlTerrain& terrain,
              GLuint frameBuffer, int width, int height, RenderStats& stats) const;

private:
    Program program_;
    GLuint fbo_ = 0, texture_ = 0;
    int size_ = 0;
};

}  // namespace tq
