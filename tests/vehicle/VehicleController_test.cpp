#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/backends/headless/Harness.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWheel.h"
#include "vehicle/JSInputController.h"
#include "vehicle/JsVehicleController.h"
#include "vehicle/QuadBuilder.h"
#include "vehicle/QuadRighting.h"

namespace tq {
namespace {

// A wheel whose readings the test sets; no physics world, so nothing moves it.
class StandInWheel : public PhysicsWheel {
public:
    float fakeRpm = 0.0f;
    bool fakeGrounded = true;
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
    glm::vec3 fakePosition{0.0f};
    glm::quat fakeRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float rpm() const override { return fakeRpm; }
    void getWorldPose(glm::vec3& position, glm::quat& rotation) const override {
        position = fakePosition;
        rotation = fakeRotation;
    }
    bool isGrounded() const override { return fakeGrounded; }
    // In the air it returns false and leaves hit as it was. On the ground it writes only the two
    // slips, so the rest of hit keeps what the caller put there.
    bool getGroundHit(WheelHit& hit) const override {
        if (!fakeGrounded) return false;
        hit.forwardSlip = forwardSlip;
        hit.sidewaysSlip = sidewaysSlip;
        return true;
    }
};

// The smallest vehicle: a body, four stand-in wheels, their models, dust, sounds, a driver input.
struct Rig {
    // Builds the quad and sets the controller's handles by hand. The ratios decide the number of
    // gears as well as the torque in each; withInput false leaves out the driver input object.
    explicit Rig(std::vector<float> ratios = {3, 2, 1}, bool withInput = true) {
        HarnessOptions o;
        o.frameSeconds = 0.02f;  // one physics step per frame
        harness = std::make_unique<Harness>(o);
        Engine& e = harness->engine();
        auto batch = e.batch();
        SceneObject& root = e.createObject("Quad");
        body = &root.addComponent<PhysicsBody>();
        controller = &root.addComponent<JsVehicleController>();
        controller->gearRatios = ratios;
        // These arrays share one order: front left, front right, rear left, rear right. Index i in
        // wheels, models and dust means the same corner in every test, so 1 and 3 are the
        // right-hand side.
        Handle<PhysicsWheel>* wheelFields[] = {&controller->frontLeftWheel, &controller->frontRightWheel,
                                               &controller->rearLeftWheel, &controller->rearRightWheel};
        Handle<SceneObject>* modelFields[] = {&controller->frontLeftWheelTransform, &controller->frontRightWheelTransform,
                                              &controller->rearLeftWheelTransform, &controller->rearRightWheelTransform};
        Handle<ParticleEmitter>* dustFields[] = {&controller->frontLeftDustParticleSystem,
                                                 &controller->frontRightDustParticleSystem,
                                                 &controller->rearLeftDustParticleSystem,
                                                 &controller->rearRightDustParticleSystem};
        for (int i = 0; i < 4; ++i) {
            SceneObject& mount = e.createObject("Wheel", &root);
            wheels[i] = &mount.addComponent<StandInWheel>();
            *wheelFields[i] = wheels[i];
            models[i] = &e.createObject("Model", &root);
        *modelFields[i] = models[i];
            dust[i] = &mount.addComponent<ParticleEmitter>();
            *dustFields[i] = dust[i];
        }
        engineSound = &root.addComponent<AudioSource>();
        engineSound->loop = true;
        startSound = &root.addComponent<AudioSource>();
        controller->engineAudioSource = engineSound;
        controller->engineStartAudioSource = startSound;
        // The input sits on an object of its own and is not handed to the controller here, so the
        // controller has to find it by itself.
        if (withInput) input = &e.createObject("Input").addComponent<JSInputController>();
    }
    void setRpm(float rpm) {
        for (StandInWheel* w : wheels) w->fakeRpm = rpm;
    }
    void frames(int n) { harness->runFrames(n); }

    // Owns the engine, and with it the objects the raw pointers below refer to; they must not be
    // used once it is gone.
    std::unique_ptr<Harness> harness;
    PhysicsBody* body = nullptr;
    JsVehicleController* controller = nullptr;
    StandInWheel* wheels[4] = {};
    SceneObject* models[4] = {};
    ParticleEmitter* dust[4] = {};
    AudioSource* engineSound = nullptr;
    AudioSource* startSound = nullptr;
    JSInputController* input = nullptr;
};

// Radius 0.35 m: the speed figure is pi * 0.35 * rpm * 0.06, so rpm 15.16 gives s = 1.
struct GearCase {
    const char* name;
    std::vector<float> ratios;
    int gearBefore;  // reached with a high rpm first
    float rpm;
    int steps;
    int gearAfter;
};
const GearCase kGearCases[] = {
    {"upshift 1 to 2 above 5000 / 3", {3, 2, 1}, 1, 1700.0f, 1, 2},
    {"no upshift at 5000 / 3 exactly or below", {3, 2, 1}, 1, 1666.0f, 1, 1},
    {"no upshift at exactly the threshold", {2, 1}, 1, 2500.0f, 1, 1},
    {"2 to 3 above 2500 rpm", {3, 2, 1}, 2, 2600.0f, 1, 3},
    {"never above the last gear", {3, 2, 1}, 3, 90000.0f, 5, 3},
    {"a single ratio keeps gear 1", {2.5f}, 1, 90000.0f, 5, 1},
    {"slowing without stopping keeps the gear", {3, 2, 1}, 3, 100.0f, 5, 3},
    {"almost stopped: one gear down per step", {3, 2, 1}, 3, 10.0f, 1, 2},
    {"reversing falls to gear 1 one per step", {3, 2, 1}, 3, -300.0f, 2, 1},
};

TEST(JsVehicleController, ChangesGearsAtMostOnePerStep) {
    for (const GearCase& c : kGearCases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.ratios);
        rig.frames(1);
        for (int g = 1; g < c.gearBefore; ++g) {  // climb with a high rpm, one gear per step
            rig.setRpm(100000.0f);
            rig.frames(1);
        }
        // From a wrong starting gear the check below would say nothing, so this ends the whole
        // test, later cases included.
        ASSERT_EQ(rig.controller->gear(), c.gearBefore);
        rig.setRpm(c.rpm);
        rig.frames(c.steps);
        EXPECT_EQ(rig.controller->gear(), c.gearAfter);
    }
}

struct TorqueCase {
    const char* name;
    Key key;
    bool fourByFour;
    float front, rear;  // motor torque, gear 1 of {3, 2, 1}, motorForce 50
};
// The expected torque is input times motorForce times ratio: 1 * 50 * 3 = 150, and -150 in
// reverse. Key::Unknown means that no key is pressed.
const TorqueCase kTorqueCases[] = {
    {"forward, front drive", Key::W, false, 150.0f, 0.0f},
    {"forward, four-wheel drive", Key::W, true, 150.0f, 150.0f},
    {"reverse, four-wheel drive", Key::S, true, -150.0f, -150.0f},
    {"no input gives no torque", Key::Unknown, true, 0.0f, 0.0f},
};

TEST(JsVehicleController, GivesTorqueToTheDrivenWheels) {
    for (const TorqueCase& c : kTorqueCases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.controller->enable4x4 = c.fourByFour;
        if (c.key != Key::Unknown) rig.harness->pressKey(c.key);
        rig.frames(3);
        EXPECT_EQ(rig.wheels[0]->motorTorque(), c.front);
        EXPECT_EQ(rig.wheels[1]->motorTorque(), c.front);
        EXPECT_EQ(rig.wheels[2]->motorTorque(), c.rear);
        EXPECT_EQ(rig.wheels[3]->motorTorque(), c.rear);
    }
}

// The torque of a step uses the gear that step shifted into.
TEST(JsVehicleController, DrivesWithTheNewRatioOnTheStepOfAnUpshift) {
    Rig rig;
    rig.harness->pressKey(Key::W);
    rig.frames(2);
    EXPECT_EQ(rig.wheels[0]->motorTorque(), 150.0f);
    rig.setRpm(1700.0f);  // above 5000 / 3
    // Just one frame, so shift and torque come from the same step: 50 * 3 = 150 before it, 50 * 2
    // = 100 after it. Working out the torque before the shift would still give 150 here.
    rig.frames(1);
    ASSERT_EQ(rig.controller->gear(), 2);
    EXPECT_EQ(rig.wheels[0]->motorTorque(), 100.0f);
    EXPECT_EQ(rig.wheels[1]->motorTorque(), 100.0f);
}

// Each model takes its wheel's pose; the right-hand ones turned half a turn about their own up axis.
TEST(JsVehicleController, PutsTheWheelModelsOnTheWheelsAndFlipsTheRightHandOnes) {
    Rig rig;
    // The axis is slanted because on an upright wheel a half turn about the world's up axis and
    // one about the wheel's own would look the same.
    const glm::quat tilted = glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f)));
    for (int i = 0; i < 4; ++i) {
        rig.wheels[i]->fakePosition = glm::vec3(static_cast<float>(i), 1.0f, 2.0f);
        rig.wheels[i]->fakeRotation = tilted;
    }
    rig.frames(1);
    // Multiplying on the right applies the half turn in the wheel's own frame.
    const glm::quat flipped = tilted * glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const bool right = i == 1 || i == 3;
        EXPECT_NEAR(glm::distance(rig.models[i]->node().position(), rig.wheels[i]->fakePosition), 0.0f, 1e-5f);
        const glm::quat want = right ? flipped : tilted;
        // q and -q are the same rotation, so the absolute value of the dot product is 1 when the
        // two agree.
        EXPECT_NEAR(std::fabs(glm::dot(rig.models[i]->node().rotation(), want)), 1.0f, 1e-5f);
    }
}

// The marker's position sets the centre of mass every frame, so moving it moves the centre.
TEST(JsVehicleController, TakesTheCentreOfMassFromItsMarkerEveryFrame) {
    Rig rig;
    SceneObject& marker = rig.harness->engine().createObject("CenterOfMass", &rig.controller->object());
    marker.node().setLocalPosition(glm::vec3(0.0f, -0.2f, 0.3f));
    rig.controller->centerOfMassObject = &marker;
    rig.frames(1);
    EXPECT_NEAR(glm::distance(rig.body->centerOfMass(), glm::vec3(0.0f, -0.2f, 0.3f)), 0.0f, 1e-5f);
    marker.node().setLocalPosition(glm::vec3(0.1f, -0.4f, 0.0f));
    // Reading the marker just once at the start would pass the first check and fail this one.
    rig.frames(1);
    EXPECT_NEAR(glm::distance(rig.body->centerOfMass(), glm::vec3(0.1f, -0.4f, 0.0f)), 0.0f, 1e-5f);
}

TEST(JsVehicleController, WithoutDriverInputDrivesNothing) {
    Rig rig({3, 2, 1}, false);
    rig.harness->pressKey(Key::W);
    rig.harness->pressKey(Key::A);
    rig.frames(3);
    for (StandInWheel* w : rig.wheels) EXPECT_EQ(w->motorTorque(), 0.0f);
    EXPECT_EQ(rig.wheels[0]->steerAngle(), 0.0f);
}

TEST(JsVehicleController, SteersOnlyTheFrontWheels) {
    Rig rig;
    rig.harness->pressKey(Key::A);
    rig.frames(40);  // the steering has reached full left
    EXPECT_FLOAT_EQ(rig.wheels[0]->steerAngle(), -30.0f);
    EXPECT_FLOAT_EQ(rig.wheels[1]->steerAngle(), -30.0f);
    EXPECT_EQ(rig.wheels[2]->steerAngle(), 0.0f);
    EXPECT_EQ(rig.wheels[3]->steerAngle(), 0.0f);
}

TEST(JsVehicleController, BrakesExactlyTheListedWheels) {
    struct BrakeCase {
        const char* name;
        bool byKey;
    };
    for (const BrakeCase c : {BrakeCase{"Space key", true}, BrakeCase{"brake button", false}}) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.controller->wheelCollidersBrake = {rig.wheels[0], rig.wheels[2]};
        // 7 is neither the braking torque of 500 nor the released 0, so a write of either to this
        // wheel would show.
        rig.wheels[1]->setBrakeTorque(7.0f);  // outside the list: never touched
        Engine& e = rig.harness->engine();
        auto& button = e.createObject("Brake").addComponent<JSCustomButton>();
        rig.input->brakeButton = &button;
        rig.frames(1);
        if (c.byKey) rig.harness->pressKey(Key::Space); else button.OnPointerDown();
        rig.frames(1);
        EXPECT_EQ(rig.wheels[0]->brakeTorque(), 500.0f);
        EXPECT_EQ(rig.wheels[2]->brakeTorque(), 500.0f);
        EXPECT_EQ(rig.wheels[1]->brakeTorque(), 7.0f);
        EXPECT_EQ(rig.wheels[3]->brakeTorque(), 0.0f);
        if (c.byKey) rig.harness->releaseKey(Key::Space); else button.OnPointerUp();
        // Letting go has to write 0 to the listed wheels; if the controller merely stopped
        // writing, 500 would stay on them.
        rig.frames(1);
        EXPECT_EQ(rig.wheels[0]->brakeTorque(), 0.0f);
        EXPECT_EQ(rig.wheels[2]->brakeTorque(), 0.0f);
        EXPECT_EQ(rig.wheels[1]->brakeTorque(), 7.0f);
    }
}

struct DustCase {
    const char* name;
    int wheel;
    float forwardSlip, sidewaysSlip;
    bool locked;  // braked with rpm 0
    float bodySpeed;
    bool dust;
};
// Slip counts above 0.1 forward or above +0.1 sideways: 0.11 raises dust, exactly 0.1 does not,
// nor does -0.5 sideways. A locked wheel needs brake torque, rpm 0 and a moving body together; the
// last three rows show all of these, then the case without motion, then the one without the brake.
const DustCase kDustCases[] = {
    {"sideways slip +0.11 on one wheel", 2, 0.0f, 0.11f, false, 0.0f, true},
    {"negative sideways slip never counts", 1, 0.0f, -0.5f, false, 5.0f, false},
    {"forward slip above 0.1", 3, 0.2f, 0.0f, false, 0.0f, true},
    {"slip of exactly 0.1 is not above it", 0, 0.1f, 0.1f, false, 0.0f, false},
    {"a locked wheel while moving", 0, 0.0f, 0.0f, true, 0.5f, true},
    {"a locked wheel at rest", 0, 0.0f, 0.0f, true, 0.0f, false},
    {"a stopped wheel without brake while moving", 0, 0.0f, 0.0f, false, 0.5f, false},
};

TEST(JsVehicleController, RaisesDustAtEveryWheelWhenOneSlips) {
    for (const DustCase& c : kDustCases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        StandInWheel& w = *rig.wheels[c.wheel];
        w.forwardSlip = c.forwardSlip;
        w.sidewaysSlip = c.sidewaysSlip;
        // Set on the wheel directly: the rig gives the controller no list of brake wheels, so this
        // torque stays through the frames.
        if (c.locked) w.setBrakeTorque(100.0f);
        rig.body->storeSimulatedVelocity(glm::vec3(0.0f, 0.0f, c.bodySpeed), glm::vec3(0.0f));
        rig.frames(10);
        for (ParticleEmitter* d : rig.dust) EXPECT_EQ(d->isPlaying(), c.dust);
        // Started once and left playing: not stopped and started again on every step.
        for (ParticleEmitter* d : rig.dust) {
            EXPECT_EQ(d->playCount(), c.dust ? 1 : 0);
            EXPECT_EQ(d->stopCount(), 0);
        }
    }
}

struct PitchCase {
    const char* name;
    float rpm;
    float target;
};
// s = pi * 0.35 * rpm * 0.06.
const PitchCase kPitchCases[] = {
    {"standing still", 0.0f, 0.5f},
    {"s = 50", 50.0f / (std::numbers::pi_v<float> * 0.35f * 0.06f), 1.25f},
    {"s = 250", 250.0f / (std::numbers::pi_v<float> * 0.35f * 0.06f), 2.0f},
    {"s = -250", -250.0f / (std::numbers::pi_v<float> * 0.35f * 0.06f), 2.0f},
};

// Each step closes a tenth of the remaining gap, so 0.9 to the power n of it is left after n
// steps. Standing still, the first step goes from 1.0 to 0.95, and after 301 steps almost nothing
// is left.
TEST(JsVehicleController, PullsTheEnginePitchTowardsItsTarget) {
    for (const PitchCase& c : kPitchCases) {
        SCOPED_TRACE(c.name);
        Rig rig({1});
        rig.setRpm(c.rpm);
        rig.engineSound->pitch = 1.0f;
        rig.frames(1);
        // One step of 0.02 s moves a tenth of the way.
        EXPECT_NEAR(rig.engineSound->pitch, 1.0f + (c.target - 1.0f) * 0.1f, 1e-5f);
        rig.frames(300);
        EXPECT_NEAR(rig.engineSound->pitch, c.target, 1e-3f);
    }
}

// The first forward motion plays the start sound, and the engine sound follows after a delay in
// game time, at 0.02 s a frame.
TEST(JsVehicleController, PlaysTheStartSoundOnceAndTheEngineAboutTwoSecondsLater) {
    Rig rig({1});
    rig.setRpm(-300.0f);  // backwards first: no start
    rig.frames(10);
    EXPECT_EQ(rig.startSound->playCount(), 0);
    rig.setRpm(300.0f);
    rig.frames(1);
    EXPECT_EQ(rig.startSound->playCount(), 1);
    rig.frames(98);  // 1.98 s later: not yet
    EXPECT_EQ(rig.engineSound->playCount(), 0);
    // Three frames add 0.06 s and step over the 2 s mark without tying the test to one exact
    // frame.
    rig.frames(3);
    EXPECT_EQ(rig.engineSound->playCount(), 1);
    // Stop and drive off again: 200 frames are 4 s, long enough for a second start sound and its
    // delayed engine sound to show up, and neither may.
    rig.setRpm(0.0f);
    rig.frames(5);
    rig.setRpm(300.0f);
    rig.frames(200);
    EXPECT_EQ(rig.startSound->playCount(), 1);
    EXPECT_EQ(rig.engineSound->playCount(), 1);
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

// Which lying quads count as needing a hand: without a physics world nothing moves them, so the
// tilt and the speed are what the test sets.
TEST(QuadRighting, RightsAQuadLyingTiltedAndStillForThreeSeconds) {
    struct TiltCase {
        const char* name;
        float rollDegrees;
        float speedMps;
        double seconds;
        bool righted;
    };
    // The rows put the tilt limit between 50 and 70 degrees and the waiting time between 2.9 s and
    // 3.1 s. The leaning and sliding rows run for 5 s, so it cannot be a lack of time that leaves
    // them alone.
    const TiltCase cases[] = {
        {"on its side, 3.1 s", 90.0f, 0.0f, 3.1, true},
        {"on its side, 2.9 s", 90.0f, 0.0f, 2.9, false},
        {"on its side against something, tipped 70 degrees", 70.0f, 0.0f, 3.1, true},
        {"on its roof, 3.1 s", 180.0f, 0.0f, 3.1, true},
        {"leaning 50 degrees: still on its wheels", 50.0f, 0.0f, 5.0, false},
        {"sliding on its roof", 180.0f, 2.0f, 5.0, false},
    };
    for (const TiltCase& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessOptions o;
        o.frameSeconds = 0.02f;
        Harness h(o);
        SceneObject& quad = h.engine().createObject("Quad");
        PhysicsBody& body = quad.addComponent<PhysicsBody>();
        quad.addComponent<QuadRighting>();
        quad.node().setPosition(glm::vec3(5.0f, 0.5f, 2.0f));
        quad.node().setEulerAngles(glm::vec3(0.0f, 0.0f, c.rollDegrees));
        body.storeSimulatedVelocity(glm::vec3(c.speedMps, 0.0f, 0.0f), glm::vec3(0.0f));
        h.runGameSeconds(c.seconds);
        // The y part of up is the cosine of the tilt: 0.999 allows about 2.6 degrees, while 50
        // degrees gives 0.64 and lying on the roof gives -1.
        EXPECT_EQ(quad.node().up().y > 0.999f, c.righted) << quad.node().up().y;
        // Set down a metre above where it lay, or left where it was.
        EXPECT_NEAR(glm::distance(quad.node().position(), glm::vec3(5.0f, c.righted ? 1.5f : 0.5f, 2.0f)), 0.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

// A level puts its quad on the start line facing down the track: level, at the asked heading.
TEST(QuadBuilder, PlacesTheQuadLevelAtTheAskedPointAndHeading) {
    Harness h;
    QuadParts parts;
    {
        auto batch = h.engine().batch();
        parts = buildQuad(h.engine(), VehicleData{}, glm::vec3(3.0f, 1.0f, -2.0f), 30.0f);
    }
    const Node& root = parts.root->node();
    EXPECT_NEAR(glm::distance(root.position(), glm::vec3(3.0f, 1.0f, -2.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(root.up().y, 1.0f, 1e-6f);
    // Heading is measured from +z towards +x, so 30 degrees means x = 0.5 and z = 0.87.
    EXPECT_NEAR(glm::degrees(std::atan2(root.forward().x, root.forward().z)), 30.0f, 1e-3f);
    EXPECT_NE(parts.root->getComponent<QuadRighting>(), nullptr);
    // Each wheel raises its own dust: every emitter hangs under its own wheel's mount.
    const JsVehicleController& c = *parts.controller;
    const Handle<ParticleEmitter>* dust[] = {&c.frontLeftDustParticleSystem, &c.frontRightDustParticleSystem,
                                             &c.rearLeftDustParticleSystem, &c.rearRightDustParticleSystem};
    for (int i = 0; i < VehicleData::kWheelCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(*dust[i]);
        EXPECT_EQ((*dust[i])->object().parent(), &parts.wheels[static_cast<std::size_t>(i)]->object());
    }
}

}  // namespace
}  // namespace tq
