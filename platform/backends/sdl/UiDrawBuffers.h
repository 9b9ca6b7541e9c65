#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imgui.h"
#include "platform/backends/sdl/RenderStats.h"
#include "platform/backends/sdl/UiDrawBatches.h"

namespace tq {

// The texture id of draw commands whose shapes read no texel (every vertex at the font atlas's
// white pixel): they are drawn by a program without a texture fetch, which on a software
// rasteriser is most of what a UI pixel costs. Shapes are added under it; text and pictures are
// added under their own textures.
inline const ImTextureID kUntexturedShapes = nullptr;

// Draws Dear ImGui's draw data with OpenGL from vertex and index buffers kept between frames:
// the draw lists of all windows go into one pair of buffers, grown when they run out of room,
// and are uploaded only when they differ from what the buffers already hold. A UI that stands
// still (most frames of a menu or of the driving screen) costs its draw calls and nothing more.
// Commands are gathered into as few draw calls as keep the picture (see UiDrawBatches).
class UiDrawBuffers {
public:
    UiDrawBuffers() = default;
    UiDrawBuffers(const UiDrawBuffers&) = delete;
    UiDrawBuffers& operator=(const UiDrawBuffers&) = delete;
    ~UiDrawBuffers();

    // Needs the window's current OpenGL context; makes the programs and the font atlas's
    // texture (set as the atlas's texture id). False with the reason in `error`.
    [[nodiscard]] bool init(ImFontAtlas& fonts, std::string& error);
    // Draws `data` over what the window holds at `width` x `height` pixels, counting into `work`.
    // Leaves blending and the scissor test off, as the scene's drawing expects.
    void draw(const ImDrawData& data, int width, int height, DriverWork& work);

private:
    void upload(DriverWork& work);

    GLuint textured_ = 0, untextured_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, fontTexture_ = 0;
    GLint texturedProjection_ = -1, untexturedProjection_ = -1;
    long vertexCapacity_ = 0, indexCapacity_ = 0;  // bytes the buffers hold room for
    // What the buffers hold, and this frame's draw lists gathered to compare with it.
    std::vector<ImDrawVert> uploadedVertices_, vertices_;
    std::vector<std::uint32_t> uploadedIndices_;
    UiDrawBatches batches_;
    bool uploadedAny_ = false;
};

}  // namespace tq
