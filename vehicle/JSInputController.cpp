/*
 * Merges keys and on-screen buttons into two driving axes each frame. The vertical one jumps
 * straight to its value, while the horizontal one moves towards its target at a limited rate.
 */
#include "vehicle/JSInputController.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace tq {

void JSInputController::onFrame() {
    const Input& in = input();

    verticalInput = 0.0f;
    // Forward wins when both directions are held, as left does below.
    if (in.getKey(Key::W) || pressed(accelerateButton) || in.getKey(Key::UpArrow)) {
        verticalInput = 1.0f;
    } else if (in.getKey(Key::S) || pressed(revButton) || in.getKey(Key::DownArrow)) {
        verticalInput = -1.0f;
    }

    float target = 0.0f;
    if (in.getKey(Key::A) || pressed(leftButton) || in.getKey(Key::LeftArrow)) {
        target = -1.0f;
    } else if (in.getKey(Key::D) || pressed(rightButton) || in.getKey(Key::RightArrow)) {
        target = 1.0f;
    }

    const float step = steerSpeed * time().deltaSeconds;
    // At speed 2 a 0.1 s frame moves 0.2; snapping within one step prevents jitter around the
    // target.
    if (std::fabs(target - horizontalInput) <= step) {
        horizontalInput = target;
    } else {
        horizontalInput += target > horizontalInput ? step : -step;
    }
}

}  // namespace tq
