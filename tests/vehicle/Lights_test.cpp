#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/GeneratedClips.h"
#include "platform/backends/headless/Harness.h"
#include "platform/core/Engine.h"
#include "tests/support/KeyTap.h"
#include "vehicle/JSInputController.h"
#include "vehicle/JSPoliceSiren.h"
#include "vehicle/JSVehicleLightControl.h"

namespace tq {
namespace {

// A vehicle with two lamps in every group, all off, and (unless told otherwise) the driver input
// with its lamp buttons. Frames of 0.05 s.
struct LampRig {
    explicit LampRig(bool withDriver = true) {
        HarnessOptions o;
        o.frameSeconds = 0.05f;
        h = std::make_unique<Harness>(o);
        Engine& e = h->engine();
        if (withDriver) {
            driver = &e.createObject("Driver").addComponent<JSInputController>();
            for (Handle<JSCustomButton>* b : {&driver->headLightsButton, &driver->sirenButton, &driver->signalLightsButton,
                                              &driver->extraLightsButton, &driver->revButton, &driver->brakeButton}) {
                *b = &e.createObject("Button").addComponent<JSCustomButton>();
            }
        }
        SceneObject& quad = e.createObject("Quad");
        lights = &quad.addComponent<JSVehicleLightControl>();
        siren = &quad.addComponent<JSPoliceSiren>();
        auto group = [&](std::vector<Handle<SceneObject>>& list, const char* name) {
            for (int i = 0; i < 2; ++i) {
                SceneObject& lamp = e.createObject(name, &quad);
                lamp.setActive(false);
                list.emplace_back(&lamp);
            }
        };
        group(lights->headlightElements, "Head");
        group(lights->signalElements, "Signal");
        group(lights->extraLightsElements, "Extra");
        group(lights->reverseLightsElements, "Reverse");
        group(lights->brakeLightsElements, "Brake");
        group(siren->redLights, "Red");
        group(siren->blueLights, "Blue");
        AudioSource& sound = quad.addComponent<AudioSource>();
        sound.clip = GeneratedClips::siren();
        sound.loop = true;
        siren->sirenSound = &sound;
    }

    // Every lamp of the group on (1), every one off (0), or a mix (-1).
    static int state(const std::vector<Handle<SceneObject>>& group) {
        int on = 0;
        for (const auto& lamp : group) on += lamp->activeSelf() ? 1 : 0;
        return on == static_cast<int>(group.size()) ? 1 : on == 0 ? 0 : -1;
    }
    void tap(Key key) {
        testing::tapKey(*h, key);
    }

    std::unique_ptr<Harness> h;
    JSInputController* driver = nullptr;
    JSVehicleLightControl* lights = nullptr;
    JSPoliceSiren* siren = nullptr;
};

struct ToggleCase {
    const char* name;
    Key key;
    std::function<Handle<JSCustomButton>&(JSInputController&)> button;
    // 1 on, 0 off, -1 neither.
    std::function<int(const LampRig&)> state;
};
const ToggleCase kToggles[] = {
    {"headlights", Key::H, [](JSInputController& d) -> Handle<JSCustomButton>& { return d.headLightsButton; },
     [](const LampRig& r) { return LampRig::state(r.lights->headlightElements); }},
    {"extra lights", Key::E, [](JSInputController& d) -> Handle<JSCustomButton>& { return d.extraLightsButton; },
     [](const LampRig& r) { return LampRig::state(r.lights->extraLightsElements); }},
    {"signal", Key::T, [](JSInputController& d) -> Handle<JSCustomButton>& { return d.signalLightsButton; },
     // Blinking: on is "the blink runs", off is every signal light dark.
     [](const LampRig& r) { return r.lights->flickering() ? 1 : LampRig::state(r.lights->signalElements) == 0 ? 0 : -1; }},
    {"siren", Key::P, [](JSInputController& d) -> Handle<JSCustomButton>& { return d.sirenButton; },
     // Flickering: on is the sound playing, off is silence with every light dark.
     [](const LampRig& r) {
         if (r.siren->sirenSound->isPlaying()) return 1;
         return LampRig::state(r.siren->redLights) == 0 && LampRig::state(r.siren->blueLights) == 0 ? 0 : -1;
     }},
};

TEST(VehicleLamps, KeysAndButtonClicksToggleTheirGroupAndAClickCountsOnce) {
    for (const ToggleCase& c : kToggles) {
        SCOPED_TRACE(c.name);
        LampRig r;
        EXPECT_EQ(c.state(r), 0) << "the scene's state until the first toggle";
        r.tap(c.key);
        EXPECT_EQ(c.state(r), 1);
        r.tap(c.key);
        EXPECT_EQ(c.state(r), 0);

        // Two clicks before the next frame are one toggle.
        c.button(*r.driver)->OnPointerClick();
        c.button(*r.driver)->OnPointerClick();
        r.h->runFrames(3);
        EXPECT_EQ(c.state(r), 1);
        c.button(*r.driver)->OnPointerClick();
        r.h->runFrames(1);
        EXPECT_EQ(c.state(r), 0);

        // A key press and a click in one frame: toggled by the key on that frame, back by the
        // pending click on the next.
        c.button(*r.driver)->OnPointerClick();
        r.h->pressKey(c.key);
        r.h->runFrames(1);
        EXPECT_EQ(c.state(r), 1);
        r.h->runFrames(1);
        EXPECT_EQ(c.state(r), 0);
    }
}

TEST(VehicleLamps, WithoutADriverInputTheKeysStillWork) {
    LampRig r(false);
    r.tap(Key::H);
    EXPECT_EQ(LampRig::state(r.lights->headlightElements), 1);
    r.tap(Key::P);
    EXPECT_TRUE(r.siren->sirenOn());
    EXPECT_TRUE(r.siren->sirenSound->isPlaying());
}

// The driver input may appear after the lamps started (the HUD built later): they look it up on
// every frame until they find it, and its buttons work from then on.
TEST(VehicleLamps, ADriverInputThatAppearsLaterIsFoundAndItsButtonsWork) {
    for (const ToggleCase& c : kToggles) {
        SCOPED_TRACE(c.name);
        LampRig r(false);
        r.h->runFrames(3);
        JSInputController& driver = r.h->engine().createObject("LateDriver").addComponent<JSInputController>();
        Handle<JSCustomButton>& button = c.button(driver);
        button = &r.h->engine().createObject("LateButton").addComponent<JSCustomButton>();
        r.h->runFrames(2);
        button->OnPointerClick();
        r.h->runFrames(2);
        EXPECT_EQ(c.state(r), 1);
    }
}

// The signal lights' states every 0.05 s frame for 2 s after the frame they are switched on in.
std::string blinkPattern(LampRig& r) {
    std::string pattern;
    for (int i = 0; i < 40; ++i) {
        const int s = LampRig::state(r.lights->signalElements);
        pattern += s == 1 ? '1' : s == 0 ? '0' : '?';
        r.h->runFrames(1);
    }
    return pattern;
}

TEST(VehicleLamps, SignalLightsBlinkInStepHalfASecondOnHalfASecondOff) {
    const std::string expected = "1111111111000000000011111111110000000000";
    {
        LampRig r;
        r.lights->signalElements[1]->setActive(true);  // whatever their earlier state, all on at once
        r.h->pressKey(Key::T);
        r.h->runFrames(1);
        r.h->releaseKey(Key::T);
        EXPECT_EQ(blinkPattern(r), expected);
        // Off: no more blinking, every signal light off.
        r.tap(Key::T);
        r.h->runGameSeconds(2.0);
        EXPECT_EQ(LampRig::state(r.lights->signalElements), 0);
    }
    {
        SCOPED_TRACE("off and on again within half a second leaves one blink");
        LampRig r;
        r.tap(Key::T);
        r.h->runFrames(2);
        r.tap(Key::T);
        r.h->pressKey(Key::T);
        r.h->runFrames(1);
        r.h->releaseKey(Key::T);
        EXPECT_EQ(blinkPattern(r), expected);
    }
}

TEST(VehicleLamps, ReverseAndBrakeLightsFollowSAndSpaceOnly) {
    struct Case {
        const char* name;
        Key key;
        std::function<const std::vector<Handle<SceneObject>>&(const LampRig&)> lamps;
        std::function<Handle<JSCustomButton>&(JSInputController&)> button;
    };
    const Case cases[] = {
        {"reverse", Key::S, [](const LampRig& r) -> const std::vector<Handle<SceneObject>>& { return r.lights->reverseLightsElements; },
         [](JSInputController& d) -> Handle<JSCustomButton>& { return d.revButton; }},
        {"brake", Key::Space, [](const LampRig& r) -> const std::vector<Handle<SceneObject>>& { return r.lights->brakeLightsElements; },
         [](JSInputController& d) -> Handle<JSCustomButton>& { return d.brakeButton; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LampRig r;
        r.h->pressKey(c.key);
        r.h->runFrames(10);
        EXPECT_EQ(LampRig::state(c.lamps(r)), 1) << "on while held";
        r.h->releaseKey(c.key);
        r.h->runFrames(1);
        EXPECT_EQ(LampRig::state(c.lamps(r)), 0) << "off on the frame of the release";
        // The on-screen buttons drive and brake but do not light them.
        c.button(*r.driver)->OnPointerDown();
        r.h->runFrames(10);
        EXPECT_EQ(LampRig::state(c.lamps(r)), 0);
    }
}

TEST(PoliceSiren, SoundStartsAndStopsAndBlueLightsFlipEveryTenthOfASecond) {
    LampRig r;
    Handle<SceneObject> blue = r.siren->blueLights[0];
    r.h->pressKey(Key::P);
    r.h->runFrames(1);
    r.h->releaseKey(Key::P);
    EXPECT_TRUE(r.siren->sirenSound->isPlaying());
    EXPECT_EQ(r.siren->sirenSound->playCount(), 1);
    // Switched on, then flipped by the first call in the same frame; then every 0.1 s (two frames).
    std::string pattern;
    for (int i = 0; i < 12; ++i) {
        pattern += blue->activeSelf() ? '1' : '0';
        r.h->runFrames(1);
    }
    EXPECT_EQ(pattern, "001100110011");
    EXPECT_EQ(LampRig::state(r.siren->blueLights), blue->activeSelf() ? 1 : 0) << "both blue lights in step";

    r.tap(Key::P);
    EXPECT_FALSE(r.siren->sirenSound->isPlaying());
    EXPECT_EQ(r.siren->sirenSound->stopCount(), 1);
    EXPECT_FALSE(r.siren->isInvoking("FlickerLights"));
    r.h->runGameSeconds(1.0);
    EXPECT_EQ(LampRig::state(r.siren->redLights), 0);
    EXPECT_EQ(LampRig::state(r.siren->blueLights), 0);
}

TEST(PoliceSiren, RedLightsFlipFourTimesInFive) {
    LampRig r;
    int flips = 0;
    constexpr int kCalls = 2000;
    for (int i = 0; i < kCalls; ++i) {
        const bool before = r.siren->redLights[0]->activeSelf();
        r.siren->FlickerLights();
        if (r.siren->redLights[0]->activeSelf() != before) ++flips;
    }
    EXPECT_NEAR(static_cast<double>(flips) / kCalls, 0.8, 0.04);
}

TEST(PoliceSiren, SwitchingOffRightAfterAFlickerLeavesEveryLightOff) {
    for (int onFrames = 1; onFrames <= 6; ++onFrames) {
        SCOPED_TRACE(onFrames);
        LampRig r;
        r.tap(Key::P);
        r.h->runFrames(onFrames);
        r.tap(Key::P);
        EXPECT_EQ(LampRig::state(r.siren->redLights), 0);
        EXPECT_EQ(LampRig::state(r.siren->blueLights), 0);
    }
}

}  // namespace
}  // namespace tq
