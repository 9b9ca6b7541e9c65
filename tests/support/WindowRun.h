#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/headless/Harness.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/render/QualitySettings.h"

namespace tq::testing {

// A run of the game in a small hidden window, advanced at a fixed frame duration. Events pushed
// here go through SDL's queue as a player's would.
struct WindowRun {
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;
    Harness h;
    SdlBackend backend;
    int width;
    int height;
    bool opened = false;

    explicit WindowRun(HarnessOptions options = {}, int windowWidth = kWidth, int windowHeight = kHeight)
        : h(std::move(options)), width(windowWidth), height(windowHeight) {
        WindowedOptions windowed;
        windowed.window.width = width;
        windowed.window.height = height;
        windowed.window.hidden = true;
        windowed.window.vsync = false;
        windowed.window.resizable = false;
        windowed.audio = false;
        std::string error;
        opened = backend.open(h.engine(), windowed, error);
        EXPECT_TRUE(opened) << error;
        // Pictures are drawn as on a large machine wherever the tests run; the cases for a small
        // one say so.
        QualitySettings::setSmallMachine(false);
    }
    void frames(int n, float frameSeconds = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) backend.frame(h.engine(), frameSeconds);
    }
    // Destroys every object, so the next case of a table builds its scene in the same window:
    // opening a window costs more than most cases. The run's statics stay as the last case left them.
    void clearScene() {
        Engine& e = h.engine();
        for (const auto& o : e.objects()) {
            if (o->parent() == nullptr) e.destroy(*o);
        }
        frames(1);
    }
    // Window coordinates (origin top left) of a point in game pixels (origin lower left).
    glm::ivec2 windowPoint(glm::vec2 game) const {
        return {static_cast<int>(game.x), height - static_cast<int>(game.y)};
    }
    void pushMouse(Uint32 type, glm::vec2 game) const {
        SDL_Event e{};
        e.type = type;
        const glm::ivec2 p = windowPoint(game);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = p.x;
            e.motion.y = p.y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = p.x;
            e.button.y = p.y;
        }
        SDL_PushEvent(&e);
    }
    void pushFinger(Uint32 type, SDL_FingerID finger, glm::vec2 game) const {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        e.tfinger.x = game.x / static_cast<float>(width);
        e.tfinger.y = 1.0f - game.y / static_cast<float>(height);
        SDL_PushEvent(&e);
    }
    static void pushKey(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // A key pressed for one frame and let go, with the frame that sees it let go.
    void tap(SDL_Keycode key) {
        pushKey(SDL_KEYDOWN, key);
        frames(1);
        pushKey(SDL_KEYUP, key);
        frames(1);
    }
    // RGBA of a pixel (game coordinates) of the last drawn frame.
    glm::ivec4 pixel(const std::vector<std::uint8_t>& pixels, int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
};

}  // namespace tq::testing
