#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/render/ParticleEmitter.h"
#include "vehicle/JSInputController.h"

namespace tq {

// Drives one four-wheeled vehicle from the driver input: motor torque through a table of gear
// ratios, steering, brakes, the visible wheel models, dust at the wheels and the engine sound.
// It sits on the vehicle's root object, next to its PhysicsBody.
class JsVehicleController : public Behaviour {
public:
    // Drive torque for full vertical input before the gear ratio, N m.
    float motorForce = 50.0f;
    // Steer angle at full horizontal input, degrees.
    float maxSteerAngle = 30.0f;
    Handle<PhysicsWheel> frontLeftWheel;
    Handle<PhysicsWheel> frontRightWheel;
    Handle<PhysicsWheel> rearLeftWheel;
    Handle<PhysicsWheel> rearRightWheel;
    Handle<SceneObject> frontLeftWheelTransform;
    Handle<SceneObject> frontRightWheelTransform;
    Handle<SceneObject> rearLeftWheelTransform;
    Handle<SceneObject> rearRightWheelTransform;
    Handle<SceneObject> centerOfMassObject;
    Handle<PhysicsBody> rb;
    std::vector<Handle<PhysicsWheel>> wheelCollidersBrake;
    // Brake torque on each wheel of wheelCollidersBrake while braking, N m.
    float brakeForce = 500.0f;
    std::vector<float> gearRatios;
    float shiftThreshold = 5000.0f;

private:
    int currentGear = 1;

public:
    bool enable4x4 = false;

private:
    const float stopSpeedThreshold = 1.0f;

public:
    Handle<ParticleEmitter> frontLeftDustParticleSystem;
    Handle<ParticleEmitter> frontRightDustParticleSystem;
    Handle<ParticleEmitter> rearLeftDustParticleSystem;
    Handle<ParticleEmitter> rearRightDustParticleSystem;
    Handle<JSInputController> mobileInputController;
    Handle<AudioSource> engineAudioSource;
    Handle<AudioSource> engineStartAudioSource;

    void onFirstFrame() override;
    void onFrame() override;
    void onPhysicsStep() override;

    void UpdateWheelPoses();
    void UpdateWheelPose(const Handle<PhysicsWheel>& collider, const Handle<SceneObject>& transform, bool flip);
    bool IsWheelSlipping(const Handle<PhysicsWheel>& wheel) const;
    bool IsWheelDrifting(const Handle<PhysicsWheel>& wheel) const;
    bool IsWheelBraking(const Handle<PhysicsWheel>& wheel) const;
    void SetDustParticleSystemState(const Handle<ParticleEmitter>& dustParticleSystem, bool shouldPlay);
    Routine DelayedEngineSound();

    // Read-only views for the drive report and tests.
    int gear() const { return currentGear; }
    // pi * r * rpm * 60 / 1000 of the front-left wheel: the controller's own speed measure.
    float speedFigure() const;

private:
    float ratio(int gear) const;

    bool hasStartedMoving = false;
};

}  // namespace tq
