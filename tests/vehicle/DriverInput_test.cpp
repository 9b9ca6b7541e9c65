/*
 * Checks how held keys and on-screen buttons become the driver's throttle and steering values, on
 * an engine with no vehicle in it. Throttle jumps to its new value within a frame, while steering
 * glides to its target at a fixed speed, so the tests count 0.05 s frames to know where it must
 * be. Buttons are worked by calling their pointer handlers directly, and a frame has to run before
 * the controller's values follow.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/backends/headless/Harness.h"
#include "platform/core/Engine.h"
#include "vehicle/JSInputController.h"

namespace tq {
namespace {

// The input pointer refers to a component inside the harness's engine, so it is valid only while
// the harness lives. Just two buttons are wired; the other directions are tested through keys.
struct Driver {
    Driver() {
        HarnessOptions o;
        o.frameSeconds = 0.05f;
        harness = std::make_unique<Harness>(o);
        input = &harness->engine().createObject("Input").addComponent<JSInputController>();
        input->accelerateButton = &harness->engine().createObject("Accelerate").addComponent<JSCustomButton>();
        input->leftButton = &harness->engine().createObject("Left").addComponent<JSCustomButton>();
    }
    std::unique_ptr<Harness> harness;
    JSInputController* input = nullptr;
};

struct ChoiceCase {
    const char* name;
    std::vector<Key> keys;
    float vertical;
    float steerTarget;
};
const ChoiceCase kChoices[] = {
    {"forward wins over reverse", {Key::W, Key::S}, 1.0f, 0.0f},
    {"arrow keys", {Key::DownArrow, Key::RightArrow}, -1.0f, 1.0f},
    {"left wins over right", {Key::A, Key::D}, 0.0f, -1.0f},
};

TEST(JSInputController, ForwardAndLeftWinWhenBothWaysAreHeld) {
    for (const ChoiceCase& c : kChoices) {
        SCOPED_TRACE(c.name);
        Driver d;
        for (Key k : c.keys) d.harness->pressKey(k);
        // Steering covers 0 to 1 in ten frames, so after 40 it has settled and can be compared
        // exactly.
        d.harness->runFrames(40);
        EXPECT_EQ(d.input->GetVerticalInput(), c.vertical);
        EXPECT_EQ(d.input->GetHorizontalInput(), c.steerTarget);
        for (Key k : c.keys) d.harness->releaseKey(k);
        d.harness->runFrames(1);
        // Only throttle is checked here, as steering would need ten frames to get back to the
        // centre.
        EXPECT_EQ(d.input->GetVerticalInput(), 0.0f);
    }
}

TEST(JSInputController, SteeringMovesAtSteerSpeedWithoutOvershoot) {
    Driver d;  // frames of 0.05 s, steerSpeed 2: 0.1 per frame
    d.harness->pressKey(Key::D);
    d.harness->runFrames(5);  // 0.25 s
    EXPECT_NEAR(d.input->GetHorizontalInput(), 0.5f, 1e-5f);
    d.harness->runFrames(5);
    EXPECT_EQ(d.input->GetHorizontalInput(), 1.0f);
    d.harness->runFrames(5);
    EXPECT_EQ(d.input->GetHorizontalInput(), 1.0f);
    d.harness->releaseKey(Key::D);
    d.input->leftButton->OnPointerDown();  // full right to full left takes 1 s
    // From 1 to -1 is a distance of 2, or 20 frames at 0.1 each: after 19 the value is about -0.9,
    // and the next frame must land on -1 itself.
    d.harness->runFrames(19);
    EXPECT_GT(d.input->GetHorizontalInput(), -1.0f);
    d.harness->runFrames(1);
    EXPECT_EQ(d.input->GetHorizontalInput(), -1.0f);
    d.input->leftButton->OnPointerUp();
    d.harness->runFrames(10);
    EXPECT_NEAR(d.input->GetHorizontalInput(), 0.0f, 1e-5f);
}

TEST(JSCustomButton, ReportsAClickOnceAndKnowsItsPressedState) {
    Driver d;
    JSCustomButton& b = *d.input->accelerateButton;
    EXPECT_TRUE(b.IsButtonReleased());
    EXPECT_FALSE(b.IsButtonClicked());
    b.OnPointerClick();
    b.OnPointerClick();
    // Both clicks collapse into one pending click, and asking for it clears it, so a second reader
    // would find nothing.
    EXPECT_TRUE(b.IsButtonClicked());
    EXPECT_FALSE(b.IsButtonClicked());
    b.OnPointerDown();
    EXPECT_TRUE(b.IsButtonPressed());
    d.harness->runFrames(1);
    EXPECT_EQ(d.input->GetVerticalInput(), 1.0f);
    b.OnPointerUp();
    EXPECT_TRUE(b.IsButtonReleased());
}

}  // namespace
}  // namespace tq
