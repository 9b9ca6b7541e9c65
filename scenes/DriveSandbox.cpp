/*
 * Builds a driving test scene and, on request, drives and reports on it without a person at the
 * controls. The builder works in one batch from the ground upwards: colliders, then the quad, its
 * input and cameras, then the optional player and reporter, and last the props and looks. The
 * player turns a plan into key events on the engine's input queue, so a planned drive takes the
 * same path as a real keyboard. The reporter only reads the quad's state and writes it to a stream
 * it does not own. Both go by game time, not by counting frames.
 */
#include "scenes/DriveSandbox.h"

#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>

#include <glm/geometric.hpp>

#include "cameras/JSCameraSwitcher.h"
#include "cameras/JSFollowCamera.h"
#include "cameras/JSOrbitCamera.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "scenes/ObjectClicks.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/render/Camera.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/ui/EventSystem.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "scenes/DriveSandboxLook.h"
#include "scenes/FollowCameraTuning.h"
#include "scenes/DriveSandboxProps.h"
#include "vehicle/JSExitApplication.h"
#include "vehicle/JSInputController.h"
#include "vehicle/JSToggleScripts.h"
#include "vehicle/JsVehicleController.h"
#include "vehicle/QuadBuilder.h"
#include "vehicle/VehicleData.h"

namespace tq {

namespace {

// A static box of `size` whose top face starts at `foot` and rises towards +z at `degrees`.
void addRamp(Engine& engine, const std::string& name, const glm::vec3& foot, float degrees, float lengthMeters,
             float widthMeters) {
    constexpr float kThickness = 1.0f;
    const float a = glm::radians(degrees);
    const glm::vec3 along(0.0f, std::sin(a), std::cos(a));
    const glm::vec3 normal(0.0f, std::cos(a), -std::sin(a));
    SceneObject& ramp = engine.createObject(name);
    // The box is centred on its node, so half the length along the slope and half the thickness
    // back along the normal bring the lower edge of its top face to `foot`. Slope15, with its foot
    // at z 20, gets its centre at about y 7.28, z 49.11.
    ramp.node().setPosition(foot + along * (lengthMeters * 0.5f) - normal * (kThickness * 0.5f));
    // A negative pitch lifts the +z end.
    ramp.node().setEulerAngles(glm::vec3(-degrees, 0.0f, 0.0f));
    BoxCollider& box = ramp.addComponent<BoxCollider>();
    box.sizeMeters = glm::vec3(widthMeters, kThickness, lengthMeters);
    box.layer = PhysicsLayer::Ground;
    // The solid body under the driving surface, down to the ground, so nothing drives beneath
    // the raised end; its top sits just under the box's, which the wheels keep meeting.
    const float run = lengthMeters * std::cos(a);
    // The drop comes off the raised end only, as both surfaces start at the foot: Slope15 rises
    // 15.53 m over a run of 57.96 m, and its body stops at 15.48 m.
    const float rise = lengthMeters * std::sin(a) - DriveSandboxLayout::kRampSurfaceDropMeters;
    const float hw = widthMeters * 0.5f;
    // dressRamps finds the body by this name, so the suffix must stay the same in both places.
    SceneObject& body = engine.createObject(name + "Body");
    body.node().setPosition(foot);
    ConvexHullCollider& hull = body.addComponent<ConvexHullCollider>();
    // The order matters: dressRamps reads point 2 as a top corner of the raised end and takes the
    // run, half width and rise from it.
    hull.pointsMeters = {{-hw, 0.0f, 0.0f}, {hw, 0.0f, 0.0f}, {-hw, rise, run}, {hw, rise, run}, {-hw, 0.0f, run}, {hw, 0.0f, run}};
    hull.layer = PhysicsLayer::Ground;
}

// Makes the height grid that the bumps' collider and renderer share, from sums of sines, so it
// comes out the same on each run.
std::shared_ptr<TerrainHeights> bumpyStretch() {
    using namespace DriveSandboxLayout;
    auto grid = std::make_shared<TerrainHeights>();
    grid->cellMeters = 0.5f;
    // One more sample than there are cells, since both edges need one: 30 m at 0.5 m gives 61
    // columns, and 400 m gives 801 rows.
    grid->columns = static_cast<int>(kBumpsWidthMeters / grid->cellMeters) + 1;
    grid->rows = static_cast<int>(kBumpsLengthMeters / grid->cellMeters) + 1;
    // The grid is placed by its middle, so half the length is added to make it begin at
    // kBumpsStart and run from z 0 to 400.
    grid->centre = kBumpsStart + glm::vec3(0.0f, 0.0f, kBumpsLengthMeters * 0.5f);
    grid->heights.resize(static_cast<std::size_t>(grid->columns) * static_cast<std::size_t>(grid->rows));
    for (int z = 0; z < grid->rows; ++z) {
        for (int x = 0; x < grid->columns; ++x) {
            const float fx = static_cast<float>(x) * grid->cellMeters;
            const float fz = static_cast<float>(z) * grid->cellMeters;
            // Bumps of up to 0.2 m, a few metres apart, never below the flat ground around them.
            const float h = 0.07f * (1.0f + std::sin(fz * 0.9f) * std::cos(fx * 0.5f)) +
                            0.03f * (1.0f + std::sin(fz * 2.1f + fx * 1.3f));
            // The outermost samples are held at zero so that the stretch meets the flat ground
            // without a step for the wheels to hit.
            const bool border = x == 0 || z == 0 || x == grid->columns - 1 || z == grid->rows - 1;
            grid->heights[static_cast<std::size_t>(z * grid->columns + x)] = border ? 0.0f : h;
        }
    }
    return grid;
}

// The name is the link to the drawing side: addDrivingButtons looks up the child by it, and a name
// it does not know stays undrawn.
JSCustomButton& addButton(Engine& engine, SceneObject& controls, const char* name) {
    return engine.createObject(name, &controls).addComponent<JSCustomButton>();
}

}  // namespace

JSInputController& addDriverInput(Engine& engine) {
    SceneObject& controls = engine.createObject("DrivingControls");
    JSInputController& driver = controls.addComponent<JSInputController>();
    driver.accelerateButton = &addButton(engine, controls, "Accelerate");
    driver.revButton = &addButton(engine, controls, "Reverse");
    driver.leftButton = &addButton(engine, controls, "Left");
    driver.rightButton = &addButton(engine, controls, "Right");
    driver.brakeButton = &addButton(engine, controls, "Brake");
    driver.headLightsButton = &addButton(engine, controls, "HeadLights");
    driver.sirenButton = &addButton(engine, controls, "Siren");
    driver.signalLightsButton = &addButton(engine, controls, "SignalLights");
    driver.extraLightsButton = &addButton(engine, controls, "ExtraLights");
    return driver;
}

// Queues only the differences between the held keys and the new ones, so a key in both steps stays
// down without a fresh press. Going from throttle to throttle+right queues one KeyDown, for right.
// A lamp key in two steps running therefore counts as one press.
void DrivePlanPlayer::hold(const std::vector<Key>& keys) {
    Input& in = engine().input();
    for (Key key : held_) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) in.queue({InputEvent::Type::KeyUp, key});
    }
    for (Key key : keys) {
        if (std::find(held_.begin(), held_.end(), key) == held_.end()) in.queue({InputEvent::Type::KeyDown, key});
    }
    held_ = keys;
}

// `plan` must be set before the first frame, as the builder does right after adding the component.
// The steps are timed from this frame, not from time zero.
void DrivePlanPlayer::onFirstFrame() {
    if (plan.steps.empty()) {
        finished_ = true;
        return;
    }
    step_ = 0;
    stepEndsAt_ = time().timeSeconds + plan.steps[0].seconds;
    hold(plan.steps[0].keys);
}

void DrivePlanPlayer::onFrame() {
    if (finished_) return;
    // Keys queued now are held from the next frame on, as a player's would be.
    while (!finished_ && time().timeSeconds >= stepEndsAt_) {
        // A long frame can pass several steps at once; the loop walks through each of them, so
        // their presses and releases are still queued in order.
        ++step_;
        if (step_ >= plan.steps.size()) {
            // Releases what the last step held, which would otherwise stay down for the rest of
            // the run.
            hold({});
            finished_ = true;
            break;
        }
        // End times add up from the plan, not from the current frame, so late frames do not
        // stretch the drive. With steps of 8 s and 2 s begun at 0, a frame at 8.03 s still sets
        // the second end to 10 s.
        stepEndsAt_ += plan.steps[step_].seconds;
        hold(plan.steps[step_].keys);
    }
}

void DriveReporter::onFrame() {
    // Without a stream or a living vehicle nothing is written and the count stands still.
    if (out == nullptr || !vehicle) return;
    // The small tolerance accepts a clock that adds up to just under a whole second. The first
    // line is t 1, and a frame that jumps from 1.9 s to 4.0 s writes t 2, 3 and 4 with the same
    // readings.
    while (time().timeSeconds + 1e-9 >= static_cast<double>(reported_ + 1)) {
        ++reported_;
        const JsVehicleController& v = *vehicle;
        const PhysicsBody* body = v.object().getComponent<PhysicsBody>();
        const glm::vec3 p = v.object().node().position();
        std::ostringstream line;
        // JSON has no NaN: a value that is not a number is written as null.
        auto number = [](float value) {
            std::ostringstream n;
            n.setf(std::ios::fixed);
            n.precision(3);
            if (std::isfinite(value)) n << value; else n << "null";
            return n.str();
        };
        line << "{\"t\":" << reported_ << ",\"speed_mps\":" << number(body ? glm::length(body->velocity()) : 0.0f)
             << ",\"gear\":" << v.gear()
             << ",\"rpm_fl\":" << number(v.frontLeftWheel ? v.frontLeftWheel->rpm() : 0.0f) << ",\"pos\":["
             << number(p.x) << "," << number(p.y) << "," << number(p.z) << "],\"grounded\":[";
        const Handle<PhysicsWheel>* wheels[] = {&v.frontLeftWheel, &v.frontRightWheel, &v.rearLeftWheel,
                                                &v.rearRightWheel};
        for (int i = 0; i < 4; ++i) {
            // A missing wheel reads as false, so the array keeps its four places.
            line << (i ? "," : "") << ((*wheels[i]) && (*wheels[i])->isGrounded() ? "true" : "false");
        }
        // Each object is written whole and flushed at once, so a run that is cut short keeps the
        // lines reported so far.
        line << "]}\n";
        *out << line.str() << std::flush;
    }
}

void buildDriveSandbox(Engine& engine, const DriveSandboxSettings& settings) {
    using namespace DriveSandboxLayout;
    // Held until the function returns, so the props and looks added at the end belong to the same
    // batch.
    auto batch = engine.batch();
    // First, so the on-screen buttons are up to date when the driver input reads them.
    EventSystem::ensure(engine);
    ObjectClicks::ensure(engine);

    // Ground: one wide flat box whose top is y = 0.
    SceneObject& ground = engine.createObject("Ground");
    // The box spans x -200 to 200 and z -250 to 550. The kFlat constants in DriveSandboxLook.cpp
    // repeat these bounds, so change both together or the hills will not meet the ground.
    ground.node().setPosition(glm::vec3(0.0f, -0.5f, 150.0f));
    BoxCollider& groundBox = ground.addComponent<BoxCollider>();
    groundBox.sizeMeters = glm::vec3(400.0f, 1.0f, 800.0f);
    groundBox.layer = PhysicsLayer::Ground;

    addRamp(engine, "Slope15", kSlope15Foot, 15.0f, kSlopeLengthMeters, 12.0f);
    addRamp(engine, "Slope25", kSlope25Foot, 25.0f, kSlopeLengthMeters, 12.0f);
    // Short and low: 8 m at 14 degrees climbs about 1.94 m and then ends in the air.
    addRamp(engine, "JumpRamp", kJumpFoot, 14.0f, 8.0f, 6.0f);

    SceneObject& bumps = engine.createObject("Bumps");
    // One grid serves both the collider and the renderer, so the wheels meet the surface that is
    // drawn.
    auto grid = bumpyStretch();
    HeightfieldCollider& field = bumps.addComponent<HeightfieldCollider>();
    field.heights = grid;
    field.layer = PhysicsLayer::Ground;
    bumps.addComponent<TerrainRenderer>().heights = grid;

    // The quad.
    int vehicle = settings.vehicle.value_or(0);
    // An explicit choice wins over the stored one, and with no progress store the choice is 0.
    if (!settings.vehicle) {
        const ProgressStore* store = engine.find<ProgressStore>();
        vehicle = store != nullptr ? store->getInt(ProgressKeys::player) : 0;
    }
    // Both sources pass through here, and the result picks the data file and later the body
    // colour.
    vehicle = vehicleIndexFromChoice(vehicle, engine.log());
    const VehicleData data = loadVehicleData(vehicleDataFile(vehicle), engine.log());
    QuadParts quad = buildQuad(engine, data, kStart, 0.0f, "Quad");

    // Driver input with its on-screen buttons (drawn by the gameplay screen's controls).
    JSInputController& driver = addDriverInput(engine);
    // The camera switcher goes on this same object, where addDrivingButtons looks for it to wire
    // the CAMERA button.
    SceneObject& controls = driver.object();

    // Cameras: the follow camera first, then the orbit camera; one camera and one listener on.
    SceneObject& followObject = engine.createObject("FollowCamera");
    followObject.node().setPosition(kStart + kFollowCameraOffset);
    Camera& followCamera = followObject.addComponent<Camera>();
    followObject.addComponent<AudioListener>();
    JSFollowCamera& follow = followObject.addComponent<JSFollowCamera>();
    tuneFollowCamera(follow);
    // Each entry of Truck points at the one quad built here, so whichever index is used leads to
    // it.
    for (int i = 0; i < VehicleData::kVehicleCount; ++i) follow.Truck.emplace_back(quad.root);

    SceneObject& orbitObject = engine.createObject("OrbitCamera");
    orbitObject.node().setPosition(kStart + glm::vec3(0.0f, 6.0f, -8.0f));
    Camera& orbitCamera = orbitObject.addComponent<Camera>();
    orbitCamera.setEnabled(false);
    orbitObject.addComponent<AudioListener>().setEnabled(false);
    JSOrbitCamera& orbit = orbitObject.addComponent<JSOrbitCamera>();
    orbit.target = quad.root;

    driver.cameras = {&followCamera, &orbitCamera};
    JSCameraSwitcher& switcher = controls.addComponent<JSCameraSwitcher>();
    switcher.inputController = &driver;

    // Keys 1 and 2 hand the driving camera to its follow script or to an orbit script of its own.
    JSOrbitCamera& followOrbit = followObject.addComponent<JSOrbitCamera>();
    followOrbit.target = quad.root;
    // Off at first: this script and the follow script sit on the same object, and with both on
    // they would compete for its pose.
    followOrbit.setEnabled(false);
    JSToggleScripts& toggles = controls.addComponent<JSToggleScripts>();
    toggles.scriptToggles = {{Handle<Behaviour>(&follow), Key::Alpha1}, {Handle<Behaviour>(&followOrbit), Key::Alpha2}};
    controls.addComponent<JSExitApplication>();

    if (!settings.plan.steps.empty()) {
        engine.createObject("DrivePlan").addComponent<DrivePlanPlayer>().plan = settings.plan;
    }
    if (settings.report != nullptr) {
        DriveReporter& reporter = engine.createObject("DriveReport").addComponent<DriveReporter>();
        // The stream is borrowed and must outlive the scene, since the reporter writes to it as
        // long as it runs.
        reporter.out = settings.report;
        reporter.vehicle = quad.controller;
    }
    addDriveSandboxProps(engine);
    // Comes last because it looks up the bumps, the ramp bodies and the driving controls by name,
    // and needs the finished quad.
    dressDriveSandbox(engine, quad, data, vehicle, settings.light);
}

}  // namespace tq
