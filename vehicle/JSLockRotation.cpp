/*
 * Sets the object's world position from the wheel each frame and leaves its rotation alone.
 */
#include "vehicle/JSLockRotation.h"

namespace tq {

void JSLockRotation::onFirstFrame() { initialPosition = node().localPosition(); }

void JSLockRotation::onFrame() {
    if (!wheel) return;
    node().setPosition(wheel->node().position() + wheel->node().forward() * initialPosition.z);
}

}  // namespace tq
