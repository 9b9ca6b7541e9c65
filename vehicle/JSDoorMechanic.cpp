/*
 * Swings a door between its rest rotation and one turned by the opening angle. Each key press
 * replaces the running routine with one that starts at the current rotation and advances once a
 * frame. The rest rotation is captured on the first frame, so interrupted swings never shift
 * either target.
 */
#include "vehicle/JSDoorMechanic.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace tq {

namespace {

// Normalised linear interpolation along the shorter way round.
glm::quat nlerp(const glm::quat& a, glm::quat b, float t) {
    // q and -q are the same rotation; a negative dot product means blending would take the longer
    // way.
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(a * (1.0f - t) + b * t);
}

}  // namespace

void JSDoorMechanic::onFirstFrame() {
    closedRotation = initialRotation = node().localRotation();
}

void JSDoorMechanic::onFrame() {
    if (!input().getKeyDown(toggleKey)) return;
    isOpen = !isOpen;
    // A swing in progress ends where it is; the new one starts from there.
    stopAllRoutines();
    const glm::quat from = node().localRotation();
    if (isOpen) {
        const glm::quat turn = glm::angleAxis(glm::radians(angle), glm::vec3(0.0f, 1.0f, 0.0f));
        startRoutine(RotateDoor(from, initialRotation * turn));
        PlaySound(openSound);
    } else {
        startRoutine(RotateDoor(from, closedRotation));
        PlaySound(closeSound);
    }
}

Routine JSDoorMechanic::RotateDoor(glm::quat startRotation, glm::quat targetRotation) {
    float t = 0.0f;
    while (t < 1.0f) {
        t += time().deltaSeconds * speed;
        // Capping t makes the last step land exactly on the target.
        node().setLocalRotation(nlerp(startRotation, targetRotation, std::min(t, 1.0f)));
        co_await nextFrame();
    }
}

void JSDoorMechanic::PlaySound(const Handle<AudioSource>& sound) {
    if (sound) sound->playOneShot(sound->clip);
}

}  // namespace tq
