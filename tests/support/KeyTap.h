#pragma once

#include "platform/backends/headless/Harness.h"
#include "platform/input/Key.h"

namespace tq::testing {

// A key pressed for one frame and let go, with the frame that sees it let go: a player's tap.
inline void tapKey(Harness& h, Key key) {
    h.pressKey(key);
    h.runFrames(1);
    h.releaseKey(key);
    h.runFrames(1);
}

}  // namespace tq::testing
