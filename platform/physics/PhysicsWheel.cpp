#include "platform/physics/PhysicsWheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace tq {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Share of the contact's relative velocity removed per step: the wheels of a body each judge it
// alone, so taking all of it at once would overshoot between them and make a resting quad shiver.
constexpr float kRelaxation = 0.5f;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Slows `omega` towards 0 by `change` without reversing it; true when it reached 0.
bool slowTowardsZero(float& omega, float change) {
    if (std::fabs(omega) <= change) {
        omega = 0.0f;
        return true;
    }
    omega -= std::copysign(change, omega);
    return false;
}

}  // namespace

float FrictionCurve::evaluate(float slip) const {
    const float x = std::fabs(slip);
    const float es = std::max(extremumSlip, 1e-4f);
    if (x <= es) {
        const float t = x / es;
        return extremumValue * (2.0f * t - t * t);
    }
    if (x >= asymptoteSlip || asymptoteSlip <= es) return asymptoteValue;
    const float t = (x - es) / (asymptoteSlip - es);
    return lerp(extremumValue, asymptoteValue, t * t * (3.0f - 2.0f * t));
}

float PhysicsWheel::rpm() const { return angularVelocity_ * 60.0f / (2.0f * kPi); }

bool PhysicsWheel::getGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void PhysicsWheel::getWorldPose(glm::vec3& positionMeters, glm::quat& rotation) const {
    const Node& mount = node();
    positionMeters = mount.position() - mount.up() * (suspensionDistanceMeters - compressionMeters_);
    rotation = mount.rotation() *
               glm::angleAxis(glm::radians(steerAngleDegrees_), glm::vec3(0.0f, 1.0f, 0.0f)) *
               glm::angleAxis(spinRadians_, glm::vec3(1.0f, 0.0f, 0.0f));
}

PhysicsWheel::StepOutput PhysicsWheel::step(const StepInput& input) {
    const float dt = input.stepSeconds;
    const float r = std::max(radiusMeters, 1e-3f);
    const float inertia = std::max(0.5f * massKg * r * r, 1e-4f);
    const Node& mount = node();
    const glm::vec3 up = mount.up();
    const glm::quat wheelRotation =
        mount.rotation() * glm::angleAxis(glm::radians(steerAngleDegrees_), glm::vec3(0, 1, 0));
    const glm::vec3 rolling = wheelRotation * glm::vec3(0, 0, 1);

    angularVelocity_ += motorTorqueNm_ * dt / inertia;

    StepOutput out;
    if (!input.hit) {
        grounded_ = false;
        compressionMeters_ = 0.0f;
        hit_ = WheelHit{};
        slowTowardsZero(angularVelocity_, brakeTorqueNm_ * dt / inertia);
        spinRadians_ = std::fmod(spinRadians_ + angularVelocity_ * dt, 2.0f * kPi);
        return out;
    }

    grounded_ = true;
    compressionMeters_ = std::clamp(rayLengthMeters() - input.hitDistanceMeters, 0.0f,
                                    suspensionDistanceMeters);
    const float compressionSpeed = -glm::dot(input.contactVelocityMps, up);
    // Past full travel a bump stop five times as stiff as the spring takes over.
    const float beyondTravel = std::max(0.0f, rayLengthMeters() - input.hitDistanceMeters - suspensionDistanceMeters);
    const float load = std::max(0.0f, springNPerM * (compressionMeters_ + PhysicsWheel::kBumpStopStiffness * beyondTravel) +
                                          damperNsPerM * compressionSpeed);

    const glm::vec3 n = input.hitNormal;
    glm::vec3 f = rolling - n * glm::dot(rolling, n);
    if (glm::dot(f, f) < 1e-8f) f = glm::cross(mount.right(), n);
    f = glm::normalize(f);
    const glm::vec3 s = glm::cross(n, f);
    const float vForward = glm::dot(input.contactVelocityMps, f);
    const float vSideways = glm::dot(input.contactVelocityMps, s);

    // Rolling resistance works like a weak brake: a wheel it brings to rest holds the body with
    // up to its torque, so a free quad on flat ground comes to a stop instead of drifting on.
    const float holdingTorque = brakeTorqueNm_ + rollingResistance * load * r;
    const bool locked = holdingTorque > 0.0f && slowTowardsZero(angularVelocity_, holdingTorque * dt / inertia);

    const float surface = angularVelocity_ * r;
    const float reference = std::max({std::fabs(vForward), std::fabs(surface), lowSpeedMps, 1e-3f});
    const float forwardSlip = (surface - vForward) / reference;
    const float sidewaysSlip = vSideways / reference;
    const float blend = std::clamp(std::hypot(vForward, vSideways) / std::max(lowSpeedMps, 1e-3f), 0.0f, 1.0f);
    float maxForward =
        lerp(forwardFriction.extremumValue, forwardFriction.evaluate(forwardSlip), blend) * load;
    const float maxSideways =
        lerp(sidewaysFriction.extremumValue, sidewaysFriction.evaluate(sidewaysSlip), blend) * load;

    // The force that would leave no relative velocity after this step, gravity included; the
    // body's effective mass at the contact along a direction, shared by the grounded wheels.
    const glm::vec3 arm = input.hitPointMeters - input.centerOfMassMeters;
    const float wheelsSharing = static_cast<float>(std::max(input.groundedWheels, 1));
    auto effectiveMass = [&](const glm::vec3& direction) {
        const glm::vec3 c = glm::cross(arm, direction);
        const float denominator = input.inverseMass + glm::dot(c, input.inverseInertiaWorld * c);
        return denominator > 1e-9f ? 1.0f / (denominator * wheelsSharing) : 1e6f;
    };
    const float mass = effectiveMass(f);
    const float massSideways = effectiveMass(s);
    // Gravity pulls on the whole body: each grounded wheel holds its share of it.
    const float massShare = input.inverseMass > 0.0f ? 1.0f / (input.inverseMass * wheelsSharing) : 1e6f;
    const float gForward = glm::dot(input.gravityMps2, f) * dt;
    const float gSideways = glm::dot(input.gravityMps2, s) * dt;
    const float inverseMassForward = locked ? 1.0f / mass : 1.0f / mass + r * r / inertia;
    if (locked) maxForward = std::min(maxForward, holdingTorque / r);
    const float holdForward = locked ? -gForward * massShare / dt : 0.0f;
    float forceForward = std::clamp(kRelaxation * (surface - vForward) / (inverseMassForward * dt) + holdForward,
                                    -maxForward, maxForward);
    float forceSideways = std::clamp(-kRelaxation * vSideways * massSideways / dt - gSideways * massShare / dt,
                                     -maxSideways, maxSideways);

    const float peak = std::max(forwardFriction.extremumValue, sidewaysFriction.extremumValue) * load;
    const float combined = std::hypot(forceForward, forceSideways);
    if (combined > peak && combined > 0.0f) {
        forceForward *= peak / combined;
        forceSideways *= peak / combined;
    }

    if (!locked) angularVelocity_ -= forceForward * r * dt / inertia;
    spinRadians_ = std::fmod(spinRadians_ + angularVelocity_ * dt, 2.0f * kPi);

    hit_.pointMeters = input.hitPointMeters;
    hit_.normal = n;
    hit_.forwardDir = f;
    hit_.sidewaysDir = s;
    hit_.forwardSlip = forwardSlip;
    hit_.sidewaysSlip = sidewaysSlip;
    hit_.loadN = load;
    hit_.collider = input.collider;

    out.forceN = n * load + f * forceForward + s * forceSideways;
    out.atPointMeters = input.hitPointMeters;
    return out;
}

void PhysicsWheel::onEnable() {
    world_ = engine().find<PhysicsWorld>();
    if (world_ != nullptr) world_->addWheel(*this);
}

void PhysicsWheel::onDisable() {
    if (world_ != nullptr) world_->removeWheel(*this);
    world_ = nullptr;
}

}  // namespace tq
