/*
 * Collects the matrices of a pass into one array and draws each batch from its own stretch of it.
 * The order is begin, an add per batch, upload, then the draws with the runs that add returned;
 * the next begin makes those runs meaningless.
 */
#include "platform/backends/sdl/GlInstances.h"

#include "platform/backends/sdl/GlCalls.h"

namespace tq {

void GlInstances::init(GLuint buffer) {
    buffer_ = buffer;
    baseInstance_ = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance");
}

GlInstances::Run GlInstances::add(const std::vector<glm::mat4>& models) {
    // A run counts matrices, not bytes: adding 3 and then 5 gives {0, 3} and {3, 5}.
    const Run run{static_cast<GLuint>(staged_.size()), static_cast<GLsizei>(models.size())};
    staged_.insert(staged_.end(), models.begin(), models.end());
    return run;
}

void GlInstances::upload(DriverWork& work) {
    if (!baseInstance_ || staged_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    gl::bufferData(work, GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staged_.size() * sizeof(glm::mat4)), staged_.data(),
                   GL_STREAM_DRAW);
}

void GlInstances::draw(const GpuMesh& g, Run run, RenderStats& stats) const {
    if (run.count == 0 || g.indexCount == 0) return;
    // Without a base instance a draw reads from the buffer's start, so this run's matrices are put
    // there first, replacing the previous run's.
    if (!baseInstance_) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        gl::bufferData(stats.scene, GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(run.count * sizeof(glm::mat4)),
                       staged_.data() + run.first, GL_STREAM_DRAW);
    }
    glBindVertexArray(g.vao);
    if (baseInstance_) {
        glDrawElementsInstancedBaseInstance(GL_TRIANGLES, g.indexCount, g.indexType, nullptr, run.count, run.first);
    } else {
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, g.indexType, nullptr, run.count);
    }
    ++stats.drawCalls;
    // A mesh of 36 indices drawn 5 times counts as 12 * 5 = 60 triangles.
    stats.triangles += static_cast<long>(g.indexCount / 3) * static_cast<long>(run.count);
    stats.instances += static_cast<int>(run.count);
}

}  // namespace tq
