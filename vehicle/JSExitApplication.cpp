/*
 * Lets the keyboard quit the game or toggle full screen, remembering the window's size across the
 * switch.
 */
#include "vehicle/JSExitApplication.h"

#include "platform/app/App.h"
#include "platform/input/Input.h"

namespace tq {

void JSExitApplication::onFirstFrame() {
    screenWidth = app().screenWidth();
    screenHeight = app().screenHeight();
}

void JSExitApplication::onFrame() {
    if (input().getKeyDown(Key::Escape)) app().quit();
    if (input().getKeyDown(Key::PageUp)) ToggleFullscreen();
}

void JSExitApplication::ToggleFullscreen() {
    const bool was = isFullscreen;
    isFullscreen = !was;
    if (was) {
        app().setResolution(screenWidth, screenHeight, false);
    } else {
        // Read before setResolution changes it, so a window resized since the start comes back at
        // its latest size.
        screenWidth = app().screenWidth();
        screenHeight = app().screenHeight();
        const Resolution display = app().currentResolution();
        app().setResolution(display.width, display.height, true);
    }
}

}  // namespace tq
