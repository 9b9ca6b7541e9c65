#include "vehicle/QuadBuilder.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/render/ParticleEmitter.h"
#include "vehicle/JsVehicleController.h"
#include "vehicle/QuadLamps.h"
#include "vehicle/QuadRighting.h"

namespace tq {

namespace {
const char* const kWheelNames[VehicleData::kWheelCount] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
}

QuadParts buildQuad(Engine& engine, const VehicleData& data, const glm::vec3& positionMeters, float yawDegrees,
                    const std::string& name) {
    QuadParts parts;
    SceneObject& root = engine.createObject(name);
    root.setTag("Player");
    root.node().setPosition(positionMeters);
    root.node().setEulerAngles(glm::vec3(0.0f, yawDegrees, 0.0f));
    parts.root = &root;

    PhysicsBody& body = root.addComponent<PhysicsBody>();
    body.massKg = data.massKg;
    body.airDragNsPerM2 = data.airDragNsPerM2;
    body.setCenterOfMass(data.centerOfMassMeters);
    parts.body = &body;

    root.addComponent<QuadRighting>();

    BoxCollider& chassis = root.addComponent<BoxCollider>();
    chassis.sizeMeters = data.chassisSizeMeters;
    chassis.centerMeters = data.chassisCenterMeters;
    chassis.layer = PhysicsLayer::Vehicle;
    chassis.friction = 0.5f;

    SceneObject& centerOfMass = engine.createObject("CenterOfMass", &root);
    centerOfMass.node().setLocalPosition(data.centerOfMassMeters);

    JsVehicleController& controller = root.addComponent<JsVehicleController>();
    parts.controller = &controller;
    controller.motorForce = data.motorForce;
    controller.maxSteerAngle = data.maxSteerAngle;
    controller.brakeForce = data.brakeForce;
    controller.gearRatios = data.gearRatios;
    controller.shiftThreshold = data.shiftThreshold;
    controller.enable4x4 = data.enable4x4;
    controller.centerOfMassObject = Handle<SceneObject>(&centerOfMass);

    std::array<Handle<ParticleEmitter>, VehicleData::kWheelCount> dust;
    for (int i = 0; i < VehicleData::kWheelCount; ++i) {
        const auto w = static_cast<std::size_t>(i);
        SceneObject& mount = engine.createObject(std::string("Wheel") + kWheelNames[i], &root);
        mount.node().setLocalPosition(data.wheelPositionsMeters[w]);
        PhysicsWheel& wheel = mount.addComponent<PhysicsWheel>();
        wheel.radiusMeters = data.wheelRadiusMeters;
        wheel.massKg = data.wheelMassKg;
        wheel.suspensionDistanceMeters = data.suspensionDistanceMeters;
        wheel.springNPerM = data.springNPerM;
        wheel.damperNsPerM = data.damperNsPerM;
        wheel.forwardFriction = data.forwardFriction;
        wheel.sidewaysFriction = data.sidewaysFriction;
        wheel.rollingResistance = data.rollingResistance;
        parts.wheels[w] = &wheel;
        if (data.brakeWheels[w]) controller.wheelCollidersBrake.emplace_back(&wheel);

        SceneObject& model = engine.createObject(std::string("WheelModel") + kWheelNames[i], &root);
        model.node().setLocalPosition(data.wheelPositionsMeters[w] -
                                      glm::vec3(0.0f, data.suspensionDistanceMeters, 0.0f));
        parts.wheelModels[w] = &model;

        SceneObject& dustObject = engine.createObject(std::string("Dust") + kWheelNames[i], &mount);
        dustObject.node().setLocalPosition(glm::vec3(0.0f, -data.suspensionDistanceMeters - data.wheelRadiusMeters, 0.0f));
        dust[w] = Handle<ParticleEmitter>(&dustObject.addComponent<ParticleEmitter>());
    }
    controller.frontLeftWheel = Handle<PhysicsWheel>(parts.wheels[0]);
    controller.frontRightWheel = Handle<PhysicsWheel>(parts.wheels[1]);
    controller.rearLeftWheel = Handle<PhysicsWheel>(parts.wheels[2]);
    controller.rearRightWheel = Handle<PhysicsWheel>(parts.wheels[3]);
    controller.frontLeftWheelTransform = Handle<SceneObject>(parts.wheelModels[0]);
    controller.frontRightWheelTransform = Handle<SceneObject>(parts.wheelModels[1]);
    controller.rearLeftWheelTransform = Handle<SceneObject>(parts.wheelModels[2]);
    controller.rearRightWheelTransform = Handle<SceneObject>(parts.wheelModels[3]);
    controller.frontLeftDustParticleSystem = dust[0];
    controller.frontRightDustParticleSystem = dust[1];
    controller.rearLeftDustParticleSystem = dust[2];
    controller.rearRightDustParticleSystem = dust[3];

    SceneObject& engineSound = engine.createObject("EngineSound", &root);
    AudioSource& running = engineSound.addComponent<AudioSource>();
    running.loop = true;
    running.spatialBlend = 1.0f;
    controller.engineAudioSource = Handle<AudioSource>(&running);
    SceneObject& startSound = engine.createObject("EngineStartSound", &root);
    AudioSource& start = startSound.addComponent<AudioSource>();
    start.spatialBlend = 1.0f;
    controller.engineStartAudioSource = Handle<AudioSource>(&start);

    const QuadLampParts lamps = buildQuadLamps(engine, root, data, parts.wheelModels);
    parts.lights = lamps.lights;
    parts.siren = lamps.siren;
    return parts;
}

}  // namespace tq
