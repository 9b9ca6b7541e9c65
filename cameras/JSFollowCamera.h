#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace tq {

// Pulls its camera behind the chosen vehicle with a spring and a damper in the horizontal plane,
// holds it at a fixed height above the vehicle and keeps it looking at the vehicle. It runs every
// physics step; the vehicle is the entry of Truck that the stored "player" choice names.
class JSFollowCamera : public Behaviour {
public:
    Handle<SceneObject> target;
    // The desired camera point in the vehicle's local coordinates, metres.
    glm::vec3 offset{0.0f, 3.0f, -7.0f};
    // Spring constant, per second squared.
    float horizontalSpringConstant = 0.5f;
    // Damping constant, per second.
    float horizontalDampingConstant = 0.3f;

private:
    // The camera's own velocity, m/s; y stays 0.
    glm::vec3 velocity{0.0f};

public:
    std::vector<Handle<SceneObject>> Truck;
    // Bounds on the camera's horizontal distance from the vehicle, so a spring that overshoots
    // never takes it over or into the vehicle and one that lags never leaves the vehicle small
    // far ahead. Nearest distance in metres; 0 sets no bound.
    float minimumDistanceMeters = 0.0f;
    // The lowest angle above the vehicle's horizon, degrees, at which the camera, held at its
    // height above the vehicle, may look down on it: it sets the farthest distance. 0 sets no bound.
    float minimumElevationDegrees = 0.0f;

    void onFirstFrame() override;
    void onPhysicsStep() override;

    glm::vec3 currentVelocity() const { return velocity; }

private:
    void keepWithinDistance(glm::vec3& position, const Node& vehicle);
};

}  // namespace tq
