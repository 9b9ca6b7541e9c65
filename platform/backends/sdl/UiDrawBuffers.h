#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "imgui.h"
#include "platform/backends/sdl/RenderStats.h"

namespace tq {

// Draws Dear ImGui's draw data with OpenGL from vertex and index buffers kept between frames:
// the draw lists of all windows go into one pair of buffers, grown when they run out of room,
// and are uploaded only when they differ from what the buffers already hold. A UI that stands
// still (most frames of a menu or of the driving screen) costs its draw calls and nothing more.
class UiDrawBuffers {
public:
    UiDrawBuffers() = default;
    UiDrawBuffers(const UiDrawBuffers&) = delete;
    UiDrawBuffers& operator=(const UiDrawBuffers&) = delete;
    ~UiDrawBuffers();

    // Needs the window's current OpenGL context; makes the program and the font atlas's
    // texture (set as the atlas's texture id). False with the reason in `error`.
    [[nodiscard]] bool init(ImFontAtlas& fonts, std::string& error);
    // Draws `data` over what the window holds at `width` x `height` pixels, counting into `work`.
    // Leaves blending and the scissor test off, as the scene's drawing expects.
    void draw(const ImDrawData& data, int width, int height, DriverWork& work);

private:
    void upload(DriverWork& work);

    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, fontTexture_ = 0;
    GLint projection_ = -1, texture_ = -1;
    long vertexCapacity_ = 0, indexCapacity_ = 0;  // bytes the buffers hold room for
    // What the buffers hold, and this frame's draw lists gathered to compare with it.
    std::vector<ImDrawVert> uploadedVertices_, vertices_;
    std::vector<ImDrawIdx> uploadedIndices_, indices_;
    bool uploadedAny_ = false;
};

}  // namespace tq
