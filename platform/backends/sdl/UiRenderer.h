#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/backends/sdl/RenderStats.h"
#include "platform/core/Log.h"

struct SDL_Window;
union SDL_Event;
struct ImFont;

namespace tq {

class Engine;
class UiDrawBuffers;

// Frame figures the overlay and the inspector show.
struct FrameFigures {
    float frameMilliseconds = 0.0f;
    float framesPerSecond = 0.0f;
    int drawCalls = 0;
    long triangles = 0;
    int particles = 0;
};

// Draws the scene's canvases through Dear ImGui's draw lists with the game's font, and the
// developer tools on top: the frames-per-second overlay and the inspector (the object tree, the
// log, the frame figures).
class UiRenderer {
public:
    UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    ~UiRenderer();

    // Needs the window's current OpenGL context.
    bool init(SDL_Window* window, void* glContext, Log& log);
    // True when the inspector wants the event for itself (typing into it, dragging its windows).
    bool takeEvent(const SDL_Event& event);
    // Draws this frame's UI into the window's framebuffer; returns what it asked of the driver.
    DriverWork render(Engine& engine, int width, int height, const FrameFigures& figures);

    void toggleInspector() { inspectorOpen_ = !inspectorOpen_; }
    void toggleFpsOverlay() { fpsOverlay_ = !fpsOverlay_; }
    bool inspectorOpen() const { return inspectorOpen_; }
    bool fpsOverlay() const { return fpsOverlay_; }
    void setFpsOverlay(bool on) { fpsOverlay_ = on; }

private:
    void drawCanvases(Engine& engine, int height);
    void drawInspector(Engine& engine, const FrameFigures& figures);

    bool ready_ = false;
    bool inspectorOpen_ = false;
    bool fpsOverlay_ = false;
    ImFont* font_ = nullptr;
    std::unique_ptr<UiDrawBuffers> buffers_;
    float fontPixels_ = 32.0f;
    std::string fontBytes_;
    std::deque<std::string> logLines_;
};

// GL textures the UI holds for pictures, one per picture still in use.
std::size_t uiPictureTexturesHeld();

}  // namespace tq
