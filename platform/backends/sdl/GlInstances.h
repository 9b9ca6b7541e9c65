#pragma once

#include <epoxy/gl.h>

#include <vector>

#include <glm/glm.hpp>

#include "platform/backends/sdl/GlMeshes.h"

namespace tq {

// The instance matrices of one pass, gathered before it draws and uploaded in one go; each batch
// then draws its run of them. Where the driver cannot start an instanced draw at an offset, each
// run is uploaded as it is drawn instead.
class GlInstances {
public:
    struct Run {
        GLuint first = 0;
        GLsizei count = 0;
    };

    // `buffer`: the instance buffer the meshes' vertex arrays read their matrices from.
    void init(GLuint buffer);
    // Starts a pass: forgets the last pass's matrices.
    void begin() { staged_.clear(); }
    Run add(const std::vector<glm::mat4>& models);
    // Uploads the pass's matrices, once they are all added.
    void upload(DriverWork& work);
    void draw(const GpuMesh& g, Run run, RenderStats& stats) const;

private:
    GLuint buffer_ = 0;
    bool baseInstance_ = false;
    std::vector<glm::mat4> staged_;
};

}  // namespace tq
