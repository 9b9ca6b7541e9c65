#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace tq {

class Collider;
class PhysicsWorld;

// A tyre's friction coefficient as a function of slip: it rises smoothly from 0 to
// extremumValue at extremumSlip, falls smoothly to asymptoteValue at asymptoteSlip and stays
// there. Values are coefficients (force / normal load); slips are dimensionless (see below).
struct FrictionCurve {
    float extremumSlip = 0.15f;
    float extremumValue = 1.2f;
    float asymptoteSlip = 0.6f;
    float asymptoteValue = 0.9f;

    // Coefficient for a slip of either sign.
    float evaluate(float slip) const;
};

// What a wheel touches, in world coordinates.
struct WheelHit {
    glm::vec3 pointMeters{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    // The tyre's rolling and sideways directions in the ground plane (unit vectors).
    glm::vec3 forwardDir{0.0f, 0.0f, 1.0f};
    glm::vec3 sidewaysDir{1.0f, 0.0f, 0.0f};
    // Positive when the tyre turns faster than the ground passes under it (drive wheelspin),
    // negative when slower (braking, a locked wheel): (surface speed - ground speed) / reference speed.
    float forwardSlip = 0.0f;
    // Positive when the contact slides to the wheel's right: sideways speed / reference speed.
    float sidewaysSlip = 0.0f;
    // Suspension force, N (it pushes along the ground normal).
    float loadN = 0.0f;
    Handle<Collider> collider;
};

// Our own raycast wheel on the PhysicsBody of its object or an ancestor. The wheel's object node is
// the suspension mount: the suspension runs along the node's down axis, the tyre rolls along the
// node's forward axis turned by the steer angle about the node's up axis.
//
// The model, once per fixed step of dt seconds (the physics backend casts the ray and applies the
// force; this class computes everything else):
//  - Suspension: a ray from the mount along down, suspensionDistanceMeters + radiusMeters long.
//    Compression c = (suspensionDistance + radius - hit distance), clamped to [0, suspensionDistance];
//    load Fz = max(0, spring * c + damper * compression speed) in N, pushing along the ground normal;
//    ground closer than full travel meets a bump stop of 5 * spring per metre beyond it.
//  - Wheel spin: omega (rad/s), inertia I = massKg * radius^2 / 2. Each step the motor torque
//    (N m) speeds it up, the brake torque (N m) plus rolling resistance (rollingResistance * Fz *
//    radius) slow it towards 0 without reversing it; a wheel they bring to 0 is held (locked) and
//    can hold the body with up to that torque / radius.
//  - Tyre: in the contact frame (ground normal, rolling and sideways directions) with contact
//    velocity v (m/s, body minus ground), the reference speed is max(|v_forward|, |omega r|,
//    lowSpeedMps); forward slip = (omega r - v_forward) / reference, sideways slip =
//    v_sideways / reference. The friction curves give the most force the tyre can give:
//    mu(slip) * Fz, limited together to the larger extremum * Fz (a friction circle).
//  - Low speeds: the tyre force in each direction is also limited to the force that would remove
//    half of that relative velocity in this step (the body's effective mass at the contact, shared
//    by its grounded wheels; half, so the wheels do not overshoot each other) plus, sideways and for
//    a held wheel, the wheel's share of gravity along the ground. Below lowSpeedMps the limit
//    from the curve blends to the curve's extremum, so a contact at rest holds with static friction. A wheel at rest on
//    flat ground therefore needs no force and a braked wheel holds on a slope as long as the slope
//    needs less than extremum * Fz.
//  - The reaction of the tyre force turns the wheel back (radius * force), unless it is locked.
//  - Suspension and tyre forces act on the body at the contact point.
// Units: metres, kilograms, seconds, newtons; angles in degrees where the name says so.
class PhysicsWheel : public Component {
public:
    // Past full travel a bump stop this many times as stiff as the spring takes over, so the
    // stiffness a wheel can push with is (1 + this) times its spring's.
    static constexpr float kBumpStopStiffness = 5.0f;

    float radiusMeters = 0.35f;
    float massKg = 15.0f;
    float suspensionDistanceMeters = 0.25f;
    float springNPerM = 20000.0f;
    float damperNsPerM = 1500.0f;
    // Rolling resistance coefficient (torque = coefficient * load * radius).
    float rollingResistance = 0.015f;
    // Speed below which the tyre holds with static friction, m/s.
    float lowSpeedMps = 1.0f;
    FrictionCurve forwardFriction;
    FrictionCurve sidewaysFriction{0.15f, 1.1f, 0.5f, 0.8f};

    // Motor torque on the axle, N m; positive drives forward.
    void setMotorTorque(float torqueNm) { motorTorqueNm_ = torqueNm; }
    float motorTorque() const { return motorTorqueNm_; }
    // Brake torque, N m, at least 0.
    void setBrakeTorque(float torqueNm) { brakeTorqueNm_ = torqueNm < 0.0f ? 0.0f : torqueNm; }
    float brakeTorque() const { return brakeTorqueNm_; }
    // Steer angle about the mount's up axis, degrees; negative turns left.
    void setSteerAngle(float degrees) { steerAngleDegrees_ = degrees; }
    float steerAngle() const { return steerAngleDegrees_; }

    // The readings are virtual so that a test can stand in for a wheel whose physics is not the point.
    // Revolutions per minute, positive when rolling forward.
    virtual float rpm() const;
    float radius() const { return radiusMeters; }
    virtual bool isGrounded() const { return grounded_; }
    // The current ground contact; false (hit untouched) when the wheel is in the air.
    virtual bool getGroundHit(WheelHit& hit) const;
    // Compression of the suspension, metres (0 fully extended).
    float compressionMeters() const { return compressionMeters_; }
    // Centre and rotation of the wheel in the world, with suspension travel, steer and spin.
    virtual void getWorldPose(glm::vec3& positionMeters, glm::quat& rotation) const;

    void onEnable() override;
    void onDisable() override;

    // For the physics backend: one fixed step.
    struct StepInput {
        bool hit = false;
        float hitDistanceMeters = 0.0f;  // from the mount along down
        glm::vec3 hitPointMeters{0.0f};
        glm::vec3 hitNormal{0.0f, 1.0f, 0.0f};
        // Velocity of the body at the contact point minus the ground's, m/s.
        glm::vec3 contactVelocityMps{0.0f};
        Handle<Collider> collider;
        // The body's mass properties, for the force that stops the contact in one step: inverse
        // mass (1/kg), inverse inertia tensor in world axes (1/(kg m^2)), centre of mass (world).
        float inverseMass = 0.0f;
        glm::mat3 inverseInertiaWorld{0.0f};
        glm::vec3 centerOfMassMeters{0.0f};
        // How many wheels of the body touch the ground this step; they share the stopping.
        int groundedWheels = 1;
        glm::vec3 gravityMps2{0.0f, -9.81f, 0.0f};
        float stepSeconds = 0.02f;
    };
    struct StepOutput {
        glm::vec3 forceN{0.0f};  // suspension plus tyre force on the body
        glm::vec3 atPointMeters{0.0f};
    };
    StepOutput step(const StepInput& input);
    // Stops the wheel's spin, for a body the backend puts back after a step went wrong.
    void stopMotion() { angularVelocity_ = 0.0f; }
    float rayLengthMeters() const { return suspensionDistanceMeters + radiusMeters; }

private:
    PhysicsWorld* world_ = nullptr;
    float motorTorqueNm_ = 0.0f;
    float brakeTorqueNm_ = 0.0f;
    float steerAngleDegrees_ = 0.0f;
    float angularVelocity_ = 0.0f;  // rad/s
    float spinRadians_ = 0.0f;
    float compressionMeters_ = 0.0f;
    bool grounded_ = false;
    WheelHit hit_;
};

}  // namespace tq
