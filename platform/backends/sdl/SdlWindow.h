#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/app/UrlLauncher.h"
#include "platform/backends/sdl/ControlsFile.h"
#include "platform/core/Engine.h"

struct SDL_Window;
struct _SDL_GameController;
union SDL_Event;

namespace tq {

struct WindowOptions {
    std::string title = "Trail Quads";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;  // for tests: a window nobody sees, drawn all the same
};

// The game's window with its OpenGL 3.3 core context, and the player's devices: keyboard,
// mouse, touch and gamepads (with hot-plug), all turned into the engine's input events with the
// pointer's origin at the lower left.
class SdlWindow {
public:
    using FocusListener = std::function<void(bool focused)>;

    SdlWindow() = default;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow();

    // False, with the reason in `error`, when no window or context can be made (no display).
    [[nodiscard]] bool open(const WindowOptions& options, std::string& error);
    // Screen size, full-screen switching and URL opening of the run; input goes to its engine.
    void attach(Engine& engine, ControlsConfig controls);

    // Takes every pending window and device event; false once the window was asked to close.
    bool pumpEvents();
    // Applies one event (also what tests push through SDL's queue).
    void handleEvent(const SDL_Event& event);
    void swap();
    // A keyboard key by the name the keyboard gives it ("W", "Up", "Left Shift"), pressed or let
    // go, through the player's controls file as a real key is (a play file's keys come here).
    void keyboardKey(const std::string& name, bool down);

    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    SDL_Window* handle() const { return window_; }
    void* glContext() const { return context_; }
    bool focused() const { return focused_; }
    // Told when the window gains or loses the keyboard focus: the game's foreground and background.
    void setFocusListener(FocusListener listener) { focusListener_ = std::move(listener); }
    // Told of every event first (the developer inspector takes them); true swallows it.
    void setEventFilter(std::function<bool(const SDL_Event&)> filter) { eventFilter_ = std::move(filter); }
    void setFullScreen(bool on);
    // Full screen at the desktop's resolution, or a window of width x height.
    void setResolution(int width, int height, bool fullScreen);
    int connectedGamepads() const { return static_cast<int>(pads_.size()); }

private:
    void keyEvent(const SDL_Event& e, bool down);
    void padButton(int button, bool down);
    void padAxis(int axis, int value);
    void setPadInput(PadInput input, bool held);
    void queue(const InputEvent& e);
    glm::vec2 toGamePixels(float x, float y) const;  // window coordinates to lower-left pixels
    void refreshSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    Engine* engine_ = nullptr;
    ControlsConfig controls_ = ControlsConfig::defaults();
    bool focused_ = true;
    bool closeRequested_ = false;
    int windowWidth_ = 0, windowHeight_ = 0;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    FocusListener focusListener_;
    UrlLauncher urlLauncher_;
    std::function<bool(const SDL_Event&)> eventFilter_;
    std::map<int, _SDL_GameController*> pads_;  // by joystick instance id
    // Which gamepad inputs are held now, and how many hold each game key, so a key stays down
    // while any of its inputs (stick, d-pad, keyboard) holds it.
    std::array<bool, static_cast<std::size_t>(PadInput::Count)> padHeld_{};
    std::map<Key, int> padKeyHolders_;
    // Frames wait for the display's refresh where the driver does not (software drivers and
    // virtual displays swap at once): a game drawing 130 frames a second on a screen showing 60
    // burns twice the processor time for nothing.
    bool paced_ = false;
    int refreshRate_ = 60;
    std::uint64_t lastSwap_ = 0;
};

}  // namespace tq
