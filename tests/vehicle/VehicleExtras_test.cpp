/*
 * Runs the door, guard, rotator, toggle and exit scripts in a headless engine and checks what they
 * leave behind: rotations, enabled flags, sound counts and the state of the screen. A test builds
 * a harness with a fixed frame length, creates its objects, sends key or pointer input, lets
 * frames pass and then reads the scene. Frames stand for game time throughout, so the expected
 * angles follow from speed times frames. The two door rigs own their harness and keep raw pointers
 * into its engine, which are good only while the rig lives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/audio/GeneratedClips.h"
#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/backends/headless/Harness.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "scenes/ObjectClicks.h"
#include "platform/render/Camera.h"
#include "tests/support/KeyTap.h"
#include "vehicle/JSDoorMechanic.h"
#include "vehicle/JSExitApplication.h"
#include "vehicle/JSLockRotation.h"
#include "vehicle/JSObjectRotator.h"
#include "vehicle/JSToggleScripts.h"
#include "vehicle/JSVehicleDoor.h"

namespace tq {
namespace {

// The frame length is fixed, so a count of frames is a known stretch of game time: ten frames of
// 0.1f make one second.
std::unique_ptr<Harness> harness(float frameSeconds = 1.0f / 60.0f) {
    HarnessOptions o;
    o.frameSeconds = frameSeconds;
    return std::make_unique<Harness>(o);
}

// The turn about the up axis of a rotation, degrees in (-180, 180].
float yawOf(const glm::quat& q) {
    // Turns the forward axis +z by q and reads where it points on the ground plane. A quarter turn
    // gives (1, 0, 0), and atan2(1, 0) is 90 degrees. The height of the turned axis plays no part.
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}

// Adds a new source at each call, so a door that calls this twice counts its opening and closing
// sounds apart although both hold the same clip.
AudioSource& sound(SceneObject& o) {
    AudioSource& s = o.addComponent<AudioSource>();
    s.clip = GeneratedClips::doorOpen();
    return s;
}

// A door two metres in front of a camera that looks at its middle, with an animator whose
// "IsOpen" swings it, and optionally a wall between the two.
struct DoorRig {
    explicit DoorRig(bool wallInFront) : h(harness()) {
        Engine& e = h->engine();
        installPhysics(e);
        ObjectClicks::ensure(e);
        SceneObject& eye = e.createObject("Camera");
        eye.node().setPosition({0.0f, 1.0f, -5.0f});
        eye.addComponent<Camera>();
        // The wall at z = -2 stands between the eye at -5 and the door at 0, and its 3 by 3 metres
        // hide the whole 1 by 2 metre door, so a click in the middle meets the wall first.
        if (wallInFront) {
            SceneObject& wall = e.createObject("Wall");
            wall.node().setPosition({0.0f, 1.0f, -2.0f});
            wall.addComponent<BoxCollider>().sizeMeters = {3.0f, 3.0f, 0.1f};
        }
        door = &e.createObject("Door");
        door->node().setPosition({0.0f, 1.0f, 0.0f});
        door->addComponent<BoxCollider>().sizeMeters = {1.0f, 2.0f, 0.1f};
        animator = &door->addComponent<Animator>();
        // The track holds a handle and tests it before use, so it leaves the node alone once the
        // handle is empty. The angle follows the weight: 0 is the closed pose, 0.5 is 50 degrees
        // and 1 is 100 degrees.
        Handle<SceneObject> self(door);
        animator->addTrack({"IsOpen", 0.5f, [self](float weight, float) {
                                if (self) self->node().setLocalRotation(glm::angleAxis(glm::radians(100.0f * weight), glm::vec3(0, 1, 0)));
                            }});
        script = &door->addComponent<JSVehicleDoor>();
        script->openSound = &sound(*door);
        script->closeSound = &sound(*door);
        // The script gets one frame before a test looks; the tests expect the animator to be off
        // by then.
        h->runFrames(1);
    }
    // Presses and releases in separate frames, so the engine sees the pointer down in one and up
    // in the next. The point is half the screen's size, where the camera looks straight at the
    // door.
    void clickMiddle() {
        const glm::vec2 middle(static_cast<float>(h->engine().app().screenWidth()) / 2.0f,
                               static_cast<float>(h->engine().app().screenHeight()) / 2.0f);
        h->pointerDown(middle);
        h->runFrames(1);
        h->pointerUp(middle);
        h->runFrames(1);
    }
    std::unique_ptr<Harness> h;
    SceneObject* door = nullptr;
    Animator* animator = nullptr;
    JSVehicleDoor* script = nullptr;
};

TEST(JSVehicleDoor, EachClickOnTheDoorFlipsIsOpenAndPlaysItsSound) {
    DoorRig r(false);
    EXPECT_FALSE(r.animator->enabled()) << "off until the first click, so the door keeps its pose";
    r.clickMiddle();
    EXPECT_TRUE(r.animator->enabled());
    EXPECT_TRUE(r.animator->getBool("IsOpen"));
    EXPECT_EQ(r.script->openSound->playCount(), 1);
    EXPECT_EQ(r.script->closeSound->playCount(), 0);
    r.h->runGameSeconds(1.0);
    EXPECT_NEAR(yawOf(r.door->node().localRotation()), 100.0f, 0.5f) << "the animation swung it open";

    // The open door is edge-on now; turn it back to face the camera for the second click.
    r.door->node().setLocalRotation(glm::quat(1, 0, 0, 0));
    r.h->runFrames(2);
    r.animator->setEnabled(true);
    r.clickMiddle();
    EXPECT_FALSE(r.animator->getBool("IsOpen"));
    // The opening sound must stay at one: the second click belongs to the closing source alone.
    EXPECT_EQ(r.script->openSound->playCount(), 1);
    EXPECT_EQ(r.script->closeSound->playCount(), 1);
}

TEST(JSVehicleDoor, AClickThatFirstHitsSomethingElseChangesNothing) {
    DoorRig r(true);
    r.clickMiddle();
    EXPECT_FALSE(r.animator->enabled());
    EXPECT_FALSE(r.animator->getBool("IsOpen"));
    EXPECT_EQ(r.script->openSound->playCount(), 0);
}

// A door swung by a key, in frames of 0.1 s so that a swing can be watched part of the way. The
// start yaw is set before the first frame, since that pose is the one the door must later close
// to.
struct SwingRig {
    explicit SwingRig(float speed, bool withSounds, float startYaw = 0.0f) : h(harness(0.1f)) {
        door = &h->engine().createObject("Gate");
        door->node().setLocalEulerAngles({0.0f, startYaw, 0.0f});
        mechanic = &door->addComponent<JSDoorMechanic>();
        mechanic->toggleKey = Key::G;
        mechanic->speed = speed;
        if (withSounds) {
            mechanic->openSound = &sound(*door);
            mechanic->closeSound = &sound(*door);
        }
        h->runFrames(1);
    }
    // Holds the key for exactly one frame. That frame already moves the door, so a test that
    // counts frames of a swing must include it. The release is not followed by a frame of its own.
    void press() {
        h->pressKey(Key::G);
        h->runFrames(1);
        h->releaseKey(Key::G);
    }
    float yaw() const { return yawOf(door->node().localRotation()); }
    std::unique_ptr<Harness> h;
    SceneObject* door = nullptr;
    JSDoorMechanic* mechanic = nullptr;
};

TEST(JSDoorMechanic, TheKeySwingsTheDoorOpenByItsAngleAndBackToItsClosedPose) {
    struct Case {
        const char* name;
        float startYaw;
        bool sounds;
    };
    const Case cases[] = {{"from the modelled pose", 0.0f, true}, {"from a turned pose", 30.0f, true}, {"without sounds", 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwingRig r(90.0f, c.sounds, c.startYaw);  // the default speed: done within one frame
        r.press();
        EXPECT_TRUE(r.mechanic->open());
        // Open means 90 degrees beyond the start pose, not a yaw of 90: a door that starts at 30
        // must stand at 120.
        EXPECT_NEAR(r.yaw(), c.startYaw + 90.0f, 0.01f);
        // Idle frames after the swing must not carry the door past its open pose.
        r.h->runFrames(5);
        EXPECT_NEAR(r.yaw(), c.startYaw + 90.0f, 0.01f);
        r.press();
        EXPECT_FALSE(r.mechanic->open());
        EXPECT_NEAR(r.yaw(), c.startYaw, 0.01f);
        // Without sounds the rig assigned no sources, so there is nothing to count; that case
        // checks that the door swings all the same.
        if (c.sounds) {
            EXPECT_EQ(r.mechanic->openSound->oneShotCount(), 1);
            EXPECT_EQ(r.mechanic->closeSound->oneShotCount(), 1);
        }
    }
}

TEST(JSDoorMechanic, ASecondPressInMidSwingTurnsBackFromWhereTheDoorIs) {
    SwingRig r(1.0f, true);  // a one-second swing, frames of 0.1 s
    r.press();
    r.h->runFrames(4);  // half way
    // The press ran one frame and four more followed, so 0.5 s of the one-second swing has passed.
    // A steady swing would stand at 45 degrees, and the bounds accept 30 to 60.
    const float halfWay = r.yaw();
    EXPECT_GT(halfWay, 30.0f);
    EXPECT_LT(halfWay, 60.0f);
    r.press();
    EXPECT_LT(r.yaw(), halfWay) << "on its way back at once";
    // From 45 degrees the limit is 36. A swing restarted from the open pose would be near 90 after
    // this frame and fail the check above.
    EXPECT_GT(r.yaw(), halfWay * 0.8f) << "from where it was, not from the open pose";
    // Twelve frames are 1.2 s, more than a whole swing needs, so the door is closed whatever angle
    // it turned back from.
    r.h->runFrames(12);
    EXPECT_NEAR(r.yaw(), 0.0f, 0.01f);
    // Two quick presses: two one-shots that may overlap.
    r.press();
    // No frame runs between the first release and this press, yet it must count as a new one. The
    // four presses of the test open, close, open and close, hence two sounds of each kind.
    r.press();
    EXPECT_EQ(r.mechanic->openSound->oneShotCount(), 2);
    EXPECT_EQ(r.mechanic->closeSound->oneShotCount(), 2);
}

TEST(JSLockRotation, FollowsTheWheelAlongItsForwardAxisWithoutTakingItsTurn) {
    const float offsets[] = {0.0f, 0.4f};
    for (float z : offsets) {
        SCOPED_TRACE(z);
        auto h = harness();
        Engine& e = h->engine();
        SceneObject& wheel = e.createObject("Wheel");
        wheel.node().setPosition({1.0f, 0.3f, 2.0f});
        wheel.node().setEulerAngles({0.0f, 90.0f, 0.0f});  // forward is +x
        SceneObject& guard = e.createObject("Guard");
        // Only the z of this position matters: it is the offset along the wheel's forward axis.
        // The fives in x and y must vanish once the script has run.
        guard.node().setLocalPosition({5.0f, 5.0f, z});
        guard.node().setEulerAngles({0.0f, 10.0f, 0.0f});
        guard.addComponent<JSLockRotation>().wheel = &wheel;
        h->runFrames(1);
        const glm::vec3 p = guard.node().position();
        // Forward is +x here, so an offset of 0.4 puts the guard at x = 1.4 while y and z are the
        // wheel's own.
        EXPECT_NEAR(p.x, 1.0f + z, 1e-5f);
        EXPECT_NEAR(p.y, 0.3f, 1e-5f);
        EXPECT_NEAR(p.z, 2.0f, 1e-5f);
        // The wheel spins and moves; the guard goes with it but keeps its own rotation.
        wheel.node().rotate({45.0f, 0.0f, 0.0f});
        wheel.node().setPosition({1.0f, 0.1f, 2.0f});
        h->runFrames(1);
        // The offset is still the starting z, although the guard's own z has been 2.0 since the
        // first frame. A script that read it afresh each frame would drift away from the wheel.
        const glm::vec3 expected = wheel.node().position() + wheel.node().forward() * z;
        EXPECT_NEAR(glm::distance(guard.node().position(), expected), 0.0f, 1e-5f);
        // With no offset the forward axis drops out, so the guard's height is simply the wheel's
        // new 0.1.
        if (z == 0.0f) {
            EXPECT_NEAR(guard.node().position().y, 0.1f, 1e-5f);
        }
        EXPECT_NEAR(yawOf(guard.node().rotation()), 10.0f, 1e-3f);
    }
}

// An axis of no length names no turn: the object stays as it was rather than taking a rotation
// of not-a-number.
TEST(JSObjectRotator, AZeroAxisLeavesTheObjectAsItWas) {
    auto h = harness();
    SceneObject& sign = h->engine().createObject("Sign");
    sign.addComponent<JSObjectRotator>().rotationAxis = glm::vec3(0.0f);
    h->runGameSeconds(1.0);
    // Exact equality is meant: no turn at all was applied. Not-a-number compares unequal to
    // everything, so it would fail here too.
    EXPECT_EQ(sign.node().localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST(JSObjectRotator, TurnsTenDegreesASecondAboutTheLocalUpAxisAtAnyFrameRate) {
    for (float dt : {1.0f / 60.0f, 0.1f, 0.25f}) {
        SCOPED_TRACE(dt);
        auto h = harness(dt);
        SceneObject& sign = h->engine().createObject("Sign");
        sign.addComponent<JSObjectRotator>();
        h->runGameSeconds(3.0);
        // Compares with the game time that really passed, since three seconds need not be a whole
        // number of frames.
        EXPECT_NEAR(yawOf(sign.node().localRotation()), 10.0f * static_cast<float>(h->engine().time().timeSeconds), 0.05f);
        // At 0.25 s a frame turns the sign 2.5 degrees, so 2.6 allows for one frame more or less.
        EXPECT_NEAR(yawOf(sign.node().localRotation()), 30.0f, 2.6f);
    }
    // The axis is the object's own: a sign lying on its back turns about its own up, world z.
    auto h = harness(0.1f);
    SceneObject& sail = h->engine().createObject("Sail");
    sail.node().setEulerAngles({90.0f, 0.0f, 0.0f});
    sail.addComponent<JSObjectRotator>().rotationSpeed = 90.0f;
    const glm::vec3 up = sail.node().up();
    const glm::vec3 forward = sail.node().forward();
    h->runFrames(10);  // a quarter turn
    EXPECT_NEAR(glm::distance(sail.node().up(), up), 0.0f, 1e-3f) << "its up axis stays where it was";
    // Ten frames of 0.1 s at 90 degrees a second turn forward by a right angle, where the dot
    // product is 0.
    EXPECT_NEAR(glm::dot(sail.node().forward(), forward), 0.0f, 1e-3f);
}

// Has no behaviour of its own; the tests need only its enabled flag.
struct Probe : Behaviour {};

TEST(JSToggleScripts, AKeyEnablesItsScriptAndDisablesTheOthersTheLastInTheListWinning) {
    auto h = harness();
    Engine& e = h->engine();
    std::vector<Probe*> probes;
    for (int i = 0; i < 3; ++i) probes.push_back(&e.createObject("Probe").addComponent<Probe>());
    // One probe starts disabled, so the opening "110" is a state that no single key below would
    // produce. It shows that the toggles leave the scene alone until a key comes.
    probes[2]->setEnabled(false);
    JSToggleScripts& toggles = e.createObject("Toggles").addComponent<JSToggleScripts>();
    toggles.scriptToggles = {{probes[0], Key::Alpha1}, {probes[1], Key::Alpha2}, {probes[2], Key::Alpha3}};
    // One digit for each probe, in the order of the list: "010" means that only the second is
    // enabled.
    auto states = [&] {
        std::string s;
        for (Probe* p : probes) s += p->enabled() ? '1' : '0';
        return s;
    };
    h->runFrames(10);
    EXPECT_EQ(states(), "110") << "the scene's states until a key";
    struct Step {
        std::vector<Key> keys;
        const char* after;
    };
    // The steps run on from one another. Keys 1 and 3 together give "001" in either order of
    // pressing, as the place in the list decides. Key 9 is not in the list and must keep the "100"
    // of the step before.
    const Step steps[] = {
        {{Key::Alpha2}, "010"},
        {{Key::Alpha1, Key::Alpha3}, "001"},
        {{Key::Alpha3, Key::Alpha1}, "001"},
        {{Key::Alpha1}, "100"},
        {{Key::Alpha9}, "100"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.after);
        // The keys of a step all go down before the frame runs, so the script meets them in the
        // same frame.
        for (Key k : step.keys) h->pressKey(k);
        h->runFrames(1);
        for (Key k : step.keys) h->releaseKey(k);
        // A frame with the keys up ends the step, so the state checked is one that outlasts the
        // key.
        h->runFrames(1);
        EXPECT_EQ(states(), step.after);
    }
}

TEST(JSExitApplication, EscapeQuitsAndPageUpGoesFullScreenAndBackToTheWindowItLeft) {
    auto h = harness();
    App& app = h->engine().app();
    app.setScreenSize(1280, 720);
    app.setCurrentResolution({1920, 1080, 60});
    h->engine().createObject("Exit").addComponent<JSExitApplication>();
    h->runFrames(1);
    // A size noted in the first frame would be 1280 by 720. Coming back to 1000 by 600 needs the
    // size taken at the moment of leaving the window.
    app.setScreenSize(1000, 600);  // the window was resized after the first frame
    struct Step {
        const char* name;
        bool fullScreen;
        int width, height;
    };
    const Step steps[] = {{"full screen at the display's size", true, 1920, 1080},
                          {"back to the window it left", false, 1000, 600},
                          {"full screen again", true, 1920, 1080}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        testing::tapKey(*h, Key::PageUp);
        EXPECT_EQ(app.fullScreen(), s.fullScreen);
        EXPECT_EQ(app.screenWidth(), s.width);
        EXPECT_EQ(app.screenHeight(), s.height);
    }
    // Three taps of PageUp must not have asked to quit, so the request below can only come from
    // Escape.
    EXPECT_FALSE(app.quitRequested());
    h->pressKey(Key::Escape);
    h->runFrames(1);
    EXPECT_TRUE(app.quitRequested());
}

}  // namespace
}  // namespace tq
