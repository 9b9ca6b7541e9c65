/*
 * Draws the UI's frame with two shader programs that share one vertex array. init() has to succeed
 * first; after that, each draw() lays the lists' vertices end to end, has the commands gathered
 * into batches, and compares both results with copies of the last upload. Only a difference leads
 * to upload(), which also renews those copies. The batches are then drawn in order, each under its
 * own scissor rectangle, with the program and texture changed only when a batch needs another.
 */
#include "platform/backends/sdl/UiDrawBuffers.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/backends/sdl/GlCalls.h"
#include "platform/backends/sdl/GlProgram.h"

namespace tq {

namespace {

// The attribute locations 0, 1 and 2 must match the pointers set up in init(); both programs use
// this shader, so one vertex array serves them.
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

// What the textured program gives at the atlas's white pixel, without fetching it.
constexpr const char* kUntexturedFragment = R"(#version 330 core
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vColour; }
)";

// Room for what is needed and half as much again, so a UI that grows a little does not
// reallocate every frame.
long grownCapacity(long needed) { return needed + needed / 2; }

// Compares bytes, not values: 0.0 and -0.0 count as different, which costs no more than an extra
// upload. The test for empty keeps memcmp from being given a null pointer.
template <typename T>
bool sameContents(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

UiDrawBuffers::~UiDrawBuffers() {
    // The context may already be gone at exit; its objects go with it.
}

bool UiDrawBuffers::init(ImFontAtlas& fonts, std::string& error) {
    textured_ = linkProgram(kVertex, kFragment, error);
    if (textured_ == 0) return false;
    untextured_ = linkProgram(kVertex, kUntexturedFragment, error);
    if (untextured_ == 0) return false;
    texturedProjection_ = glGetUniformLocation(textured_, "uProjection");
    untexturedProjection_ = glGetUniformLocation(untextured_, "uProjection");
    glUseProgram(textured_);
    // A uniform is set on the program in use, hence the glUseProgram before it. Unit 0 is the one
    // draw() binds textures to.
    glUniform1i(glGetUniformLocation(textured_, "uTexture"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this binding only while it is bound itself, so this must come after
    // glBindVertexArray.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales each colour byte to the range 0 to 1, so 51 reaches the shader as 0.2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    fonts.GetTexDataAsRGBA32(&pixels, &width, &height);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A row length of 0 means rows of exactly `width` pixels; a value left by other code would
    // skew the atlas.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The texture's name travels as a pointer-sized id, which draw() casts back. GL never
    // generates the name 0, so the atlas cannot be mistaken for kUntexturedShapes.
    fonts.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture_)));
    if (glGetError() != GL_NO_ERROR) {
        error += "the UI's buffers or font texture could not be made";
        return false;
    }
    return true;
}

// Expects vao_ to be bound, since the element buffer calls act on whichever vertex array is
// current.
void UiDrawBuffers::upload(DriverWork& work) {
    const std::vector<std::uint32_t>& indices = batches_.indices();
    const auto vertexBytes = static_cast<long>(vertices_.size() * sizeof(ImDrawVert));
    const auto indexBytes = static_cast<long>(indices.size() * sizeof(std::uint32_t));
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (vertexBytes > vertexCapacity_) {
        vertexCapacity_ = grownCapacity(vertexBytes);
        // Allocating anew drops the old contents, which is harmless because all of the vertices
        // are written next. A need of 1000 bytes reserves 1500, so a later frame of 1400 fits
        // without reallocating.
        glBufferData(GL_ARRAY_BUFFER, vertexCapacity_, nullptr, GL_DYNAMIC_DRAW);
    }
    gl::bufferSubData(work, GL_ARRAY_BUFFER, vertexBytes, vertices_.data());
    // The index buffer belongs to the vertex array: bound with it.
    if (indexBytes > indexCapacity_) {
        indexCapacity_ = grownCapacity(indexBytes);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexCapacity_, nullptr, GL_DYNAMIC_DRAW);
    }
    gl::bufferSubData(work, GL_ELEMENT_ARRAY_BUFFER, indexBytes, indices.data());
    // The vertices can be swapped, as draw() clears vertices_ before filling it again. The indices
    // belong to batches_, which hands them out read-only, so they are copied.
    std::swap(uploadedVertices_, vertices_);
    uploadedIndices_ = indices;
    uploadedAny_ = true;
}

void UiDrawBuffers::draw(const ImDrawData& data, int width, int height, DriverWork& work) {
    if (textured_ == 0 || untextured_ == 0 || width <= 0 || height <= 0) return;
    vertices_.clear();
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        vertices_.insert(vertices_.end(), list.VtxBuffer.begin(), list.VtxBuffer.end());
    }
    batches_.gather(data);
    // A frame without indices ends here, before any GL state changes; its callbacks are not run
    // either.
    if (batches_.indices().empty()) return;

    gl::bindFramebuffer(work, GL_FRAMEBUFFER, 0);
    gl::viewport(work, 0, 0, width, height);
    gl::enable(work, GL_BLEND, true);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5
    // = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The two blend calls above go straight to GL without being given `work`, so they are counted
    // by hand.
    work.stateChanges += 2;
    gl::enable(work, GL_CULL_FACE, false);
    gl::enable(work, GL_DEPTH_TEST, false);
    gl::enable(work, GL_SCISSOR_TEST, true);

    // Screen pixels, origin at the top left, to clip space.
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // Stored column by column. For a 1280 x 720 display at the origin, y = 0 maps to 1 and y = 720
    // to -2 + 1 = -1, which turns the picture the right way up.
    const float projection[16] = {2.0f / (r - l),    0.0f, 0.0f, 0.0f, 0.0f, 2.0f / (t - b), 0.0f, 0.0f, 0.0f, 0.0f, -1.0f,
                                  0.0f, (r + l) / (l - r), (t + b) / (b - t), 0.0f, 1.0f};
    glBindVertexArray(vao_);
    // Must follow the binding of vao_, on which upload() relies.
    if (!uploadedAny_ || !sameContents(vertices_, uploadedVertices_) || !sameContents(batches_.indices(), uploadedIndices_))
        upload(work);

    const ImVec2 offset = data.DisplayPos, scale = data.FramebufferScale;
    ImTextureID bound = nullptr;
    bool textureKnown = false;
    // Each program gets this frame's projection when first used; batches switch between them in
    // the order they come, so the layering stays as drawn.
    GLuint program = 0;
    bool texturedReady = false, untexturedReady = false;
    auto use = [&](GLuint wanted, GLint projectionAt, bool& ready) {
        if (program == wanted) return;
        gl::useProgram(work, wanted);
        program = wanted;
        // Uniform values stay with their program, so switching back to it later in the frame needs
        // no second upload.
        if (!ready) glUniformMatrix4fv(projectionAt, 1, GL_FALSE, projection);
        ready = true;
    };
    for (const UiDrawBatch& batch : batches_.batches()) {
        if (batch.callback != nullptr) {
            // ImDrawCallback_ResetRenderState is a marker value and not a real function, so it
            // must not be called.
            if (batch.callback->UserCallback != ImDrawCallback_ResetRenderState) batch.callback->UserCallback(batch.list, batch.callback);
            continue;
        }
        const ImVec2 lo((batch.clip.x - offset.x) * scale.x, (batch.clip.y - offset.y) * scale.y);
        const ImVec2 hi((batch.clip.z - offset.x) * scale.x, (batch.clip.w - offset.y) * scale.y);
        // An empty rectangle shows nothing, and GL rejects a negative scissor size.
        if (hi.x <= lo.x || hi.y <= lo.y || batch.count == 0) continue;
        // GL counts scissor rows from the bottom. In a window 720 high at scale 1, a clip from y =
        // 100 to 150 starts at 720 - 150 = 570 and is 50 high.
        gl::scissor(work, static_cast<int>(lo.x), static_cast<int>(static_cast<float>(height) - hi.y),
                    static_cast<int>(hi.x - lo.x), static_cast<int>(hi.y - lo.y));
        if (batch.texture == kUntexturedShapes) {
            use(untextured_, untexturedProjection_, untexturedReady);
        } else {
            use(textured_, texturedProjection_, texturedReady);
            // The binding outlasts untextured batches, so text on either side of a shape does not
            // bind its texture again.
            if (!textureKnown || batch.texture != bound) {
                gl::bindTexture(work, GL_TEXTURE0, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(batch.texture)));
                bound = batch.texture;
                textureKnown = true;
            }
        }
        // With an index buffer bound, the pointer argument is a byte offset: first index 6 becomes
        // 24.
        const auto start = static_cast<std::uintptr_t>(batch.firstIndex) * sizeof(std::uint32_t);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.count), GL_UNSIGNED_INT, reinterpret_cast<void*>(start));
        ++work.drawCalls;
    }
    glBindVertexArray(0);
    gl::enable(work, GL_SCISSOR_TEST, false);
    gl::enable(work, GL_BLEND, false);
}

}  // namespace tq
