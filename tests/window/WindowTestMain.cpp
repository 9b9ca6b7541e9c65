#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Under xvfb-run the tests use its display; without one, SDL's offscreen driver draws the
    // same pictures with no screen.
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') setenv("SDL_VIDEODRIVER", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
