#include "platform/physics/PhysicsBody.h"

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace tq {

namespace {
constexpr float kCenterOfMassToleranceMeters = 1e-3f;
}

void PhysicsBody::setCenterOfMass(const glm::vec3& localMeters) {
    // A centre of mass worked out every frame from a moving marker carries rounding (a tenth of a
    // millimetre a kilometre from the origin), and each change rebuilds the body, losing its
    // contacts: moves below a millimetre are not a change.
    if (glm::length(localMeters - centerOfMass_) < kCenterOfMassToleranceMeters) return;
    centerOfMass_ = localMeters;
    pending_.centerOfMassChanged = true;
}

glm::vec3 PhysicsBody::worldCenterOfMass() const { return node().transformPoint(centerOfMass_); }

void PhysicsBody::setVelocity(const glm::vec3& metersPerSecond) {
    velocity_ = metersPerSecond;
    pending_.velocityWritten = true;
}

void PhysicsBody::setAngularVelocity(const glm::vec3& radiansPerSecond) {
    angularVelocity_ = radiansPerSecond;
    pending_.velocityWritten = true;
}

void PhysicsBody::addForceAtPosition(const glm::vec3& forceN, const glm::vec3& worldPoint) {
    pending_.forceN += forceN;
    pending_.torqueNm += glm::cross(worldPoint - worldCenterOfMass(), forceN);
}

PhysicsBody::Pending PhysicsBody::takePending() {
    Pending taken = pending_;
    pending_ = Pending{};
    return taken;
}

void PhysicsBody::onEnable() {
    world_ = engine().find<PhysicsWorld>();
    if (world_ != nullptr) world_->addBody(*this);
}

void PhysicsBody::onDisable() {
    if (world_ != nullptr) world_->removeBody(*this);
    world_ = nullptr;
}

}  // namespace tq
