/*
 * Assembles a quad as a tree of scene objects and wires its components together. The root gets the
 * body, collider and controller first; each corner then adds a suspension mount, a wheel model and
 * a dust emitter, and the controller receives handles to them by wheel index. The lamps come last
 * because the mudguards follow the wheel models. Values flow one way, from VehicleData into
 * component fields, and the returned QuadParts holds plain pointers to the pieces.
 */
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

// Indexed by wheel number; the order must match the per-wheel arrays of VehicleData and the fixed
// indices in wireCorners.
const char* const kWheelNames[VehicleData::kWheelCount] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};

SceneObject& addRoot(Engine& engine, const std::string& name, const glm::vec3& positionMeters, float yawDegrees) {
    SceneObject& root = engine.createObject(name);
    root.setTag("Player");
    root.node().setPosition(positionMeters);
    // Yaw alone is set, so the quad is placed level whatever the slope of the ground.
    root.node().setEulerAngles(glm::vec3(0.0f, yawDegrees, 0.0f));
    return root;
}

PhysicsBody& addBody(SceneObject& root, const VehicleData& data) {
    PhysicsBody& body = root.addComponent<PhysicsBody>();
    body.massKg = data.massKg;
    body.airDragNsPerM2 = data.airDragNsPerM2;
    // The controller later writes the centre of mass again from its marker, so this value and the
    // marker's position must come from the same field.
    body.setCenterOfMass(data.centerOfMassMeters);
    return body;
}

void addChassisCollider(SceneObject& root, const VehicleData& data) {
    BoxCollider& chassis = root.addComponent<BoxCollider>();
    chassis.sizeMeters = data.chassisSizeMeters;
    chassis.centerMeters = data.chassisCenterMeters;
    chassis.layer = PhysicsLayer::Vehicle;
    chassis.friction = 0.5f;
}

SceneObject& addCenterOfMassMarker(Engine& engine, SceneObject& root, const VehicleData& data) {
    SceneObject& centerOfMass = engine.createObject("CenterOfMass", &root);
    centerOfMass.node().setLocalPosition(data.centerOfMassMeters);
    return centerOfMass;
}

JsVehicleController& addController(SceneObject& root, const VehicleData& data, SceneObject& centerOfMass) {
    // The body handle is not set here: the controller looks for the body on the root in its first
    // frame.
    JsVehicleController& controller = root.addComponent<JsVehicleController>();
    controller.motorForce = data.motorForce;
    controller.maxSteerAngle = data.maxSteerAngle;
    controller.brakeForce = data.brakeForce;
    controller.gearRatios = data.gearRatios;
    controller.shiftThreshold = data.shiftThreshold;
    controller.enable4x4 = data.enable4x4;
    controller.centerOfMassObject = Handle<SceneObject>(&centerOfMass);
    return controller;
}

// One corner: the suspension mount with its wheel, the wheel's model and the dust it throws up.
struct Corner {
    // Filled by addCorner and passed on to the controller by wireCorners; dust is a handle
    // already.
    PhysicsWheel* wheel = nullptr;
    SceneObject* model = nullptr;
    Handle<ParticleEmitter> dust;
};

Corner addCorner(Engine& engine, SceneObject& root, const VehicleData& data, int index) {
    const auto w = static_cast<std::size_t>(index);
    Corner corner;
    SceneObject& mount = engine.createObject(std::string("Wheel") + kWheelNames[index], &root);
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
    corner.wheel = &wheel;

    SceneObject& model = engine.createObject(std::string("WheelModel") + kWheelNames[index], &root);
    // The model starts at full droop, one suspension length below the mount. It hangs from the
    // root, not the mount, and the controller then moves it to the simulated pose.
    model.node().setLocalPosition(data.wheelPositionsMeters[w] - glm::vec3(0.0f, data.suspensionDistanceMeters, 0.0f));
    corner.model = &model;

    SceneObject& dustObject = engine.createObject(std::string("Dust") + kWheelNames[index], &mount);
    // The foot of the tyre at full droop: with 0.2 of suspension travel and a radius of 0.3 the
    // emitter sits 0.5 below the mount. It does not follow the wheel's travel.
    dustObject.node().setLocalPosition(glm::vec3(0.0f, -data.suspensionDistanceMeters - data.wheelRadiusMeters, 0.0f));
    corner.dust = Handle<ParticleEmitter>(&dustObject.addComponent<ParticleEmitter>());
    return corner;
}

void wireCorners(JsVehicleController& controller, const std::array<Corner, VehicleData::kWheelCount>& corners,
                 const VehicleData& data) {
    for (std::size_t w = 0; w < corners.size(); ++w) {
        // These flags decide which wheels get the controller's brake torque; flags for the rear
        // pair alone would put wheels 2 and 3 in the list.
        if (data.brakeWheels[w]) controller.wheelCollidersBrake.emplace_back(corners[w].wheel);
    }
    // The fixed indices follow kWheelNames: a swap here would drive, steer or draw the wrong
    // corner.
    controller.frontLeftWheel = Handle<PhysicsWheel>(corners[0].wheel);
    controller.frontRightWheel = Handle<PhysicsWheel>(corners[1].wheel);
    controller.rearLeftWheel = Handle<PhysicsWheel>(corners[2].wheel);
    controller.rearRightWheel = Handle<PhysicsWheel>(corners[3].wheel);
    controller.frontLeftWheelTransform = Handle<SceneObject>(corners[0].model);
    controller.frontRightWheelTransform = Handle<SceneObject>(corners[1].model);
    controller.rearLeftWheelTransform = Handle<SceneObject>(corners[2].model);
    controller.rearRightWheelTransform = Handle<SceneObject>(corners[3].model);
    controller.frontLeftDustParticleSystem = corners[0].dust;
    controller.frontRightDustParticleSystem = corners[1].dust;
    controller.rearLeftDustParticleSystem = corners[2].dust;
    controller.rearRightDustParticleSystem = corners[3].dust;
}

void addEngineSounds(Engine& engine, SceneObject& root, JsVehicleController& controller) {
    SceneObject& engineSound = engine.createObject("EngineSound", &root);
    AudioSource& running = engineSound.addComponent<AudioSource>();
    // The controller calls play on this source once, so the running sound has to loop to last; the
    // start sound is meant to be heard once per play.
    running.loop = true;
    running.spatialBlend = 1.0f;
    controller.engineAudioSource = Handle<AudioSource>(&running);
    SceneObject& startSound = engine.createObject("EngineStartSound", &root);
    AudioSource& start = startSound.addComponent<AudioSource>();
    start.spatialBlend = 1.0f;
    controller.engineStartAudioSource = Handle<AudioSource>(&start);
}

}  // namespace

QuadParts buildQuad(Engine& engine, const VehicleData& data, const glm::vec3& positionMeters, float yawDegrees,
                    const std::string& name) {
    QuadParts parts;
    SceneObject& root = addRoot(engine, name, positionMeters, yawDegrees);
    parts.root = &root;
    parts.body = &addBody(root, data);
    root.addComponent<QuadRighting>();
    addChassisCollider(root, data);
    SceneObject& centerOfMass = addCenterOfMassMarker(engine, root, data);
    JsVehicleController& controller = addController(root, data, centerOfMass);
    parts.controller = &controller;

    std::array<Corner, VehicleData::kWheelCount> corners;
    // Corners are filled before wireCorners reads them, since it copies the pointers as they
    // stand.
    for (int i = 0; i < VehicleData::kWheelCount; ++i) {
        const auto w = static_cast<std::size_t>(i);
        corners[w] = addCorner(engine, root, data, i);
        parts.wheels[w] = corners[w].wheel;
        parts.wheelModels[w] = corners[w].model;
    }
    wireCorners(controller, corners, data);
    addEngineSounds(engine, root, controller);

    // Needs the wheel models in place: each mudguard takes its start position and its target from
    // one.
    const QuadLampParts lamps = buildQuadLamps(engine, root, data, parts.wheelModels);
    parts.lights = lamps.lights;
    parts.siren = lamps.siren;
    return parts;
}

}  // namespace tq
