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

    void onFirstFrame() override;
    void onPhysicsStep() override;

    glm::vec3 currentVelocity() const { return velocity; }
};

}  // namespace tq
