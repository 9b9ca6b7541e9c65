/*
 * Checks the tyre friction curve as a plain function, then a wheel whose rays meet no ground.
 * `Airborne` hangs a weightless body 50 m up with one wheel on a child mount; the tests set torque
 * or steer on the wheel, run frames of 0.02 s and read back its speed or pose.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <numbers>

#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/backends/headless/Harness.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWheel.h"

namespace tq {
namespace {

TEST(FrictionCurve, RisesToItsExtremumAndSettlesOnItsAsymptote) {
    // The first pair is the peak (slip 0.2, value 1.2), the second the level it settles on (0.6,
    // 0.8). Slip 0.1 must give 0.9, above the 0.6 of a straight line, so the rise is steepest at
    // the start. The sign of the slip is dropped, and past 0.6 the value stays flat.
    const FrictionCurve curve{0.2f, 1.2f, 0.6f, 0.8f};
    struct CurveCase {
        float slip, value;
    };
    for (const CurveCase c : {CurveCase{0.0f, 0.0f}, CurveCase{0.2f, 1.2f}, CurveCase{-0.2f, 1.2f},
                              CurveCase{0.6f, 0.8f}, CurveCase{3.0f, 0.8f}, CurveCase{0.1f, 0.9f},
                              CurveCase{0.4f, 1.0f}}) {
        SCOPED_TRACE(c.slip);
        EXPECT_NEAR(curve.evaluate(c.slip), c.value, 1e-5f);
    }
}

// A body held in the air by nothing but its wheels' rays finding no ground.
struct Airborne {
    Airborne() {
        HarnessOptions o;
        o.frameSeconds = 0.02f;
        harness = std::make_unique<Harness>(o);
        Engine& e = harness->engine();
        installPhysics(e);
        auto batch = e.batch();
        SceneObject& root = e.createObject("body");
        root.node().setPosition({0, 50, 0});
        root.addComponent<BoxCollider>();
        PhysicsBody& body = root.addComponent<PhysicsBody>();
        body.massKg = 100.0f;
        // Without gravity the body stays at 50 m, which the pose test relies on for its height.
        body.useGravity = false;
        SceneObject& mount = e.createObject("mount", &root);
        mount.node().setLocalPosition({1, 0, 0});
        wheel = &mount.addComponent<PhysicsWheel>();
        wheel->radiusMeters = 0.5f;
        // Half of mass times radius squared: 0.5 * 20 * 0.5 * 0.5 = 2.5.
        wheel->massKg = 20.0f;  // inertia 2.5 kg m^2
    }
    std::unique_ptr<Harness> harness;
    PhysicsWheel* wheel = nullptr;
};

TEST(PhysicsWheel, InTheAirMotorTorqueSpinsItAndTheBrakeStopsIt) {
    Airborne a;
    a.wheel->setMotorTorque(25.0f);  // 10 rad/s^2
    a.harness->runFrames(50);        // 1 s
    EXPECT_FALSE(a.wheel->isGrounded());
    EXPECT_NEAR(a.wheel->rpm(), 10.0f * 60.0f / (2.0f * std::numbers::pi_v<float>), 0.5f);
    a.wheel->setMotorTorque(0.0f);
    // 1000 / 2.5 * 0.02 = 8, so 10 rad/s falls to 2 in the first step. The second step could take
    // off 8 more but has to stop at exactly zero.
    a.wheel->setBrakeTorque(1000.0f);  // takes 8 rad/s a step off, and never reverses it
    a.harness->runFrames(1);
    EXPECT_NEAR(a.wheel->rpm(), 2.0f * 60.0f / (2.0f * std::numbers::pi_v<float>), 0.5f);
    a.harness->runFrames(1);
    EXPECT_EQ(a.wheel->rpm(), 0.0f);
    WheelHit hit;
    EXPECT_FALSE(a.wheel->getGroundHit(hit));
}

TEST(PhysicsWheel, PoseHangsAtFullTravelAndTurnsWithTheSteer) {
    Airborne a;
    a.wheel->setSteerAngle(-30.0f);
    a.harness->runFrames(1);
    glm::vec3 centre;
    glm::quat rotation;
    a.wheel->getWorldPose(centre, rotation);
    EXPECT_NEAR(centre.y, 50.0f - a.wheel->suspensionDistanceMeters, 1e-4f);
    // Forward turned by -30 degrees has x = sin(-30) = -0.5, hence the bound just short of it.
    const glm::vec3 rolling = rotation * glm::vec3(0, 0, 1);
    EXPECT_LT(rolling.x, -0.49f);  // a negative steer turns left (towards -x)
}

}  // namespace
}  // namespace tq
