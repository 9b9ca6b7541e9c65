#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace tq {

// Keeps its camera on a sphere around a target: a mouse drag or a two-finger drag inside the
// middle of the screen turns it, a pinch or the scroll wheel zooms it. Angles are smoothed towards
// the wishes every frame; each zoom glides to its goal over zoomTime.
class JSOrbitCamera : public Behaviour {
public:
    Handle<SceneObject> target;
    // Degrees per unit of pointer axis and per pixel of two-finger movement.
    float rotationSpeed = 5.0f;
    // Smooth time of the angle smoothing, seconds.
    float rotationSmoothTime = 0.1f;
    // Distance per unit of scroll, and factor of the pinch change.
    float zoomSpeed = 10.0f;
    float minZoom = 5.0f;
    float maxZoom = 15.0f;
    // Duration of one zoom glide, seconds.
    float zoomTime = 0.5f;
    // Distance from the target, metres; 0 means measure it on the first frame.
    float distance = 0.0f;
    // Share of the screen width and height that the control area covers (scene data).
    float middleAreaPercentage = 0.3f;

    void onFirstFrame() override;
    void onFrame() override;
    Routine ZoomToTarget(float targetZoom);

    // The critically damped smoothing step; `velocity` is updated.
    static float Smooth(float current, float goal, float& velocity, float smoothTime, float deltaSeconds);
    // An angle in (-180, 180], the short way round.
    static float wrap(float degrees);

    float wishedYaw() const { return yaw; }
    float wishedPitch() const { return pitch; }
    bool zooming() const { return static_cast<bool>(zoomCoroutine) && isRoutineRunning(zoomCoroutine); }

private:
    bool insideControlArea(glm::vec2 point) const;
    void beginZoom(float goal);

    float yaw = 0.0f;
    float pitch = 45.0f;
    float rotationVelocityX = 0.0f;
    float rotationVelocityY = 0.0f;
    RoutineId zoomCoroutine;
};

}  // namespace tq
