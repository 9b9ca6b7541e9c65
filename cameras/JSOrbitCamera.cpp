/*
 * Turns pointer, touch and wheel input into a wished yaw, a wished pitch and a zoom goal. Each
 * frame smooths the node's current angles towards the wishes and places the camera from the result
 * and distance. Zooming runs beside this as a routine that rewrites distance frame by frame, so
 * the placement picks the glide up without further coupling.
 */
#include "cameras/JSOrbitCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/app/App.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace tq {

void JSOrbitCamera::onFirstFrame() {
    // A distance set beforehand is kept; only 0 triggers the measurement.
    if (distance == 0.0f && target) distance = glm::distance(node().position(), target->node().position());
}

bool JSOrbitCamera::insideControlArea(glm::vec2 point) const {
    const float screenW = static_cast<float>(app().screenWidth());
    const float screenH = static_cast<float>(app().screenHeight());
    const float w = middleAreaPercentage * screenW;
    const float h = middleAreaPercentage * screenH;
    // The area is centred: on a screen 1000 wide with a share of 0.3 it spans 350 up to, but not
    // including, 650.
    const float left = (screenW - w) * 0.5f;
    const float bottom = (screenH - h) * 0.5f;
    return point.x >= left && point.x < left + w && point.y >= bottom && point.y < bottom + h;
}

void JSOrbitCamera::beginZoom(float goal) {
    // Two glides running together would both write distance, so the earlier one is stopped first.
    if (zoomCoroutine) stopRoutine(zoomCoroutine);
    zoomCoroutine = startRoutine(ZoomToTarget(goal));
}

void JSOrbitCamera::onFrame() {
    const Input& in = input();
    const float dt = time().deltaSeconds;

    if (insideControlArea(in.pointerPosition()) && in.pointerHeld()) {
        yaw = yaw + rotationSpeed * in.getAxis("Mouse X");
        pitch = std::clamp(pitch - rotationSpeed * in.getAxis("Mouse Y"), 5.0f, 90.0f);
    }

    if (in.touchCount() == 2) {
        const Touch& t0 = in.touch(0);
        const Touch& t1 = in.touch(1);
        if (insideControlArea(t0.position) && insideControlArea(t1.position) && t0.phase == TouchPhase::Moved &&
            t1.phase == TouchPhase::Moved) {
            const glm::vec2 p0 = t0.position;
            const glm::vec2 p1 = t1.position;
            const glm::vec2 d0 = t0.deltaPosition;
            const glm::vec2 d1 = t1.deltaPosition;
            // Subtracting each finger's delta gives its previous position, so this is the change
            // in the gap between the fingers since then.
            const float change = (glm::length(p0 - p1) - glm::length((p0 - d0) - (p1 - d1))) * zoomSpeed * dt;
            if (change != 0.0f) beginZoom(std::clamp(distance + change, minZoom, maxZoom));
            yaw = yaw + rotationSpeed * (d0.x + d1.x) * 0.5f;
            pitch = std::clamp(pitch - rotationSpeed * (d0.y + d1.y) * 0.5f, 5.0f, 90.0f);
        }
    } else {
        const float scroll = in.getAxis("Mouse ScrollWheel");
        // The goal starts from the present distance, even in mid-glide: at 10 m, a scroll of 0.1
        // with speed 10 asks for 9 m.
        if (scroll != 0.0f) beginZoom(std::clamp(distance - scroll * zoomSpeed, minZoom, maxZoom));
    }

    const glm::vec3 euler = node().eulerAngles();
    const float cy = euler.y;
    // The goal is expressed relative to the current angle to take the short way. From 350 towards
    // a wish of 10, wrap gives 20 and the goal is 370, not a 340 degree turn back.
    const float newYaw = Smooth(cy, cy + wrap(yaw - cy), rotationVelocityX, rotationSmoothTime, dt);
    const float cp = euler.x;
    const float newPitch = Smooth(cp, cp + wrap(pitch - cp), rotationVelocityY, rotationSmoothTime, dt);

    if (!target) return;
    const glm::quat r = quatFromEuler(glm::vec3(newPitch, newYaw, 0.0f));
    node().setPosition(target->node().position() - r * glm::vec3(0.0f, 0.0f, distance));
    node().lookAt(target->node().position(), glm::vec3(0.0f, 1.0f, 0.0f));
}

Routine JSOrbitCamera::ZoomToTarget(float targetZoom) {
    const float startZoom = distance;
    const double startTime = time().timeSeconds;
    // A zoomTime of 0 skips the loop, so the division by it is not reached and distance jumps to
    // the goal.
    while (time().timeSeconds < startTime + zoomTime) {
        const double elapsed = time().timeSeconds - startTime;
        distance = startZoom + (targetZoom - startZoom) *
                                   std::clamp(static_cast<float>(elapsed / zoomTime), 0.0f, 1.0f);
        co_await nextFrame();
    }
    distance = targetZoom;
}

float JSOrbitCamera::wrap(float degrees) {
    // Flooring brings negative angles into range too: -90 becomes 270, then -90 again, while 180
    // stays 180.
    float a = degrees - std::floor(degrees / 360.0f) * 360.0f;
    a = std::clamp(a, 0.0f, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    return a;
}

float JSOrbitCamera::Smooth(float current, float goal, float& velocity, float smoothTime, float deltaSeconds) {
    const float t = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / t;
    const float a = omega * deltaSeconds;
    const float e = 1.0f / (1.0f + a + 0.48f * a * a + 0.235f * a * a * a);
    const float delta = current - goal;
    const float k = (velocity + omega * delta) * deltaSeconds;
    velocity = (velocity - omega * k) * e;
    float result = goal + (delta + k) * e;
    // True when the step reached or passed the goal from either side; snapping there and clearing
    // the velocity prevents oscillation.
    if ((goal - current > 0.0f) == (result > goal)) {
        result = goal;
        velocity = 0.0f;
    }
    return result;
}

}  // namespace tq
