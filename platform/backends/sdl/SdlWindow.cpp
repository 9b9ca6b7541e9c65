/*
 * Owns the SDL window, its OpenGL context and the opened gamepads, and turns SDL's events into the
 * engine's input. open creates window and context; attach then links an engine and its controls,
 * and until that is done input is dropped and sizes are kept here alone. pumpEvents drains the SDL
 * queue through handleEvent, which offers events to the filter first and then sends keys, pointer,
 * touches and pad changes to the engine by way of queue. refreshSize keeps the window, pixel and
 * engine sizes in agreement, and swap shows the picture and holds the frame rate to the display's
 * when vsync is wanted.
 */
#include "platform/backends/sdl/SdlWindow.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/backends/sdl/DisplayLoss.h"
#include "platform/backends/sdl/GlDriverThreads.h"

namespace tq {

namespace {

// SDL's video stays up for the rest of the process once started: reconnecting to the display
// for every window costs time and, on a busy display server, can fail.
bool startSdlVideo(std::string& error) {
    // Set only after SDL has started, so a failed start can be tried again by the next window.
    static bool started = false;
    if (started) return true;
    // Before the display is opened: the software driver reads its thread count when it starts.
    applyRasterThreadDefault(usableCores());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    started = true;
    endGameWhenTheDisplayCloses();
    // Quitting is left to process exit, so destroying a window does not stop the video for the
    // next one.
    std::atexit([] { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS); });
    return true;
}

}  // namespace

// The context goes before the window it was made for. The null checks cover an open that failed
// halfway.
SdlWindow::~SdlWindow() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool SdlWindow::open(const WindowOptions& options, std::string& error) {
    // Touches come as touches; the UI routes them itself, so no mouse copies of them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The reverse as well: a mouse click does not also arrive as a touch.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A full-screen window stays up when the player switches to another one.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!startSdlVideo(error)) return false;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (window_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    // Lets swap do the waiting itself when the driver does not honour the swap interval.
    paced_ = options.vsync;
    refreshSize();
    return true;
}

// Reads the size in window units and in pixels, which differ on high-density displays, for example
// 1280x720 against 2560x1440. Called from open before an engine is linked, so the engine gets its
// sizes when attach calls again.
void SdlWindow::refreshSize() {
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    SDL_DisplayMode shown;
    // An unknown rate is reported as 0; the previous one is kept then, because swap divides by it.
    if (SDL_GetWindowDisplayMode(window_, &shown) == 0 && shown.refresh_rate > 0) refreshRate_ = shown.refresh_rate;
    if (engine_ != nullptr) {
        engine_->app().setScreenSize(drawableWidth_, drawableHeight_);
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0)
            engine_->app().setCurrentResolution({mode.w, mode.h, mode.refresh_rate > 0 ? mode.refresh_rate : 60});
    }
}

// engine_ is set before refreshSize so that the engine learns the current size at once. The
// callbacks handed over hold `this`, so they may be called only while this window exists.
void SdlWindow::attach(Engine& engine, ControlsConfig controls) {
    engine_ = &engine;
    controls_ = std::move(controls);
    refreshSize();
    engine.app().setFullScreenSetter([this](bool on) { setFullScreen(on); });
    engine.app().setResolutionSetter([this](int w, int h, bool on) { setResolution(w, h, on); });
    Log& log = engine.log();
    engine.app().setUrlOpener([this, &log](const std::string& url) {
        // The result tells only whether the launch began; an opener that fails later is reported
        // by pumpEvents.
        const bool started = urlLauncher_.start(url);
        if (!started) log.warning("Could not open " + url);
        return started;
    });
}

void SdlWindow::setFullScreen(bool on) {
    if (window_ == nullptr) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Refreshed here so that the engine has the new size without waiting for the window event.
    refreshSize();
}

// In full screen the width and height are ignored, since desktop full screen keeps the display's
// own mode. Otherwise full screen is left first, and a size of zero or less leaves the window as
// it is.
void SdlWindow::setResolution(int width, int height, bool fullScreen) {
    if (window_ == nullptr) return;
    SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullScreen && width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
    refreshSize();
}

// Sleeps away the rest of the refresh interval when the driver returned early. At 60 Hz the
// interval is 16.7 ms: 5 ms after the last swap it sleeps about 11.7 ms, while after 16.2 ms the
// remainder is under 1 ms and it goes on.
void SdlWindow::swap() {
    SDL_GL_SwapWindow(window_);
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 now = SDL_GetPerformanceCounter();
    // A lastSwap_ of 0 means nothing was shown yet, so there is no interval to keep.
    if (paced_ && lastSwap_ != 0) {
        const double interval = 1.0 / refreshRate_;
        const double since = static_cast<double>(now - lastSwap_) / static_cast<double>(frequency);
        // A driver that waited for the refresh leaves well under a millisecond here.
        if (interval - since > 0.001) {
            std::this_thread::sleep_for(std::chrono::duration<double>(interval - since));
            // Read again after the sleep; with the older time the next interval would include this
            // sleep and the next frame would come too early.
            now = SDL_GetPerformanceCounter();
        }
    }
    lastSwap_ = now;
}

void SdlWindow::queue(const InputEvent& e) {
    if (engine_ != nullptr) engine_->input().queue(e);
}

// Scales window units to pixels and turns y to grow upwards. With a 1280x720 window drawn at
// 2560x1440, (100, 20) becomes (200, 1400). A window without width or height falls back to a scale
// of 1.
glm::vec2 SdlWindow::toGamePixels(float x, float y) const {
    const float sx = windowWidth_ > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_) : 1.0f;
    const float sy = windowHeight_ > 0 ? static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_) : 1.0f;
    return {x * sx, static_cast<float>(drawableHeight_) - y * sy};
}

// Also collects the URL openers that have ended, so their failures reach the log. Returns false
// from the moment a close was requested.
bool SdlWindow::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) handleEvent(e);
    for (const UrlLauncher::Ended& ended : urlLauncher_.reap()) {
        if (!ended.succeeded && engine_ != nullptr) engine_->log().warning("Could not open " + ended.url);
    }
    return !closeRequested_;
}

void SdlWindow::keyEvent(const SDL_Event& e, bool down) {
    // Held keys make SDL repeat the key-down event; the engine is told only of the first press.
    if (e.key.repeat != 0) return;
    // The name comes from the key's meaning in the current layout, not from its position on the
    // keyboard.
    keyboardKey(SDL_GetKeyName(e.key.keysym.sym), down);
}

void SdlWindow::keyboardKey(const std::string& name, bool down) {
    // The player's remap wins over the built-in name; one that leads to Key::Unknown silences the
    // key.
    auto remap = controls_.keyRemaps.find(name);
    const Key key = remap != controls_.keyRemaps.end() ? remap->second : keyForKeyboardName(name);
    if (key == Key::Unknown) return;
    queue({down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, key});
}

// Turns the state of a pad input into key events, sent only on a change, so callers may report the
// same state repeatedly. Several inputs can share a key, so holders are counted: with stick and
// d-pad on one key, the first press sends KeyDown, the second nothing, and KeyUp waits until both
// are let go.
void SdlWindow::setPadInput(PadInput input, bool held) {
    bool& was = padHeld_[static_cast<std::size_t>(input)];
    if (was == held) return;
    was = held;
    const Key key = controls_.padKey(input);
    if (key == Key::Unknown) return;
    int& holders = padKeyHolders_[key];
    holders += held ? 1 : -1;
    if (held && holders == 1) queue({InputEvent::Type::KeyDown, key});
    if (!held && holders == 0) queue({InputEvent::Type::KeyUp, key});
}

void SdlWindow::padButton(int button, bool down) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: setPadInput(PadInput::ButtonA, down); break;
        case SDL_CONTROLLER_BUTTON_B: setPadInput(PadInput::ButtonB, down); break;
        case SDL_CONTROLLER_BUTTON_X: setPadInput(PadInput::ButtonX, down); break;
        case SDL_CONTROLLER_BUTTON_Y: setPadInput(PadInput::ButtonY, down); break;
        case SDL_CONTROLLER_BUTTON_BACK: setPadInput(PadInput::Back, down); break;
        case SDL_CONTROLLER_BUTTON_START: setPadInput(PadInput::Start, down); break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: setPadInput(PadInput::LeftShoulder, down); break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: setPadInput(PadInput::RightShoulder, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: setPadInput(PadInput::DpadUp, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: setPadInput(PadInput::DpadDown, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: setPadInput(PadInput::DpadLeft, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: setPadInput(PadInput::DpadRight, down); break;
        default: break;
    }
}

// Turns an analogue axis into held or not held. With a threshold of 0.5, a value of -20000 is
// about -0.61 and holds the left direction.
void SdlWindow::padAxis(int axis, int value) {
    const float v = static_cast<float>(value) / 32767.0f;
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            // Both directions are set on each event, so a stick flung from one side to the other
            // releases the first even when no centre position was reported.
            setPadInput(PadInput::LeftStickLeft, v < -controls_.stickThreshold);
            setPadInput(PadInput::LeftStickRight, v > controls_.stickThreshold);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:  // SDL's y grows downwards
            setPadInput(PadInput::LeftStickUp, v < -controls_.stickThreshold);
            setPadInput(PadInput::LeftStickDown, v > controls_.stickThreshold);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: setPadInput(PadInput::LeftTrigger, v > controls_.triggerThreshold); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: setPadInput(PadInput::RightTrigger, v > controls_.triggerThreshold); break;
        default: break;
    }
}

void SdlWindow::handleEvent(const SDL_Event& e) {
    // An event the filter takes goes no further, whatever its type.
    if (eventFilter_ && eventFilter_(e)) return;
    switch (e.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            if (engine_ != nullptr) engine_->app().quit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                refreshSize();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                const bool now = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                // Repeated reports of the same state are dropped, so the listener hears real
                // changes only.
                if (now == focused_) break;
                focused_ = now;
                // Nothing stays held while the player is away.
                if (!now && engine_ != nullptr) engine_->input().releaseAll();
                if (focusListener_) focusListener_(now);
            }
            break;
        case SDL_KEYDOWN: keyEvent(e, true); break;
        case SDL_KEYUP: keyEvent(e, false); break;
        case SDL_MOUSEMOTION:
            // Skips mouse events that SDL made from a touch, which already arrive as finger
            // events.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            queue({InputEvent::Type::PointerMove, Key::Unknown, toGamePixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Only the left button acts as the pointer.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            queue({e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
                   Key::Unknown, toGamePixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // The precise value keeps the fractions of a step that smooth wheels and touchpads
            // report.
            queue({InputEvent::Type::Scroll, Key::Unknown, {}, e.wheel.preciseY});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            const glm::vec2 p{e.tfinger.x * static_cast<float>(drawableWidth_),
                              (1.0f - e.tfinger.y) * static_cast<float>(drawableHeight_)};
            const auto type = e.type == SDL_FINGERDOWN   ? InputEvent::Type::TouchDown
                              : e.type == SDL_FINGERUP ? InputEvent::Type::TouchUp
                                                       : InputEvent::Type::TouchMove;
            // The finger's id goes along so that several touches at once can be told apart.
            queue({type, Key::Unknown, p, 0.0f, static_cast<int>(e.tfinger.fingerId)});
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                // The added event carries a device index, the removed event an instance id. Pads
                // are stored by instance id so that removal can find them.
                const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                if (pads_.count(id) == 0) {
                    pads_[id] = pad;
                    if (engine_ != nullptr) engine_->log().info(std::string("Gamepad connected: ") + SDL_GameControllerName(pad));
                } else {
                    // The pad was already open, and SDL counts opens of a device, so this gives
                    // back the extra one.
                    SDL_GameControllerClose(pad);
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                // Let go of whatever the pad was holding.
                for (std::size_t i = 0; i < padHeld_.size(); ++i) setPadInput(static_cast<PadInput>(i), false);
                if (engine_ != nullptr) engine_->log().info("Gamepad disconnected");
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            padButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            padAxis(e.caxis.axis, e.caxis.value);
            break;
        default:
            break;
    }
}

}  // namespace tq
