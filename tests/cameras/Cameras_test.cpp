/*
 * Tests the follow, orbit and switching cameras by stepping a headless game and reading back where
 * the cameras end up. The two rigs build a scene with one target and one camera at 0.02 s per
 * frame, so frame counts translate directly into time and expected positions can be worked out by
 * hand. Follow tests place the camera or vehicle node and let the spring and its bounds act. Orbit
 * tests feed pointer, touch and scroll input through the harness and compare the wished angles,
 * which change at once, with the distance and pose, which glide after them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "cameras/JSCameraSwitcher.h"
#include "cameras/JSFollowCamera.h"
#include "cameras/JSOrbitCamera.h"
#include "platform/audio/AudioListener.h"
#include "platform/backends/headless/Harness.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "vehicle/JSInputController.h"

namespace tq {
namespace {

// Time-based expectations rest on this: 500 frames are 10 s, and 13 frames 0.26 s.
HarnessOptions stepFrames() {
    HarnessOptions o;
    o.frameSeconds = 0.02f;  // one physics step per frame
    return o;
}

struct FollowRig {
    FollowRig() : harness(stepFrames()) {
        Engine& e = harness.engine();
        auto batch = e.batch();
        vehicle = &e.createObject("Quad");
        SceneObject& cam = e.createObject("Camera");
        follow = &cam.addComponent<JSFollowCamera>();
        follow->offset = glm::vec3(0.0f, 3.0f, -7.0f);
        // The same vehicle fills the five places, so the rig follows it whichever of the choices 0
        // to 4 applies.
        follow->Truck = {vehicle, vehicle, vehicle, vehicle, vehicle};
        camera = &cam;
    }
    Harness harness;
    SceneObject* vehicle = nullptr;
    SceneObject* camera = nullptr;
    JSFollowCamera* follow = nullptr;
};

TEST(JSFollowCamera, RestingAtTheDesiredPointStaysThere) {
    FollowRig rig;
    rig.camera->node().setPosition(glm::vec3(0.0f, 3.0f, -7.0f));
    rig.harness.runFrames(100);
    // Compared exactly: with no distance to the desired point and no speed the spring has nothing
    // to add, so even a hundred steps may not drift.
    EXPECT_EQ(rig.camera->node().position(), glm::vec3(0.0f, 3.0f, -7.0f));
}

TEST(JSFollowCamera, SpringOvershootsAndSettles) {
    FollowRig rig;
    rig.camera->node().setPosition(glm::vec3(0.0f, 3.0f, -17.0f));  // 10 m behind the desired point
    // Starts far below any z in reach, so the first frame replaces it. The camera comes from -17,
    // so a largest z above -7 means it passed the desired point.
    float furthest = -1e9f;
    for (int i = 0; i < 500; ++i) {  // 10 s
        rig.harness.runFrames(1);
        furthest = std::max(furthest, rig.camera->node().position().z);
    }
    EXPECT_GT(furthest, -7.0f);  // went past the desired point
    rig.harness.runFrames(3000);  // a minute later: the oscillation has faded
    EXPECT_NEAR(rig.camera->node().position().z, -7.0f, 0.05f);
    EXPECT_NEAR(rig.follow->currentVelocity().z, 0.0f, 0.05f);
}

TEST(JSFollowCamera, FollowsHeightAtOnceAndLooksAtTheVehicle) {
    FollowRig rig;
    rig.camera->node().setPosition(glm::vec3(0.0f, 3.0f, -7.0f));
    // A first frame with the vehicle at height 0 makes the later rise a sudden step: the camera
    // must be at 4 + 3 = 7 after a single frame, with no spring in the height.
    rig.harness.runFrames(1);
    rig.vehicle->node().setPosition(glm::vec3(0.0f, 4.0f, 0.0f));
    rig.harness.runFrames(1);
    EXPECT_FLOAT_EQ(rig.camera->node().position().y, 7.0f);
    const glm::vec3 toVehicle = glm::normalize(rig.vehicle->node().position() - rig.camera->node().position());
    EXPECT_NEAR(glm::dot(rig.camera->node().forward(), toVehicle), 1.0f, 1e-5f);
    EXPECT_NEAR(rig.camera->node().right().y, 0.0f, 1e-5f);  // no roll
}

// The desired point turns with the vehicle, and the height follows the vehicle's own y, not the
// turned offset's: on a slope the two differ.
TEST(JSFollowCamera, SwingsBehindATurnedVehicleAndKeepsItsHeightOnASlope) {
    FollowRig rig;
    rig.vehicle->node().setEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));  // facing +x: behind is -x
    // The offset (0, 3, -7) turned by 90 degrees is (-7, 3, 0), so the camera starts at rest.
    rig.camera->node().setPosition(glm::vec3(-7.0f, 3.0f, 0.0f));
    rig.harness.runFrames(50);
    EXPECT_NEAR(glm::distance(rig.camera->node().position(), glm::vec3(-7.0f, 3.0f, 0.0f)), 0.0f, 1e-4f);
    rig.camera->node().setPosition(glm::vec3(-17.0f, 3.0f, 0.0f));  // 10 m too far back, along x now
    rig.harness.runFrames(3500);
    EXPECT_NEAR(glm::distance(rig.camera->node().position(), glm::vec3(-7.0f, 3.0f, 0.0f)), 0.0f, 0.05f);

    rig.vehicle->node().setPosition(glm::vec3(0.0f, 2.0f, 0.0f));
    rig.vehicle->node().setEulerAngles(glm::vec3(-20.0f, 90.0f, 0.0f));  // nose up a slope
    rig.harness.runFrames(1);
    // 2 + 3 = 5. The turned offset's height would be 3 * cos 20 - 7 * sin 20 = 0.43 and give 2.43
    // instead.
    EXPECT_FLOAT_EQ(rig.camera->node().position().y, 5.0f);
}

// The bounds a scene may set: 4.5 m nearest, and no lower than 14 degrees above the vehicle's
// horizon from 3 m up, which is 3 / tan(14 degrees) = 12.03 m farthest. The vehicle stands at
// (10, 0, 20) facing +z; positions below are relative to it.
TEST(JSFollowCamera, StaysWithinItsDistanceBoundsAndBehindAVehicleItIsRightOver) {
    struct BoundCase {
        const char* name;
        glm::vec3 cameraAt;
        glm::vec2 expectedXz;  // after one step
        float tolerance;
    };
    // From 10 m behind, the desired point is 3 m away and one step covers 0.5 * 3 * 0.02 * 0.02 =
    // 0.0006 m, to z = -9.9994. The row beside the vehicle has a wider tolerance, as the spring
    // also draws the camera slightly towards the point behind.
    const BoundCase cases[] = {
        {"swung in close behind: pushed back out to the nearest distance", {0.0f, 3.0f, -1.0f}, {0.0f, -4.5f}, 1e-4f},
        {"beside the vehicle: out to the nearest distance on that side", {2.0f, 3.0f, 0.0f}, {4.5f, 0.0f}, 0.01f},
        {"right over the vehicle: backs away behind it", {0.0f, 3.0f, 0.0f}, {0.0f, -4.5f}, 1e-4f},
        {"left far behind: pulled in to the farthest distance", {0.0f, 3.0f, -30.0f}, {0.0f, -12.032f}, 1e-3f},
        {"inside the bounds: the spring alone moves it", {0.0f, 3.0f, -10.0f}, {0.0f, -10.0f + 0.5f * 3.0f * 0.02f * 0.02f}, 1e-4f},
    };
    // Away from the origin, so that distances taken from the world's centre instead of the vehicle
    // would show.
    const glm::vec3 at(10.0f, 0.0f, 20.0f);
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        FollowRig rig;
        rig.vehicle->node().setPosition(at);
        rig.follow->minimumDistanceMeters = 4.5f;
        rig.follow->minimumElevationDegrees = 14.0f;
        rig.camera->node().setPosition(at + c.cameraAt);
        rig.harness.runFrames(1);
        const glm::vec3 p = rig.camera->node().position() - at;
        EXPECT_NEAR(p.x, c.expectedXz.x, c.tolerance);
        EXPECT_NEAR(p.z, c.expectedXz.y, c.tolerance);
        EXPECT_FLOAT_EQ(p.y, 3.0f);
    }
}

// Stopped at the nearest distance, the camera keeps none of the spring's speed towards the
// vehicle, so it does not press on the bound and then spring back from it. It comes in slantwise.
TEST(JSFollowCamera, ABoundStopsTheSpringsPushTowardsTheVehicle) {
    FollowRig rig;
    rig.follow->horizontalSpringConstant = 40.0f;
    rig.follow->horizontalDampingConstant = 2.0f;  // underdamped: it would swing well past
    rig.follow->minimumDistanceMeters = 4.5f;
    rig.follow->offset = glm::vec3(-1.0f, 3.0f, -1.0f);  // the desired point lies inside the bound
    // 20 m from the vehicle in the direction (-0.6, -0.8), while the desired point lies at 45
    // degrees and 1.41 m. The differing directions make the path slant, so some sideways speed can
    // be left at the bound.
    rig.camera->node().setPosition(glm::vec3(-12.0f, 3.0f, -16.0f));
    const auto flat = [&rig] { return glm::vec2(rig.camera->node().position().x, rig.camera->node().position().z); };
    int steps = 0;
    while (glm::length(flat()) > 4.5f + 1e-4f && steps < 200) {
        rig.harness.runFrames(1);
        ++steps;
    }
    ASSERT_LT(steps, 200) << "the camera never reached the bound";
    const glm::vec2 away = glm::normalize(flat());
    const glm::vec3 v = rig.follow->currentVelocity();
    // The speed along the outward direction must vanish. The sideways part is not checked, since
    // the bound need not take it away.
    EXPECT_NEAR(v.x * away.x + v.z * away.y, 0.0f, 1e-4f) << "moving in or out at " << v.x << ", " << v.z;
}

TEST(JSFollowCamera, FollowsTheStoredVehicleChoice) {
    struct ChoiceCase {
        int stored;
        int followed;
        bool warned;
    };
    // Both 0 and 7 end up at vehicle 0; the warning tells a valid choice from a rejected one.
    for (const ChoiceCase c : {ChoiceCase{2, 2, false}, ChoiceCase{0, 0, false}, ChoiceCase{7, 0, true},
                               ChoiceCase{-3, 0, true}}) {
        SCOPED_TRACE(c.stored);
        Harness h(stepFrames());
        Engine& e = h.engine();
        auto& store = e.provide(std::make_unique<ProgressStore>(h.dataDir() / ProgressStore::kFileName, e.log()));
        store.setInt(ProgressKeys::player, c.stored);
        std::vector<SceneObject*> trucks;
        for (int i = 0; i < 5; ++i) trucks.push_back(&e.createObject("Truck"));
        auto& follow = e.createObject("Camera").addComponent<JSFollowCamera>();
        for (SceneObject* t : trucks) follow.Truck.emplace_back(t);
        h.runFrames(1);
        EXPECT_EQ(follow.target.get(), trucks[static_cast<std::size_t>(c.followed)]);
        EXPECT_EQ(h.log().countContaining("is not a vehicle (0-4); using vehicle 0"), c.warned ? 1 : 0);
    }
}

TEST(JSCameraSwitcher, CyclesThroughItsCamerasAndWraps) {
    // With three cameras the calls select 1, 2 and 0. With one, 1 % 1 = 0: the single camera must
    // stay on and not be switched off as the one being left.
    for (int count : {1, 3}) {
        SCOPED_TRACE(count);
        Harness h;
        Engine& e = h.engine();
        auto& input = e.createObject("Input").addComponent<JSInputController>();
        std::vector<Camera*> cams;
        for (int i = 0; i < count; ++i) {
            SceneObject& o = e.createObject("Camera");
            cams.push_back(&o.addComponent<Camera>());
            o.addComponent<AudioListener>().setEnabled(i == 0);
            cams.back()->setEnabled(i == 0);
            input.cameras.emplace_back(cams.back());
        }
        auto& switcher = e.createObject("Switcher").addComponent<JSCameraSwitcher>();
        switcher.inputController = &input;
        h.runFrames(1);
        for (int call = 1; call <= count; ++call) {
            switcher.SwitchCamera();
            const int on = call % count;
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(cams[static_cast<std::size_t>(i)]->enabled(), i == on);
                EXPECT_EQ(cams[static_cast<std::size_t>(i)]->object().getComponent<AudioListener>()->enabled(), i == on);
            }
        }
        EXPECT_EQ(switcher.index(), 0);
    }
}

TEST(JSCameraSwitcher, WithNoCamerasDoesNothing) {
    Harness h;
    Engine& e = h.engine();
    auto& input = e.createObject("Input").addComponent<JSInputController>();
    auto& switcher = e.createObject("Switcher").addComponent<JSCameraSwitcher>();
    switcher.inputController = &input;
    h.runFrames(1);
    // With an empty list a step modulo the count would divide by zero, so the index has to stay as
    // it is.
    switcher.SwitchCamera();
    EXPECT_EQ(switcher.index(), 0);
}

struct OrbitRig {
    OrbitRig() : harness(stepFrames()) {
        Engine& e = harness.engine();
        e.app().setScreenSize(1000, 500);
        auto batch = e.batch();
        target = &e.createObject("Target");
        SceneObject& cam = e.createObject("Orbit");
        cam.node().setPosition(glm::vec3(0.0f, 0.0f, -8.0f));
        orbit = &cam.addComponent<JSOrbitCamera>();
        orbit->target = target;
    }
    Harness harness;
    SceneObject* target = nullptr;
    JSOrbitCamera* orbit = nullptr;
};

// On the 1000 by 500 screen the area runs from 35 to 65 percent each way: x from 350 to 650 and y
// from 175 to 325. The lower edges belong to it and the upper ones do not, hence 649 and 324 as
// the last pixels that turn.
TEST(JSOrbitCamera, TurnsOnlyForADragInsideTheControlArea) {
    struct AreaCase {
        float x, y;
        bool turns;
    };
    // The pointer's position this frame decides: a drag of one pixel down ending at (x, y).
    const AreaCase cases[] = {{350, 175, true}, {649, 324, true}, {650, 250, false}, {500, 325, false}, {349, 250, false}};
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        OrbitRig rig;
        rig.harness.runFrames(1);
        rig.harness.pointerMove({c.x, c.y + 1.0f});
        rig.harness.pointerDown({c.x, c.y + 1.0f});
        rig.harness.runFrames(1);
        rig.harness.pointerMove({c.x, c.y});
        rig.harness.runFrames(1);
        EXPECT_EQ(rig.orbit->wishedPitch() != 45.0f, c.turns);
    }
}

// Dragging right turns the camera's yaw up, dragging up tilts it down less: the axes' signs.
TEST(JSOrbitCamera, ADragRightRaisesTheYawAndADragUpLowersThePitch) {
    OrbitRig rig;
    rig.harness.runFrames(1);
    rig.harness.pointerMove({500, 250});
    rig.harness.pointerDown({500, 250});
    rig.harness.runFrames(1);
    // Screen y grows upwards here, so 253 after 250 is an upward drag.
    rig.harness.pointerMove({504, 253});
    rig.harness.runFrames(1);
    EXPECT_GT(rig.orbit->wishedYaw(), 0.0f);
    EXPECT_LT(rig.orbit->wishedPitch(), 45.0f);
}

TEST(JSOrbitCamera, PitchStaysBetweenFiveAndNinety) {
    OrbitRig rig;
    rig.harness.runFrames(1);
    // Moving to the start, pressing, dragging and releasing each take a frame; the way back to the
    // start is made with the button up and so does not undo the last drag. Both ends, 180 and 320,
    // lie inside the control area.
    auto drag = [&](float fromY, float toY) {
        rig.harness.pointerMove({500, fromY});
        rig.harness.runFrames(1);
        rig.harness.pointerDown({500, fromY});
        rig.harness.runFrames(1);
        rig.harness.pointerMove({500, toY});
        rig.harness.runFrames(1);
        rig.harness.pointerUp({500, toY});
        rig.harness.runFrames(1);
    };
    for (int i = 0; i < 3; ++i) drag(320, 180);  // down: tilts the view up
    EXPECT_EQ(rig.orbit->wishedPitch(), 90.0f);
    for (int i = 0; i < 3; ++i) drag(180, 320);
    EXPECT_EQ(rig.orbit->wishedPitch(), 5.0f);
}

TEST(JSOrbitCamera, ScrollGlidesToAClampedGoalAndARestartBeginsFromWhereItIs) {
    struct ScrollCase {
        const char* name;
        float notches;  // 0.1 of the axis per notch
        float goal;
    };
    // A notch is worth 1 m: 8 - 1 = 7, while ten notches out would reach 18 and are cut to 15.
    for (const ScrollCase& c : {ScrollCase{"closer by one", 1.0f, 7.0f}, ScrollCase{"clamped at 15", -10.0f, 15.0f}}) {
        SCOPED_TRACE(c.name);
        OrbitRig rig;  // the first frame measures distance 8
        rig.harness.runFrames(1);
        ASSERT_FLOAT_EQ(rig.orbit->distance, 8.0f);
        rig.harness.scroll(c.notches);
        rig.harness.runFrames(1);
        EXPECT_FLOAT_EQ(rig.orbit->distance, 8.0f);  // the glide starts where it is
        rig.harness.runFrames(13);  // 0.26 s
        // The share 0.52 is 0.26 s of an even 0.5 s glide: 8 - 0.52 = 7.48 for the first case, 8 +
        // 7 * 0.52 = 11.64 for the second.
        EXPECT_NEAR(rig.orbit->distance, 8.0f + (c.goal - 8.0f) * 0.52f, 0.05f);
        rig.harness.runFrames(20);
        EXPECT_FLOAT_EQ(rig.orbit->distance, c.goal);
    }
    OrbitRig rig;
    rig.harness.runFrames(1);
    rig.harness.scroll(1.0f);  // towards 7
    rig.harness.runFrames(13);
    const float halfway = rig.orbit->distance;
    rig.harness.scroll(-1.0f);  // a new glide from the half-glided distance
    rig.harness.runFrames(30);
    // About 7.5 + 1 = 8.5. Adding the notch to the old goal of 7 would end at 8.
    EXPECT_FLOAT_EQ(rig.orbit->distance, std::min(15.0f, halfway + 1.0f));
}

// Results lie above -180 and up to 180 inclusive: 340 - 360 = -20, 540 - 360 = 180, and -180
// itself becomes 180.
TEST(JSOrbitCamera, WrapTakesTheShortWayRound) {
    struct WrapCase {
        float in, out;
    };
    for (const WrapCase c : {WrapCase{340.0f, -20.0f}, WrapCase{-20.0f, -20.0f}, WrapCase{180.0f, 180.0f},
                             WrapCase{-180.0f, 180.0f}, WrapCase{540.0f, 180.0f}, WrapCase{181.0f, -179.0f}}) {
        SCOPED_TRACE(c.in);
        EXPECT_FLOAT_EQ(JSOrbitCamera::wrap(c.in), c.out);
    }
}

// Row one by hand: the gap is -10 and the step term (0 + 20 * -10) * 0.02 = -4, so the result is
// 10 + (-10 - 4) * 0.6703 = 0.6156 and the velocity (0 + 20 * 4) * 0.6703 = 53.62. Starting at
// 1000, the same sum gives 14, past the goal, hence 10 and a velocity of 0.
TEST(JSOrbitCamera, SmoothStepsCriticallyDampedAndNeverOvershoots) {
    struct SmoothCase {
        const char* name;
        float current, goal, velocity;
        float result, velocityAfter;
    };
    // T 0.1, dt 0.02: omega 20, e = 1 / (1 + 0.4 + 0.0768 + 0.01504).
    const SmoothCase cases[] = {
        {"from rest", 0.0f, 10.0f, 0.0f, 0.615603f, 53.6251f},
        {"fast enough to pass the goal: held at it", 0.0f, 10.0f, 1000.0f, 10.0f, 0.0f},
        {"passing a goal less than a degree away: held at it", 0.0f, 0.5f, 1000.0f, 0.5f, 0.0f},
        {"at the goal but still moving: carries on past it", 5.0f, 5.0f, 10.0f, 5.134063f, 4.02188f},
        {"downwards", 10.0f, 0.0f, 0.0f, 9.384397f, -53.6251f},
    };
    for (const SmoothCase& c : cases) {
        SCOPED_TRACE(c.name);
        float v = c.velocity;
        EXPECT_NEAR(JSOrbitCamera::Smooth(c.current, c.goal, v, 0.1f, 0.02f), c.result, 1e-4f);
        EXPECT_NEAR(v, c.velocityAfter, 1e-3f);
    }
}

// At yaw 350 with the wish at 0 the camera turns up through 360, not down through 180.
TEST(JSOrbitCamera, TurnsTheShortWayToTheWishedYaw) {
    OrbitRig rig;
    SceneObject& cam = rig.orbit->object();
    cam.node().setEulerAngles(glm::vec3(45.0f, 350.0f, 0.0f));
    rig.harness.runFrames(1);
    // wrap() makes the difference usable whether the angle is reported as 352 or as -8: both give
    // 2. Below 10 means the wished yaw has not been passed.
    const float moved = JSOrbitCamera::wrap(cam.node().eulerAngles().y - 350.0f);
    EXPECT_GT(moved, 0.0f);
    EXPECT_LT(moved, 10.0f);
}

TEST(JSOrbitCamera, SwingsToTheWishedAnglesAndHoldsItsDistance) {
    OrbitRig rig;
    rig.harness.runFrames(200);
    const glm::vec3 e = rig.orbit->object().node().eulerAngles();
    EXPECT_NEAR(e.x, 45.0f, 0.01f);
    EXPECT_NEAR(e.z, 0.0f, 0.01f);  // upright: no roll
    EXPECT_NEAR(rig.orbit->object().node().right().y, 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(rig.orbit->object().node().position(), rig.target->node().position()), 8.0f, 1e-3f);
}

TEST(JSOrbitCamera, TwoFingersPinchToZoomAndDragToTurn) {
    struct PinchCase {
        const char* name;
        glm::vec2 to0, to1;  // fingers start at (450, 250) and (550, 250)
        bool zooms;
        float distance;  // after the glide; the change is the finger distance's change * 10 * 0.02 s
        bool turns;
        float pitch;  // wished pitch after the move
    };
    // The gap starts at 100. Spread to 120, it changes the distance by 20 * 10 * 0.02 = 4, to 12;
    // pinched to 80, it would give 4 and is held at 5; pinched to 90, it gives 6. The turns column
    // covers the yaw alone, so the tilting row has false there and shows its effect in the pitch.
    const PinchCase cases[] = {
        {"spreading moves away", {440, 250}, {560, 250}, true, 12.0f, false, 45.0f},
        {"pinching comes closer, no nearer than the nearest zoom", {460, 250}, {540, 250}, true, 5.0f, false, 45.0f},
        {"a small pinch", {455, 250}, {545, 250}, true, 6.0f, false, 45.0f},
        {"moving in parallel turns without zoom", {460, 250}, {560, 250}, false, 8.0f, true, 45.0f},
        // 45 - 5 * (-4 - 4) * 0.5
        {"moving down together tilts", {450, 246}, {550, 246}, false, 8.0f, false, 65.0f},
    };
    for (const PinchCase& c : cases) {
        SCOPED_TRACE(c.name);
        OrbitRig rig;
        rig.harness.runFrames(1);
        rig.harness.touchDown(0, {450, 250});
        rig.harness.touchDown(1, {550, 250});
        rig.harness.runFrames(1);
        rig.harness.touchMove(0, c.to0);
        rig.harness.touchMove(1, c.to1);
        rig.harness.runFrames(1);
        EXPECT_EQ(rig.orbit->zooming(), c.zooms);
        EXPECT_EQ(rig.orbit->wishedYaw() != 0.0f, c.turns);
        EXPECT_FLOAT_EQ(rig.orbit->wishedPitch(), c.pitch);
        rig.harness.runFrames(40);
        EXPECT_NEAR(rig.orbit->distance, c.distance, 1e-4f);
    }
}

TEST(JSOrbitCamera, ThreeTouchesNeitherTurnNorZoomButTheScrollWheelStillWorks) {
    OrbitRig rig;
    rig.harness.runFrames(1);
    for (int f = 0; f < 3; ++f) rig.harness.touchDown(f, {450.0f + 50.0f * static_cast<float>(f), 250});
    rig.harness.runFrames(1);
    // The outer fingers move apart by 10 each and the three move up by 10, so a pinch or a drag
    // taken from any pair would show.
    for (int f = 0; f < 3; ++f) rig.harness.touchMove(f, {440.0f + 60.0f * static_cast<float>(f), 260});
    rig.harness.scroll(1.0f);
    rig.harness.runFrames(1);
    EXPECT_EQ(rig.orbit->wishedYaw(), 0.0f);
    EXPECT_EQ(rig.orbit->wishedPitch(), 45.0f);
    rig.harness.runFrames(40);
    EXPECT_FLOAT_EQ(rig.orbit->distance, 7.0f);
}

TEST(JSOrbitCamera, ADistanceSetInTheSceneIsKept) {
    OrbitRig rig;
    // Set before the first frame, while the camera still stands 8 m away: the set value must win
    // over the measured one.
    rig.orbit->distance = 12.0f;
    rig.harness.runFrames(5);
    EXPECT_FLOAT_EQ(rig.orbit->distance, 12.0f);
    EXPECT_NEAR(glm::distance(rig.orbit->object().node().position(), rig.target->node().position()), 12.0f, 1e-3f);
}

}  // namespace
}  // namespace tq
