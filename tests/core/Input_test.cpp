#include <gtest/gtest.h>

#include <vector>

#include "platform/input/Input.h"

namespace tq {
namespace {

struct KeyState {
    bool down, held, up;
    friend bool operator==(const KeyState&, const KeyState&) = default;
};

KeyState stateOf(const Input& in, Key k) { return {in.getKeyDown(k), in.getKey(k), in.getKeyUp(k)}; }

// Each step queues events, runs the input step of a frame, and checks the three key states.
struct KeyCase {
    const char* name;
    std::vector<std::vector<InputEvent::Type>> framesOfEvents;
    std::vector<KeyState> expected;
};

using T = InputEvent::Type;
const KeyCase kKeyCases[] = {
    {"press, hold, release", {{T::KeyDown}, {}, {T::KeyUp}, {}},
     {{true, true, false}, {false, true, false}, {false, false, true}, {false, false, false}}},
    {"press and release within one frame", {{T::KeyDown, T::KeyUp}, {}},
     {{true, false, true}, {false, false, false}}},
    {"key repeat while held is not a new press", {{T::KeyDown}, {T::KeyDown}},
     {{true, true, false}, {false, true, false}}},
    {"a release without a press is ignored", {{T::KeyUp}}, {{false, false, false}}},
};

TEST(Input, KeysReadInThreeStates) {
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        Input in;
        for (std::size_t f = 0; f < c.framesOfEvents.size(); ++f) {
            for (T type : c.framesOfEvents[f]) in.queue({type, Key::Space});
            in.beginFrame();
            EXPECT_EQ(stateOf(in, Key::Space), c.expected[f]) << "frame " << f + 1;
            EXPECT_EQ(stateOf(in, Key::W), (KeyState{false, false, false}));
        }
    }
}

TEST(Input, PointerAxesAndScrollAreThisFramesMovement) {
    Input in;
    in.queue({T::PointerMove, Key::Unknown, {100, 100}});
    in.beginFrame();
    in.queue({T::PointerMove, Key::Unknown, {110, 95}});
    in.queue({T::PointerMove, Key::Unknown, {120, 90}});
    in.queue({T::Scroll, Key::Unknown, {}, 2.0f});
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 2.0f);  // 20 px
    EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), -1.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.0f);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse ScrollWheel"), 0.0f);
    EXPECT_EQ(in.pointerPosition(), glm::vec2(120, 90));
}

TEST(Input, TouchesGoThroughTheirPhases) {
    Input in;
    in.queue({T::TouchDown, Key::Unknown, {10, 10}, 0, 1});
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    in.queue({T::TouchMove, Key::Unknown, {15, 30}, 0, 1});
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(0).deltaPosition, glm::vec2(5, 20));
    in.queue({T::TouchUp, Key::Unknown, {15, 30}, 0, 1});
    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, ReleaseAllLetsGoAtTheNextInputStep) {
    Input in;
    in.queue({T::KeyDown, Key::W});
    in.queue({T::PointerDown, Key::Unknown, {5, 5}});
    in.beginFrame();
    in.releaseAll();
    in.beginFrame();
    EXPECT_EQ(stateOf(in, Key::W), (KeyState{false, false, true}));
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
}

TEST(Key, KeyboardNamesStandForTheGameKeys) {
    const struct {
        const char* keyboard;
        Key key;
    } cases[] = {{"W", Key::W}, {"Up", Key::UpArrow}, {"Space", Key::Space}, {"Left Shift", Key::LeftShift},
                 {"1", Key::Alpha1}, {"Escape", Key::Escape}, {"F1", Key::F1}, {"Keypad 5", Key::Unknown},
                 {"Return", Key::Return}, {"Enter", Key::Return}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyboard);
        EXPECT_EQ(keyForKeyboardName(c.keyboard), c.key);
    }
}

}  // namespace
}  // namespace tq
