#include "platform/backends/sdl/UiDrawBuffers.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/backends/sdl/GlCalls.h"
#include "platform/backends/sdl/GlProgram.h"

namespace tq {

namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = vColour * texture(uTexture, vUv); }
)";

// Room for what is needed and half as much again, so a UI that grows a little does not
// reallocate every frame.
long grownCapacity(long needed) { return needed + needed / 2; }

template <typename T>
bool sameContents(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

UiDrawBuffers::~UiDrawBuffers() {
    // The context may already be gone at exit; its objects go with it.
}

bool UiDrawBuffers::init(ImFontAtlas& fonts, std::string& error) {
    program_ = linkProgram(kVertex, kFragment, error);
    if (program_ == 0) return false;
    projection_ = glGetUniformLocation(program_, "uProjection");
    texture_ = glGetUniformLocation(program_, "uTexture");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    fonts.GetTexDataAsRGBA32(&pixels, &width, &height);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    fonts.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture_)));
    if (glGetError() != GL_NO_ERROR) {
        error += "the UI's buffers or font texture could not be made";
        return false;
    }
    return true;
}

void UiDrawBuffers::upload(DriverWork& work) {
    const auto vertexBytes = static_cast<long>(vertices_.size() * sizeof(ImDrawVert));
    const auto indexBytes = static_cast<long>(indices_.size() * sizeof(ImDrawIdx));
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (vertexBytes > vertexCapacity_) {
        vertexCapacity_ = grownCapacity(vertexBytes);
        glBufferData(GL_ARRAY_BUFFER, vertexCapacity_, nullptr, GL_DYNAMIC_DRAW);
    }
    gl::bufferSubData(work, GL_ARRAY_BUFFER, vertexBytes, vertices_.data());
    // The index buffer belongs to the vertex array: bound with it.
    if (indexBytes > indexCapacity_) {
        indexCapacity_ = grownCapacity(indexBytes);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexCapacity_, nullptr, GL_DYNAMIC_DRAW);
    }
    gl::bufferSubData(work, GL_ELEMENT_ARRAY_BUFFER, indexBytes, indices_.data());
    std::swap(uploadedVertices_, vertices_);
    std::swap(uploadedIndices_, indices_);
    uploadedAny_ = true;
}

void UiDrawBuffers::draw(const ImDrawData& data, int width, int height, DriverWork& work) {
    if (program_ == 0 || width <= 0 || height <= 0) return;
    vertices_.clear();
    indices_.clear();
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        vertices_.insert(vertices_.end(), list.VtxBuffer.begin(), list.VtxBuffer.end());
        indices_.insert(indices_.end(), list.IdxBuffer.begin(), list.IdxBuffer.end());
    }
    if (indices_.empty()) return;

    gl::bindFramebuffer(work, GL_FRAMEBUFFER, 0);
    gl::viewport(work, 0, 0, width, height);
    gl::enable(work, GL_BLEND, true);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    work.stateChanges += 2;
    gl::enable(work, GL_CULL_FACE, false);
    gl::enable(work, GL_DEPTH_TEST, false);
    gl::enable(work, GL_SCISSOR_TEST, true);
    gl::useProgram(work, program_);

    // Screen pixels, origin at the top left, to clip space.
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    const float projection[16] = {2.0f / (r - l),    0.0f, 0.0f, 0.0f, 0.0f, 2.0f / (t - b), 0.0f, 0.0f, 0.0f, 0.0f, -1.0f,
                                  0.0f, (r + l) / (l - r), (t + b) / (b - t), 0.0f, 1.0f};
    glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
    glUniform1i(texture_, 0);
    glBindVertexArray(vao_);
    if (!uploadedAny_ || !sameContents(vertices_, uploadedVertices_) || !sameContents(indices_, uploadedIndices_))
        upload(work);

    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    const ImVec2 offset = data.DisplayPos, scale = data.FramebufferScale;
    ImTextureID bound = nullptr;
    bool textureKnown = false;
    long firstVertex = 0, firstIndex = 0;
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback != nullptr) {
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
                continue;
            }
            const ImVec2 lo((cmd.ClipRect.x - offset.x) * scale.x, (cmd.ClipRect.y - offset.y) * scale.y);
            const ImVec2 hi((cmd.ClipRect.z - offset.x) * scale.x, (cmd.ClipRect.w - offset.y) * scale.y);
            if (hi.x <= lo.x || hi.y <= lo.y || cmd.ElemCount == 0) continue;
            gl::scissor(work, static_cast<int>(lo.x), static_cast<int>(static_cast<float>(height) - hi.y),
                        static_cast<int>(hi.x - lo.x), static_cast<int>(hi.y - lo.y));
            if (!textureKnown || cmd.TextureId != bound) {
                gl::bindTexture(work, GL_TEXTURE0, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.TextureId)));
                bound = cmd.TextureId;
                textureKnown = true;
            }
            const auto start = static_cast<std::uintptr_t>(firstIndex + static_cast<long>(cmd.IdxOffset)) * sizeof(ImDrawIdx);
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                                     reinterpret_cast<void*>(start), static_cast<GLint>(firstVertex + cmd.VtxOffset));
            ++work.drawCalls;
        }
        firstVertex += list.VtxBuffer.Size;
        firstIndex += list.IdxBuffer.Size;
    }
    glBindVertexArray(0);
    gl::enable(work, GL_SCISSOR_TEST, false);
    gl::enable(work, GL_BLEND, false);
}

}  // namespace tq
