#pragma once

#include "platform/core/Engine.h"

namespace tq {

struct HeadlessOptions {
    float frameSeconds = 1.0f / 60.0f;
    double seconds = 0.0;  // real (frame) seconds to run; the game may quit earlier
    int screenWidth = 1280;
    int screenHeight = 720;
    bool offline = false;
};

// The game without a window or audio device: a fixed frame duration, as fast as the machine
// allows. URLs are only recorded and logged.
class HeadlessBackend {
public:
    explicit HeadlessBackend(HeadlessOptions options) : options_(options) {}

    // Screen, reachability and URL opening of the run.
    void attach(Engine& engine) const;
    // Runs frames until `seconds` of frame time have passed or the game asks to quit.
    // Returns the number of frames run.
    long run(Engine& engine) const;

private:
    HeadlessOptions options_;
};

}  // namespace tq
