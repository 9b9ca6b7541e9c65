#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace tq {

class PhysicsWorld;

// A rigid body on a scene object: its colliders (on the object and on children without a body of
// their own) make up its shape. A dynamic body is moved by the simulation, which writes its pose
// to the node after every step; a kinematic body follows its node and pushes dynamic bodies.
// Moving the node of a dynamic body from a script teleports it. All vectors are in world
// coordinates unless a name says local.
class PhysicsBody : public Component {
public:
    float massKg = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    // Fraction of the linear / angular velocity lost per second (0: none, 1: all).
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    // Air drag: a force of airDragNsPerM2 * |v| * v against the velocity, N per (m/s)^2.
    float airDragNsPerM2 = 0.0f;

    // Centre of mass in the body's local coordinates, metres.
    glm::vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(const glm::vec3& localMeters);
    glm::vec3 worldCenterOfMass() const;

    // Velocity of the centre of mass, m/s.
    glm::vec3 velocity() const { return velocity_; }
    void setVelocity(const glm::vec3& metersPerSecond);
    // Angular velocity, rad/s about the world axes.
    glm::vec3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(const glm::vec3& radiansPerSecond);

    // A force (N) at a world point, and the torque it gives about the centre of mass, act during
    // the next physics step only.
    void addForceAtPosition(const glm::vec3& forceN, const glm::vec3& worldPoint);

    void onEnable() override;
    void onDisable() override;

    // For the physics backend.
    struct Pending {
        glm::vec3 forceN{0.0f};
        glm::vec3 torqueNm{0.0f};
        bool velocityWritten = false;
        bool centerOfMassChanged = false;
    };
    Pending takePending();
    // The backend's view after a step: the simulated velocities.
    void storeSimulatedVelocity(const glm::vec3& linear, const glm::vec3& angular) {
        velocity_ = linear;
        angularVelocity_ = angular;
    }

private:
    PhysicsWorld* world_ = nullptr;
    glm::vec3 centerOfMass_{0.0f};
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    Pending pending_;
};

}  // namespace tq
