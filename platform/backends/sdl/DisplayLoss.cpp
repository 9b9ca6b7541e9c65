#include "platform/backends/sdl/DisplayLoss.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstring>

namespace tq {

namespace {

constexpr char kDisplayClosed[] = "The display closed (the connection to the X server was lost); the game ends.\n";

// Runs inside the X library on whichever thread noticed the loss: it writes and leaves without
// running exit handlers, as any of them would wait on the lost display. Every write of the
// progress store has already reached its file, so nothing is lost.
int endOnLostDisplay(Display*) {
    const ssize_t written = ::write(STDERR_FILENO, kDisplayClosed, std::strlen(kDisplayClosed));
    (void)written;
    ::_exit(1);
}

}  // namespace

void endGameWhenTheDisplayCloses() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    XSetIOErrorHandler(endOnLostDisplay);
}

}  // namespace tq
