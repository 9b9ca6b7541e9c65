#pragma once

#include "platform/core/Behaviour.h"

namespace tq {

// Escape quits the game; Page Up switches between full screen at the display's resolution and
// the window it came from.
class JSExitApplication : public Behaviour {
public:
    void onFirstFrame() override;
    void onFrame() override;

    void ToggleFullscreen();

private:
    // Believed windowed at the start, whatever the real mode: the first Page Up goes full screen.
    bool isFullscreen = false;
    // The window to return to when leaving full screen.
    int screenWidth = 0;
    int screenHeight = 0;
};

}  // namespace tq
