#pragma once

namespace tq {

// When the window's X server goes away (the display closes, the session ends), the game ends at
// once with one line on standard error and exit status 1. Without this, the X library's own
// handler exits through the process's exit handlers, which try to reach the lost display again
// and spin instead of ending. Call once SDL's video runs; with no X display it does nothing.
void endGameWhenTheDisplayCloses();

}  // namespace tq
