/*
 * Runs the vehicle on two clocks. Each physics step reads the driver input, picks a gear, sets
 * motor torque and steering, then derives dust and engine pitch from the state of the wheels; each
 * frame updates the centre of mass and the brakes. Both copy the simulated wheel poses to the
 * visible models. A speed figure from the front-left wheel feeds the down-shift, the pitch and the
 * start flag, and that flag releases the routine that waits to play the engine sound.
 */
#include "vehicle/JsVehicleController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace tq {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

void JsVehicleController::onFirstFrame() {
    rb = Handle<PhysicsBody>(object().getComponent<PhysicsBody>());
    mobileInputController = Handle<JSInputController>(engine().findObjectOfType<JSInputController>());
    startRoutine(DelayedEngineSound());
}

Routine JsVehicleController::DelayedEngineSound() {
    while (!hasStartedMoving) co_await nextFrame();
    // The start sound plays when the flag is set, so the engine sound follows it by about two
    // seconds.
    co_await waitSeconds(2.0);
    if (engineAudioSource) engineAudioSource->play();
}

float JsVehicleController::ratio(int gear) const {
    if (gearRatios.empty()) return 1.0f;
    const int last = static_cast<int>(gearRatios.size()) - 1;
    // Gears count from 1: gear 1 reads entry 0, and a gear past the table reads the last entry.
    return gearRatios[static_cast<std::size_t>(std::clamp(gear - 1, 0, last))];
}

float JsVehicleController::speedFigure() const {
    if (!frontLeftWheel) return 0.0f;
    // With a radius of 0.3 m and 100 rpm this gives about 5.65; a wheel turning backwards gives a
    // negative figure.
    return kPi * frontLeftWheel->radius() * frontLeftWheel->rpm() * 60.0f / 1000.0f;
}

void JsVehicleController::onFrame() {
    if (centerOfMassObject && rb) {
        // The marker's world position is converted to this object's coordinates; repeating it each
        // frame lets a moved marker take effect.
        rb->setCenterOfMass(node().inverseTransformPoint(centerOfMassObject->node().position()));
    }
    UpdateWheelPoses();

    const bool braking = input().getKey(Key::Space) ||
                         (mobileInputController && mobileInputController->brakeButton &&
                          mobileInputController->brakeButton->IsButtonPressed());
    for (const Handle<PhysicsWheel>& wheel : wheelCollidersBrake) {
        // Zero is written when not braking, or the last brake torque would stay on the wheels.
        if (wheel) wheel->setBrakeTorque(braking ? brakeForce : 0.0f);
    }
}

void JsVehicleController::onPhysicsStep() {
    float drive = 0.0f;
    float steer = 0.0f;
    if (mobileInputController) {
        drive = mobileInputController->GetVerticalInput() * motorForce;
        steer = mobileInputController->GetHorizontalInput() * maxSteerAngle;
    }

    const float s = speedFigure();

    const int gearCount = std::max(static_cast<int>(gearRatios.size()), 1);
    int g = currentGear;
    const float flRpm = frontLeftWheel ? frontLeftWheel->rpm() : 0.0f;
    // At most one shift happens per step, and up is tested first. With a ratio of 3 and a
    // threshold of 5000, a gear is left above about 1667 rpm. Reversing makes s negative, so the
    // gear drops step by step to 1.
    if (g < gearCount && flRpm * ratio(g) > shiftThreshold) {
        g = g + 1;
    } else if (g > 1 && s < stopSpeedThreshold) {
        g = g - 1;
    }
    currentGear = g;

    const float torque = drive * ratio(g);
    if (frontLeftWheel) frontLeftWheel->setMotorTorque(torque);
    if (frontRightWheel) frontRightWheel->setMotorTorque(torque);
    const float rearTorque = enable4x4 ? torque : 0.0f;
    if (rearLeftWheel) rearLeftWheel->setMotorTorque(rearTorque);
    if (rearRightWheel) rearRightWheel->setMotorTorque(rearTorque);

    if (frontLeftWheel) frontLeftWheel->setSteerAngle(steer);
    if (frontRightWheel) frontRightWheel->setSteerAngle(steer);

    UpdateWheelPoses();

    const bool moving = rb && glm::length(rb->velocity()) > 0.1f;
    bool shouldPlay = false;
    for (const Handle<PhysicsWheel>* wheel : {&frontLeftWheel, &frontRightWheel, &rearLeftWheel, &rearRightWheel}) {
        // One wheel is enough to raise dust at the four emitters. A braked wheel that hardly turns
        // counts just while the body moves, or a parked vehicle would throw dust.
        if (IsWheelSlipping(*wheel) || IsWheelDrifting(*wheel) || (IsWheelBraking(*wheel) && moving)) {
            shouldPlay = true;
        }
    }
    SetDustParticleSystemState(frontLeftDustParticleSystem, shouldPlay);
    SetDustParticleSystemState(frontRightDustParticleSystem, shouldPlay);
    SetDustParticleSystemState(rearLeftDustParticleSystem, shouldPlay);
    SetDustParticleSystemState(rearRightDustParticleSystem, shouldPlay);

    if (engineAudioSource) {
        // A figure of 50 gives 0.5 + 1.5 * 0.5 = 1.25; from 100 up the target stays at 2.
        const float target = (s >= -0.1f && s <= 0.1f) ? 0.5f : 0.5f + 1.5f * std::min(std::fabs(s) / 100.0f, 1.0f);
        const float p = engineAudioSource->pitch;
        // Closes a fraction of the gap: a tenth at a time step of 0.02 s. The clamp keeps a long
        // step from overshooting the target.
        engineAudioSource->pitch = p + (target - p) * std::clamp(5.0f * time().deltaSeconds, 0.0f, 1.0f);
    }

    if (s > 0.1f && !hasStartedMoving) {
        if (engineStartAudioSource) engineStartAudioSource->play();
        hasStartedMoving = true;
    }
}

void JsVehicleController::UpdateWheelPoses() {
    UpdateWheelPose(frontLeftWheel, frontLeftWheelTransform, false);
    UpdateWheelPose(frontRightWheel, frontRightWheelTransform, true);
    UpdateWheelPose(rearLeftWheel, rearLeftWheelTransform, false);
    UpdateWheelPose(rearRightWheel, rearRightWheelTransform, true);
}

void JsVehicleController::UpdateWheelPose(const Handle<PhysicsWheel>& collider, const Handle<SceneObject>& transform,
                                          bool flip) {
    if (!collider || !transform) return;
    glm::vec3 position;
    glm::quat rotation;
    collider->getWorldPose(position, rotation);
    // The right-hand models are the left ones turned about their own up axis.
    if (flip) rotation = rotation * glm::angleAxis(kPi, glm::vec3(0.0f, 1.0f, 0.0f));
    transform->node().setPositionAndRotation(position, rotation);
}

bool JsVehicleController::IsWheelSlipping(const Handle<PhysicsWheel>& wheel) const {
    WheelHit hit;
    // The slip is read after getGroundHit succeeds, so a wheel in the air does not count as
    // slipping.
    return wheel && wheel->getGroundHit(hit) && hit.sidewaysSlip > 0.1f;
}

bool JsVehicleController::IsWheelDrifting(const Handle<PhysicsWheel>& wheel) const {
    WheelHit hit;
    return wheel && wheel->getGroundHit(hit) && hit.forwardSlip > 0.1f;
}

bool JsVehicleController::IsWheelBraking(const Handle<PhysicsWheel>& wheel) const {
    return wheel && wheel->isGrounded() && std::fabs(wheel->rpm()) < 1.0f && wheel->brakeTorque() > 0.0f;
}

void JsVehicleController::SetDustParticleSystemState(const Handle<ParticleEmitter>& dustParticleSystem,
                                                     bool shouldPlay) {
    if (!dustParticleSystem) return;
    if (shouldPlay && !dustParticleSystem->isPlaying()) {
        dustParticleSystem->play();
    } else if (!shouldPlay && dustParticleSystem->isPlaying()) {
        dustParticleSystem->stop();
    }
}

}  // namespace tq
