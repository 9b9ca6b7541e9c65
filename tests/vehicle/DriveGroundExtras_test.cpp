/*
 * Drives quad 0 on the test ground at 60 frames a second and checks what a player can switch or
 * touch besides steering and throttle. Input goes in as button clicks, keys or pointer events, a
 * frame is run so the engine can act on it, and the outcome is read back from scene objects found
 * by name. The second test is one continuous session, so its order matters: the follow camera has
 * to be back before the door is clicked, and the quit request comes last.
 */
#include <gtest/gtest.h>

#include <string>

#include "cameras/JSFollowCamera.h"
#include "cameras/JSOrbitCamera.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "tests/vehicle/DriveFixture.h"
#include "vehicle/JSPoliceSiren.h"
#include "vehicle/JSVehicleLightControl.h"

namespace tq {
namespace {

// Returns false both for a lamp that is off and for a name the quad has no child for, so only a
// true result proves the lamp exists.
bool lit(SceneObject* quad, const char* lamp) {
    SceneObject* o = quad->findChild(lamp);
    return o != nullptr && o->activeSelf();
}

// The drive test ground as a player meets it: the lamp buttons on screen, the lamps on the quad,
// the camera keys, the cabin door under the pointer, the gate key, the windmill, Escape.
TEST(DriveGroundExtras, TheOnScreenLampButtonsSwitchTheQuadsLamps) {
    DriveRun run(0, 1.0f / 60.0f);
    Harness& h = run.harness;
    h.runFrames(5);
    for (const char* lamp : {"HeadlightBeam", "HeadlightLeft", "SignalFrontLeft", "ExtraLampBeam", "BrakeLightLeft",
                             "ReverseLightLeft", "SirenRedInner", "SirenBlueOuter"}) {
        EXPECT_FALSE(lit(run.quad, lamp)) << lamp << " starts off";
    }
    struct Case {
        const char* button;
        const char* lamp;
    };
    // The signal lamps blink half a second on, half a second off, so they have to be read soon
    // after the click; 40 frames later (0.67 s) they would be dark again.
    const Case cases[] = {{"HeadLights", "HeadlightBeam"}, {"ExtraLights", "ExtraLampBeam"}, {"SignalLights", "SignalRearRight"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(h.click(c.button));
        h.runFrames(1);
        EXPECT_TRUE(lit(run.quad, c.lamp));
    }
    EXPECT_TRUE(run.quad->findChild("HeadlightBeam")->getComponent<Light>()->isOn());
    const JSPoliceSiren* siren = run.quad->getComponent<JSPoliceSiren>();
    ASSERT_NE(siren, nullptr);
    ASSERT_TRUE(h.click("Siren"));
    h.runFrames(1);
    // A running siren keeps flipping its lamps, so their state on one frame proves nothing; the
    // sound is the steady sign that it is on.
    EXPECT_TRUE(siren->sirenSound->isPlaying());
    ASSERT_TRUE(h.click("Siren"));
    h.runFrames(1);
    EXPECT_FALSE(siren->sirenSound->isPlaying());
    EXPECT_FALSE(lit(run.quad, "SirenBlueOuter"));
}

TEST(DriveGroundExtras, CameraKeysDoorGateWindmillAndEscape) {
    DriveRun run(0, 1.0f / 60.0f);
    Harness& h = run.harness;
    Engine& e = h.engine();
    h.runGameSeconds(1.0);

    // Keys 1 and 2: the driving camera follows or orbits.
    SceneObject* camera = e.findByName("FollowCamera");
    ASSERT_NE(camera, nullptr);
    JSFollowCamera* follow = camera->getComponent<JSFollowCamera>();
    JSOrbitCamera* orbit = camera->getComponent<JSOrbitCamera>();
    ASSERT_TRUE(follow && orbit);
    EXPECT_TRUE(follow->enabled());
    EXPECT_FALSE(orbit->enabled());
    h.pressKey(Key::Alpha2);
    h.runFrames(1);
    h.releaseKey(Key::Alpha2);
    EXPECT_FALSE(follow->enabled());
    EXPECT_TRUE(orbit->enabled());
    h.pressKey(Key::Alpha1);
    h.runFrames(1);
    h.releaseKey(Key::Alpha1);
    EXPECT_TRUE(follow->enabled());
    h.runGameSeconds(1.0);

    // The cabin door, clicked where the driving camera shows it.
    SceneObject* door = e.findByName("CabinDoor");
    ASSERT_NE(door, nullptr);
    const glm::vec2 screen(static_cast<float>(e.app().screenWidth()), static_cast<float>(e.app().screenHeight()));
    const glm::vec3 at = Camera::main(e)->worldToScreenPoint(door->node().transformPoint({0.45f, 1.2f, 0.0f}), screen);
    // The depth has to be positive, as a point behind the camera has no place on screen to click.
    ASSERT_GT(at.z, 0.0f);
    h.pointerDown(glm::vec2(at));
    h.runFrames(1);
    h.pointerUp(glm::vec2(at));
    EXPECT_TRUE(door->getComponent<Animator>()->getBool("IsOpen"));
    h.runGameSeconds(1.5);
    const glm::vec3 swung = door->node().localRotation() * glm::vec3(1, 0, 0);
    // A turn by an angle about the upright axis takes x to (cos, 0, -sin), so z below -0.9 means
    // more than 64 degrees, and the sign fixes the side.
    EXPECT_LT(swung.z, -0.9f) << "swung out towards the start";

    // The gate on G.
    SceneObject* gate = e.findByName("Gate");
    ASSERT_NE(gate, nullptr);
    h.pressKey(DriveSandboxLayout::kGateKey);
    h.runFrames(1);
    h.releaseKey(DriveSandboxLayout::kGateKey);
    h.runGameSeconds(1.5);
    // The absolute value accepts a swing to either side, but the angle is tight: 87 degrees would
    // give 0.9986 and fail.
    EXPECT_NEAR(std::abs((gate->node().localRotation() * glm::vec3(1, 0, 0)).z), 1.0f, 1e-3f) << "a quarter turn";

    // The windmill's sails turn.
    SceneObject* sails = e.findByName("WindmillSails");
    ASSERT_NE(sails, nullptr);
    const glm::vec3 before = sails->node().up();
    h.runGameSeconds(0.5);
    // The dot product is the cosine of the angle between the two directions, so below 0.9 means a
    // net turn of over 25 degrees.
    EXPECT_LT(glm::dot(before, sails->node().up()), 0.9f);

    EXPECT_FALSE(e.app().quitRequested());
    h.pressKey(Key::Escape);
    h.runFrames(1);
    EXPECT_TRUE(e.app().quitRequested());
}

}  // namespace
}  // namespace tq
