#pragma once

#include <cstdint>

namespace tq {

// Frame time as the scripts read it. All durations are in seconds. Game time is the frame's
// duration times the time scale; inside a physics step `deltaSeconds` is the fixed step.
struct Time {
    static constexpr float kDefaultFixedDeltaSeconds = 0.02f;
    // Longest stretch of game time one frame may advance, so a stalled frame cannot trigger a
    // burst of physics steps.
    static constexpr float kMaximumDeltaSeconds = 1.0f / 3.0f;

    float deltaSeconds = 0.0f;
    float unscaledDeltaSeconds = 0.0f;
    float fixedDeltaSeconds = kDefaultFixedDeltaSeconds;
    float timeScale = 1.0f;
    double timeSeconds = 0.0;          // game time since the run began
    double unscaledTimeSeconds = 0.0;  // real (frame) time since the run began
    double fixedTimeSeconds = 0.0;     // game time of the last physics step
    std::int64_t frameCount = 0;
    bool inPhysicsStep = false;
};

}  // namespace tq
