/*
 * Sets a tipped quad back on its wheels. A frame timer adds up time only while the quad is both
 * tipped and still, and any other frame clears it, so the wait must be unbroken. The R key skips
 * both conditions.
 */
#include "vehicle/QuadRighting.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace tq {

void QuadRighting::onFirstFrame() { body = Handle<PhysicsBody>(object().getComponent<PhysicsBody>()); }

// An up.y of 0.5 is a tilt of 60 degrees from upright, since cos 60 = 0.5.
bool QuadRighting::isUpsideDownOrOnItsSide() const { return node().up().y < 0.5f; }

void QuadRighting::onFrame() {
    if (input().getKeyDown(Key::R)) {
        RightQuad();
        return;
    }
    const bool still = !body || glm::length(body->velocity()) < stillSpeedMps;
    if (!isUpsideDownOrOnItsSide() || !still) {
        stillUpsideDownSeconds = 0.0f;
        return;
    }
    stillUpsideDownSeconds += time().deltaSeconds;
    if (stillUpsideDownSeconds >= secondsBeforeRighting) RightQuad();
}

void QuadRighting::RightQuad() {
    stillUpsideDownSeconds = 0.0f;
    // Keep the heading: the forward axis flattened onto the ground, or the up axis's flattened
    // opposite when the quad stands on its nose or tail.
    glm::vec3 forward = node().forward();
    forward.y = 0.0f;
    if (glm::length(forward) < 1e-3f) {
        forward = -node().up();
        forward.y = 0.0f;
    }
    // Yaw is measured from +z towards +x: forward (1, 0, 0) gives 90 degrees.
    const float yawDegrees =
        glm::length(forward) < 1e-3f ? 0.0f : glm::degrees(std::atan2(forward.x, forward.z));
    node().setPosition(node().position() + glm::vec3(0.0f, liftMeters, 0.0f));
    node().setEulerAngles(glm::vec3(0.0f, yawDegrees, 0.0f));
    if (body) {
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
}

}  // namespace tq
