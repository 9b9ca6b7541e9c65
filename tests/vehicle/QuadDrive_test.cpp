#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/input/Key.h"
#include "platform/physics/Collider.h"
#include "tests/vehicle/DriveFixture.h"
#include "vehicle/VehicleData.h"

namespace tq {
namespace {

// Every quad, on real Bullet, on the drive test ground.
class EveryQuad : public ::testing::TestWithParam<int> {
protected:
    VehicleData data() {
        Log log;
        return loadVehicleData(vehicleDataFile(GetParam()), log);
    }
};

TEST_P(EveryQuad, RestsOnFlatGroundWithoutCreeping) {
    DriveRun run(GetParam());
    run.harness.runGameSeconds(2.0);  // lands and settles on its springs
    const glm::vec3 start = run.position();
    bool grounded = true;
    float fastest = 0.0f;  // a shivering quad moves fast while going nowhere
    for (int i = 0; i < 500; ++i) {
        run.harness.runFrames(1);
        grounded = grounded && run.allGrounded();
        fastest = std::max(fastest, run.speed() + glm::length(run.body->angularVelocity()));
    }
    EXPECT_LT(glm::distance(run.position(), start), 0.01f);
    EXPECT_TRUE(grounded);
    EXPECT_LT(fastest, 0.01f);
}

TEST_P(EveryQuad, HoldsOnTheFifteenDegreeSlopeWithTheBrake) {
    DriveRun run(GetParam());
    // Halfway up, nose uphill, the brake held from the first frame.
    const float a = glm::radians(15.0f);
    const glm::vec3 onSlope = DriveSandboxLayout::kSlope15Foot +
                              glm::vec3(0.0f, std::sin(a), std::cos(a)) * 20.0f + glm::vec3(0.0f, 0.75f, 0.0f);
    run.place(onSlope, 0.0f, -15.0f);
    run.harness.pressKey(Key::Space);
    run.harness.runGameSeconds(2.0);
    const glm::vec3 start = run.position();
    run.harness.runGameSeconds(10.0);
    EXPECT_LT(glm::distance(run.position(), start), 0.05f);
    EXPECT_TRUE(run.allGrounded());
}

TEST_P(EveryQuad, ReachesItsTopSpeedBandAndStopsWithinItsBrakingDistance) {
    const VehicleData d = data();
    DriveRun run(GetParam());
    run.harness.runGameSeconds(1.0);
    run.harness.pressKey(Key::W);
    run.harness.runGameSeconds(20.0);
    const float top = run.speed();
    std::printf("quad %d top speed %.2f m/s\n", GetParam(), top);
    EXPECT_GE(top, d.expectedTopSpeedMinMps);
    EXPECT_LE(top, d.expectedTopSpeedMaxMps);

    run.harness.releaseKey(Key::W);
    run.harness.pressKey(Key::Space);
    const glm::vec3 from = run.position();
    run.harness.runGameSeconds(8.0);
    const float distance = glm::distance(run.position(), from);
    std::printf("quad %d braking distance %.2f m\n", GetParam(), distance);
    EXPECT_LT(run.speed(), 0.2f);
    EXPECT_LE(distance, d.expectedBrakingDistanceMeters);
}

// Full throttle (or full reverse) from rest on flat ground for 20 s.
struct Launch {
    float topSpeed = 0.0f;
    double secondsTo10 = -1.0;      // -1: never reached 10 m/s
    double secondsToGear3 = -1.0;
    bool wheelsStayedDown = true;
};
Launch launch(int vehicle, Key key) {
    DriveRun run(vehicle);
    run.harness.runGameSeconds(1.0);
    run.harness.pressKey(key);
    Launch l;
    constexpr int kSteps = 1000;  // 20 s of 0.02 s frames
    for (int i = 1; i <= kSteps; ++i) {
        run.harness.runFrames(1);
        const double t = i * 0.02;
        if (l.secondsTo10 < 0.0 && run.speed() >= 10.0f) l.secondsTo10 = t;
        if (l.secondsToGear3 < 0.0 && run.controller->gear() >= 3) l.secondsToGear3 = t;
        l.wheelsStayedDown = l.wheelsStayedDown && run.allGrounded();
        l.topSpeed = std::max(l.topSpeed, run.speed());
    }
    return l;
}

TEST_P(EveryQuad, ReversesToAThirdOfItsForwardSpeedAtMostAndLaunchesForwardFirst) {
    const Launch forward = launch(GetParam(), Key::W);
    const Launch reverse = launch(GetParam(), Key::S);
    std::printf("quad %d forward top %.2f m/s, 10 m/s after %.2f s, gear 3 after %.2f s; "
                "reverse top %.2f m/s, 10 m/s after %.2f s\n",
                GetParam(), forward.topSpeed, forward.secondsTo10, forward.secondsToGear3, reverse.topSpeed,
                reverse.secondsTo10);
    EXPECT_LE(reverse.topSpeed, forward.topSpeed / 3.0f);
    EXPECT_GT(reverse.topSpeed, 3.0f);  // it does reverse
    EXPECT_TRUE(reverse.wheelsStayedDown);
    ASSERT_GT(forward.secondsTo10, 0.0);
    EXPECT_TRUE(reverse.secondsTo10 < 0.0 || reverse.secondsTo10 > forward.secondsTo10);
    // The launch leaves the crawling first gear behind within a second.
    EXPECT_GT(forward.secondsToGear3, 0.0);
    EXPECT_LE(forward.secondsToGear3, 1.0);
}

TEST_P(EveryQuad, ClimbsTheTwentyFiveDegreeSlope) {
    DriveRun run(GetParam());
    run.place(DriveSandboxLayout::kSlope25Foot + glm::vec3(0.0f, 0.8f, -8.0f));
    run.harness.runGameSeconds(1.0);
    run.harness.pressKey(Key::W);
    float highest = 0.0f;
    for (int i = 0; i < 600; ++i) {
        run.harness.runFrames(1);
        highest = std::max(highest, run.position().y);
    }
    std::printf("quad %d climbed to %.2f m on the 25 degree slope\n", GetParam(), highest);
    // 15 m up the slope is 6.3 m of height.
    EXPECT_GT(highest, 6.3f);
}

TEST_P(EveryQuad, KeepsItsWheelsAboveTheBumpsAtThirtyMetresPerSecond) {
    DriveRun run(GetParam());
    const glm::vec3 entry = DriveSandboxLayout::kBumpsStart + glm::vec3(0.0f, 0.9f, -20.0f);
    run.place(entry);
    run.body->setVelocity(glm::vec3(0.0f, 0.0f, 30.0f));
    run.harness.pressKey(Key::W);
    float lowestClearance = 1e9f;
    for (int i = 0; i < 300; ++i) {
        run.harness.runFrames(1);
        for (PhysicsWheel* w : run.harness.engine().findObjectsOfType<PhysicsWheel>()) {
            glm::vec3 centre;
            glm::quat rotation;
            w->getWorldPose(centre, rotation);
            // The ground under the wheel, straight down from above its centre.
            RaycastHit hit;
            Ray down{centre + glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f)};
            PhysicsWorld& world = *run.harness.engine().find<PhysicsWorld>();
            if (world.raycast(down, 10.0f, hit, physicsLayerBit(PhysicsLayer::Ground))) {
                lowestClearance = std::min(lowestClearance, centre.y - hit.pointMeters.y);
            }
        }
    }
    EXPECT_GT(lowestClearance, 0.0f);
    // It really went over the bumps, and on its wheels.
    EXPECT_GT(run.position().z, DriveSandboxLayout::kBumpsStart.z + 40.0f);
    EXPECT_GT(run.quad->node().up().y, 0.5f);
}

TEST(WheelSlip, IsPositiveUnderWheelspinNegativeUnderBrakingAndSignedSideways) {
    DriveRun run(0);
    run.harness.runGameSeconds(1.0);
    run.harness.pressKey(Key::W);
    run.harness.runFrames(3);
    WheelHit hit;
    ASSERT_TRUE(run.controller->frontLeftWheel->getGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.1f);  // full throttle from rest spins the front wheels
    run.harness.runGameSeconds(5.0);
    run.harness.releaseKey(Key::W);
    run.harness.pressKey(Key::Space);
    run.harness.runFrames(10);
    ASSERT_TRUE(run.controller->frontLeftWheel->getGroundHit(hit));
    EXPECT_LT(hit.forwardSlip, -0.1f);  // locked wheels turn slower than the ground
    run.harness.releaseKey(Key::Space);
    run.body->setVelocity(run.body->velocity() + run.quad->node().right() * 3.0f);  // shoved to the right
    run.harness.runFrames(1);
    ASSERT_TRUE(run.controller->rearLeftWheel->getGroundHit(hit));
    EXPECT_GT(hit.sidewaysSlip, 0.0f);
}

TEST_P(EveryQuad, FliesOffTheJumpAndLandsOnItsWheels) {
    DriveRun run(GetParam());
    run.place(DriveSandboxLayout::kJumpFoot + glm::vec3(0.0f, 0.8f, -40.0f));
    run.harness.runGameSeconds(0.5);
    run.harness.pressKey(Key::W);
    int airborneSteps = 0;  // steps with no wheel on the ground
    for (int i = 0; i < 450; ++i) {  // up to the ramp, over it, and on for a while after landing
        run.harness.runFrames(1);
        const bool anyGrounded = run.controller->frontLeftWheel->isGrounded() ||
                                 run.controller->frontRightWheel->isGrounded() ||
                                 run.controller->rearLeftWheel->isGrounded() ||
                                 run.controller->rearRightWheel->isGrounded();
        if (!anyGrounded) ++airborneSteps;
    }
    std::printf("quad %d in the air for %.2f s\n", GetParam(), airborneSteps * 0.02);
    EXPECT_GT(airborneSteps, 15);  // over 0.3 s in the air
    EXPECT_TRUE(run.allGrounded());
    EXPECT_GT(run.quad->node().up().y, 0.9f);
}

// A checkpoint volume the quad stands in must not hold it up: wheel rays pass through triggers.
TEST(WheelRays, PassThroughTriggerVolumes) {
    auto restingHeight = [](bool withTrigger) {
        DriveRun run(1);
        if (withTrigger) {
            SceneObject& zone = run.harness.engine().createObject("Checkpoint");
            zone.node().setPosition(DriveSandboxLayout::kStart + glm::vec3(0.0f, -0.5f, 0.0f));
            BoxCollider& box = zone.addComponent<BoxCollider>();
            box.sizeMeters = glm::vec3(4.0f, 0.6f, 4.0f);
            box.isTrigger = true;
        }
        run.harness.runGameSeconds(3.0);
        return run.position().y;
    };
    EXPECT_NEAR(restingHeight(true), restingHeight(false), 1e-4f);
}

// Left on its roof on the test ground, a quad is put back on its wheels after 3 s of lying still,
// keeping its heading; R does it at once.
TEST(QuadRighting, PutsAQuadOnItsRoofBackOnItsWheels) {
    struct RightingCase {
        const char* name;
        float rollDegrees;
        bool pressR;
        double seconds;  // after the first 0.5 s
        bool upright;
    };
    const RightingCase cases[] = {
        {"on its roof, still for 2.1 s", 180.0f, false, 2.0, false},
        {"on its roof, still for 3.1 s", 180.0f, false, 3.0, true},
        {"on its roof, R pressed", 180.0f, true, 0.04, true},
        {"on its wheels, R pressed", 0.0f, true, 0.04, true},
    };
    for (const RightingCase& c : cases) {
        SCOPED_TRACE(c.name);
        DriveRun run(2);
        run.quad->node().setPosition(DriveSandboxLayout::kStart + glm::vec3(0.0f, 0.3f, 0.0f));
        run.quad->node().setEulerAngles(glm::vec3(0.0f, 30.0f, c.rollDegrees));
        run.harness.runGameSeconds(0.5);  // falls and comes to rest as it lies, within 0.4 s
        ASSERT_EQ(run.quad->node().up().y < 0.5f, c.rollDegrees > 45.0f);
        auto heading = [&run] {
            const glm::vec3 f = run.quad->node().forward();
            return glm::degrees(std::atan2(f.x, f.z));
        };
        const float headingBefore = heading();
        if (c.pressR) run.harness.pressKey(Key::R);
        run.harness.runGameSeconds(c.seconds);
        EXPECT_EQ(run.quad->node().up().y > 0.99f, c.upright) << run.quad->node().up().y;
        if (!c.upright) continue;
        EXPECT_NEAR(heading(), headingBefore, 1.0f);
        run.harness.releaseKey(Key::R);
        run.harness.runGameSeconds(2.0);  // it drops back onto its wheels and stays there
        EXPECT_TRUE(run.allGrounded());
        EXPECT_GT(run.quad->node().up().y, 0.95f);
    }
}

// A quad file whose values each pass their range but are as hostile together as they can be: the
// lightest quad on the stiffest springs and dampers, with the most drag, torque and ratio.
TEST(HostileQuad, DrivesWithoutEverReportingANonFiniteValue) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tq-hostile-quad-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "vehicles");
    std::ofstream(folder / "vehicles" / "quad0.json")
        << R"({"name": "Hostile", "massKg": 20, "airDrag": 100, "wheels": {"radius": 0.05, "massKg": 0.5},
              "suspension": {"distance": 0.01, "spring": 1000000, "damper": 100000},
              "gearRatios": [50], "motorForce": 100000, "brakeForce": 100000})";
    ::setenv("TRAILQUADS_DATA", folder.c_str(), 1);
    std::ostringstream report;
    DrivePlan plan;
    std::string error;
    ASSERT_TRUE(parseDrivePlan("throttle:4,reverse:3,throttle+left:3,brake:2", plan, error)) << error;
    {
        DriveRun run(0, 1.0f / 50.0f, &report, plan);
        ::unsetenv("TRAILQUADS_DATA");
        run.harness.engine().log().setCapture(true);
        for (int i = 0; i < 650; ++i) {
            run.harness.runFrames(1);
            const glm::vec3 p = run.position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "frame " << i;
            ASSERT_TRUE(std::isfinite(run.speed())) << "frame " << i;
            ASSERT_TRUE(std::isfinite(run.controller->frontLeftWheel->rpm())) << "frame " << i;
        }
        // The file's values were lowered to what the quad can carry, so nothing had to be put back.
        EXPECT_EQ(run.harness.engine().log().countContaining("blew up"), 0);
    }
    std::filesystem::remove_all(folder);
    EXPECT_EQ(report.str().find("nan"), std::string::npos) << report.str();
    EXPECT_EQ(report.str().find("inf"), std::string::npos) << report.str();
    EXPECT_NE(report.str().find("\"t\":12"), std::string::npos) << report.str();
}

INSTANTIATE_TEST_SUITE_P(Quads, EveryQuad, ::testing::Range(0, VehicleData::kVehicleCount));

// The same plan twice gives the same positions, bit for bit.
TEST(DriveReplay, TwoRunsOfOnePlanMatchExactly) {
    auto drive = [] {
        DriveRun run(3);
        run.harness.pressKey(Key::W);
        run.harness.runGameSeconds(3.0);
        run.harness.pressKey(Key::D);
        run.harness.runGameSeconds(2.0);
        run.harness.releaseKey(Key::D);
        run.harness.pressKey(Key::Space);
        run.harness.runGameSeconds(2.0);
        return run.position();
    };
    const glm::vec3 first = drive();
    const glm::vec3 second = drive();
    EXPECT_EQ(first.x, second.x);
    EXPECT_EQ(first.y, second.y);
    EXPECT_EQ(first.z, second.z);
}

}  // namespace
}  // namespace tq
