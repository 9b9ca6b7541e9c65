/*
 * Plays a small menu with keys alone and checks which control ends up selected and which buttons
 * were pressed. Menu builds the scene, turns navigation on and runs one frame; each test then taps
 * keys and reads the selection through the event system, while button clicks pile up in a list of
 * names. Nothing is selected at the start, so the first navigation key only picks a control and
 * does not move on from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/headless/Harness.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "tests/support/KeyTap.h"

namespace tq {
namespace {

// Three buttons in a row, one below the middle one, a slider below that, and a panel that can
// cover the row's right button; the menus' navigation on.
struct Menu {
    Harness h;
    EventSystem* events = nullptr;
    std::vector<std::string> clicks;
    Slider* slider = nullptr;
    SceneObject* cover = nullptr;

    Menu() {
        Engine& e = h.engine();
        events = &EventSystem::ensure(e);
        events->keyboardNavigation = true;
        SceneObject& canvas = e.createObject("Canvas");
        canvas.addComponent<Canvas>();
        // `at` is the button's centre, because the pivot is the middle, so Left spans x 150-250.
        // The listener keeps `this`, so a Menu must stay where it was built.
        auto button = [&](const char* name, glm::vec2 at) {
            Button& b = e.createObject(name, &canvas).addComponent<Button>();
            b.place({0.0f, 0.0f}, {0.5f, 0.5f}, at, {100.0f, 50.0f});
            b.onClick.addListener([this, name] { clicks.push_back(name); });
            return &b;
        };
        button("Left", {200, 500});
        button("Middle", {400, 500});
        button("Right", {600, 500});
        button("Below", {400, 300});
        slider = &e.createObject("Volume", &canvas).addComponent<Slider>();
        slider->place({0.0f, 0.0f}, {0.5f, 0.5f}, {400, 150}, {300.0f, 40.0f});
        slider->setValue(0.5f);
        // Made last so that it lies over the row: it spans x 500-700 and hides all of Right
        // (550-650) but leaves Middle (350-450) free.
        cover = &e.createObject("Cover", &canvas);
        cover->addComponent<Panel>().place({0.0f, 0.0f}, {0.5f, 0.5f}, {600, 500}, {200.0f, 200.0f});
        cover->setActive(false);
        h.runFrames(1);
    }
    void tap(Key key) {
        testing::tapKey(h, key);
    }
    std::string selected() const {
        const Selectable* s = events->selected();
        return s != nullptr ? s->object().name() : "";
    }
};

TEST(MenuNavigation, KeysMoveTheSelectionBetweenShownControlsAndPressIt) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::string selected;
        std::vector<std::string> clicks;
    };
    // Most cases begin with Tab just to pick Left. Six Tabs go Left, Middle, Right, Below, Volume
    // and back to Left.
    const Case cases[] = {
        {"the first key picks the top left control", {Key::DownArrow}, "Left", {}},
        {"right, right", {Key::Tab, Key::RightArrow, Key::RightArrow}, "Right", {}},
        {"down from the middle", {Key::Tab, Key::RightArrow, Key::DownArrow}, "Below", {}},
        {"nothing further that way", {Key::Tab, Key::LeftArrow, Key::UpArrow}, "Left", {}},
        {"the gamepad's d-pad (W, A, S, D) moves too", {Key::Tab, Key::D, Key::S}, "Below", {}},
        {"Tab goes on in reading order and round", {Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab},
         "Left", {}},
        {"Enter presses", {Key::Tab, Key::RightArrow, Key::Return}, "Middle", {"Middle"}},
        {"Space (the gamepad's A) presses", {Key::Tab, Key::Space}, "Left", {"Left"}},
        {"Enter with nothing chosen presses nothing", {Key::Return}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m;
        for (Key k : c.keys) m.tap(k);
        EXPECT_EQ(m.selected(), c.selected);
        EXPECT_EQ(m.clicks, c.clicks);
    }
}

TEST(MenuNavigation, ACoveredOrLockedControlIsPassedOverAndASliderMovesSideways) {
    Menu m;
    m.cover->setActive(true);
    m.tap(Key::Tab);
    m.tap(Key::RightArrow);
    m.tap(Key::RightArrow);
    EXPECT_EQ(m.selected(), "Middle") << "the right button lies under the panel";
    m.h.engine().findByName("Below")->getComponent<Button>()->interactable = false;
    m.tap(Key::DownArrow);
    EXPECT_EQ(m.selected(), "Volume");
    // On a selected slider the sideways keys change the value by 0.1 and leave the selection
    // alone: 0.5 to 0.6, then two steps back to 0.4.
    m.tap(Key::RightArrow);
    EXPECT_NEAR(m.slider->value(), 0.6f, 1e-5f);
    m.tap(Key::LeftArrow);
    m.tap(Key::LeftArrow);
    EXPECT_NEAR(m.slider->value(), 0.4f, 1e-5f);
    // A chosen control that goes away hands the choice on at the next key.
    m.slider->object().setActive(false);
    // With its control gone, the choice starts afresh at the top left, not at the old slider's
    // neighbour.
    m.tap(Key::UpArrow);
    EXPECT_EQ(m.selected(), "Left");
}

TEST(MenuNavigation, OffUnlessTheSceneAsksForIt) {
    Menu m;
    m.events->keyboardNavigation = false;
    m.tap(Key::Tab);
    m.tap(Key::Return);
    EXPECT_EQ(m.selected(), "");
    EXPECT_TRUE(m.clicks.empty());
}

}  // namespace
}  // namespace tq
