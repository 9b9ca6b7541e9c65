/*
 * Drives sliders, toggles, scrollbars, scroll views and image fill in a headless engine and checks
 * both the values they end up with and the changes they report. Pointer cases queue input at
 * screen positions, run a frame so that the event system can route it, and only then read the
 * value. The tables of pointer cases build a new engine per case, so no press, drag or value
 * carries over to the next.
 */
#include <gtest/gtest.h>

#include "tests/ui/UiFixture.h"

namespace tq {
namespace {

using testing::makeCanvas;

// Anchor and pivot are both the lower-left corner, so `position` is where the control's lower-left
// corner sits, counted from the parent's lower left.
template <class T>
T& makeControl(Engine& e, SceneObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
    T& control = e.createObject(name, &parent).addComponent<T>();
    control.place({0, 0}, {0, 0}, position, size);
    return control;
}

TEST(UiControls, SliderTakesItsValueFromWhereItIsPressedAndDragged) {
    struct Case {
        const char* name;
        float minValue, maxValue;
        bool wholeNumbers;
        SlideDirection direction;
        // A press at 0.25 of a right-to-left track gives 1 - 0.25 = 0.75. With whole numbers on
        // 0-10, 0.33 stands for 3.3 and becomes 3, and 0.68 stands for 6.8 and becomes 7.
        float pressAt;  // fraction of the track from its left (or bottom)
        float dragTo;
        float afterPress, afterDrag;
    };
    // The track spans x 100-500 and y 100-500.
    const Case cases[] = {
        {"plain range", 0, 1, false, SlideDirection::LeftToRight, 0.25f, 0.75f, 0.25f, 0.75f},
        {"other range", 10, 20, false, SlideDirection::LeftToRight, 0.5f, 1.0f, 15.0f, 20.0f},
        {"whole numbers round", 0, 10, true, SlideDirection::LeftToRight, 0.33f, 0.68f, 3.0f, 7.0f},
        {"dragged past the end stops at the end", 0, 1, false, SlideDirection::LeftToRight, 0.5f, 1.5f, 0.5f, 1.0f},
        {"right to left", 0, 1, false, SlideDirection::RightToLeft, 0.25f, 0.5f, 0.75f, 0.5f},
        {"bottom to top", 0, 1, false, SlideDirection::BottomToTop, 0.1f, 0.9f, 0.1f, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        EventSystem::ensure(h.engine());
        SceneObject& canvas = makeCanvas(h.engine());
        Slider& s = makeControl<Slider>(h.engine(), canvas, "Slider", {100, 100}, {400, 400});
        s.minValue = c.minValue;
        s.maxValue = c.maxValue;
        s.wholeNumbers = c.wholeNumbers;
        s.direction = c.direction;
        s.setValueWithoutNotify(c.minValue);
        std::vector<float> heard;
        s.onValueChanged.addListener([&heard](float v) { heard.push_back(v); });
        const bool vertical = c.direction == SlideDirection::BottomToTop;
        // Turns a track fraction into a screen point, with the other coordinate kept at the
        // track's middle. A fraction of 1.5 gives x = 700, 200 pixels past the end.
        auto at = [&](float t) {
            return vertical ? glm::vec2(300, 100 + 400 * t) : glm::vec2(100 + 400 * t, 300);
        };
        h.pointerMove(at(c.pressAt));
        h.pointerDown(at(c.pressAt));
        h.runFrames(1);
        EXPECT_NEAR(s.value(), c.afterPress, 1e-4f);
        h.pointerMove(at(c.dragTo));
        h.runFrames(1);
        EXPECT_NEAR(s.value(), c.afterDrag, 1e-4f);
        ASSERT_FALSE(heard.empty());
        EXPECT_NEAR(heard.back(), c.afterDrag, 1e-4f);
    }
}

TEST(UiControls, SliderValueIsKeptInRangeAndOnlyRealChangesAreHeard) {
    Harness h;
    SceneObject& canvas = makeCanvas(h.engine());
    Slider& s = makeControl<Slider>(h.engine(), canvas, "Slider", {0, 0}, {100, 20});
    std::vector<float> heard;
    s.onValueChanged.addListener([&heard](float v) { heard.push_back(v); });
    // Traced: 0.6 is heard, the repeat is not, 7 is cut to 1 and heard, NaN becomes 0 and is
    // heard, and the last call changes the value in silence. That leaves three entries from five
    // calls.
    s.setValue(0.6f);
    s.setValue(0.6f);
    s.setValue(7.0f);
    s.setValue(std::nanf(""));
    s.setValueWithoutNotify(0.3f);
    EXPECT_EQ(heard, (std::vector<float>{0.6f, 1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(s.value(), 0.3f);
}

TEST(UiControls, ToggleFlipsOnClickAndShowsItsMark) {
    Harness h;
    EventSystem::ensure(h.engine());
    SceneObject& canvas = makeCanvas(h.engine());
    Toggle& t = makeControl<Toggle>(h.engine(), canvas, "Toggle", {100, 100}, {50, 50});
    SceneObject& mark = h.engine().createObject("Mark", &t.object());
    mark.addComponent<Image>().stretch(8);
    t.checkmark = &mark;
    // Starting from off, before the listener is added, fixes the order of the expected reports as
    // on, then off.
    t.setIsOnWithoutNotify(false);
    std::vector<bool> heard;
    t.onValueChanged.addListener([&heard](bool on) { heard.push_back(on); });

    ASSERT_TRUE(h.click("Toggle"));
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(mark.activeSelf());
    ASSERT_TRUE(h.click("Toggle"));
    EXPECT_FALSE(t.isOn());
    EXPECT_FALSE(mark.activeSelf());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(UiControls, ScrollbarHandleFollowsThePointer) {
    struct Case {
        const char* name;
        float grabY;  // where the track (y 100-500) is pressed
        float dragY;
        // Worked from the 300 pixels of travel: grabbed at 150 and dragged to 300 is 150 / 300 =
        // 0.5. A press at 350 puts the handle at 300-400, so (300 - 100) / 300 = 2/3, and 50
        // pixels more give 250 / 300 = 5/6.
        float afterPress, afterDrag;
    };
    // Handle size 0.25: 100 pixels of a 400 pixel track, 300 pixels of travel; at value 0 it spans y 100-200.
    const Case cases[] = {
        {"grabbed on the handle, it keeps its offset", 150, 300, 0.0f, 0.5f},
        {"pressing the track centres the handle there", 350, 400, 2.0f / 3.0f, 5.0f / 6.0f},
        {"dragged past the end stops", 150, 900, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        EventSystem::ensure(h.engine());
        SceneObject& canvas = makeCanvas(h.engine());
        Scrollbar& bar = makeControl<Scrollbar>(h.engine(), canvas, "Bar", {100, 100}, {20, 400});
        bar.size = 0.25f;
        h.pointerMove({110, c.grabY});
        h.pointerDown({110, c.grabY});
        h.runFrames(1);
        EXPECT_NEAR(bar.value(), c.afterPress, 1e-4f);
        h.pointerMove({110, c.dragY});
        h.runFrames(1);
        EXPECT_NEAR(bar.value(), c.afterDrag, 1e-4f);
    }
}

// A 200 x 200 view at (100, 100) onto 200 x 1000 content; a button inside the content.
struct ScrollScene {
    // These point at components that live in the engine, so a ScrollScene is usable only while the
    // Harness it was built with lives.
    ScrollView* view = nullptr;
    Widget* content = nullptr;
    Scrollbar* bar = nullptr;
};

ScrollScene buildScroll(Harness& h) {
    Engine& e = h.engine();
    EventSystem::ensure(e);
    SceneObject& canvas = makeCanvas(e);
    ScrollScene s;
    s.view = &makeControl<ScrollView>(e, canvas, "View", {100, 100}, {200, 200});
    SceneObject& content = e.createObject("Content", &s.view->object());
    s.content = &content.addComponent<Panel>();
    // Anchored and pivoted at the top left, the content hangs down from the view's top: it starts
    // at y -700 to 300 on screen, and 1000 - 200 = 800 pixels of it can be scrolled.
    s.content->place({0, 1}, {0, 1}, {0, 0}, {200, 1000});
    s.view->content = s.content;
    s.bar = &makeControl<Scrollbar>(e, canvas, "Bar", {310, 100}, {20, 200});
    s.view->verticalScrollbar = s.bar;
    s.view->linkScrollbars();
    auto& item = e.createObject("Item", &content).addComponent<Button>();
    item.place({0, 1}, {0, 1}, {0, 0}, {200, 100});
    // The case that does nothing reads the state this frame leaves, so view and bar must agree by
    // now.
    h.runFrames(1);
    return s;
}

TEST(UiControls, ScrollViewMovesItsContentWithinBounds) {
    struct Case {
        const char* name;
        std::function<void(Harness&, ScrollScene&)> act;
        float position;  // vertical normalized position afterwards; 1 shows the top
    };
    // Positions are measured against the 800 pixels of overflow. A wheel step of 2 moves 80
    // pixels, giving 0.9; a drag from y 150 to 350 moves 200, giving 0.75.
    const Case cases[] = {
        {"starts at the top", [](Harness&, ScrollScene&) {}, 1.0f},
        {"wheel towards the player shows what is below",
         [](Harness& h, ScrollScene&) {
             h.pointerMove({200, 200});
             h.scroll(-2.0f);
             h.runFrames(1);
         },
         1.0f - 80.0f / 800.0f},
        {"dragging up moves the content up",
         [](Harness& h, ScrollScene&) {
             h.pointerMove({200, 150});
             h.pointerDown({200, 150});
             h.runFrames(1);
             h.pointerMove({200, 350});
             h.runFrames(1);
             h.pointerUp({200, 350});
             h.runFrames(1);
         },
         1.0f - 200.0f / 800.0f},
        {"dragging down at the top stays at the top",
         [](Harness& h, ScrollScene&) {
             h.pointerMove({200, 250});
             h.pointerDown({200, 250});
             h.runFrames(1);
             h.pointerMove({200, 120});
             h.runFrames(1);
         },
         1.0f},
        {"the linked scroll bar moves the view",
         [](Harness&, ScrollScene& s) { s.bar->setValue(0.25f); },
         0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        ScrollScene s = buildScroll(h);
        c.act(h, s);
        EXPECT_NEAR(s.view->normalizedPosition().y, c.position, 1e-4f);
        EXPECT_NEAR(s.bar->value(), c.position, 1e-4f);
        // The handle shows the visible share, 200 / 1000 = 0.2, and scrolling must not change it.
        EXPECT_NEAR(s.bar->size, 0.2f, 1e-4f);
    }
}

TEST(UiControls, ScrollViewClipsWhatLiesOutsideIt) {
    Harness h;
    ScrollScene s = buildScroll(h);
    s.view->setNormalizedPosition({0.0f, 0.0f});  // the item at the top is now far above the view
    EXPECT_EQ(pointerTargetAt(h.engine(), {200, 1000 - 800 + 250}), nullptr);
    // Back at the top the item spans y 200-300, and (200, 250) is its centre. No frame runs in
    // between, so the hit test must use the new position at once.
    s.view->setNormalizedPosition({0.0f, 1.0f});
    SceneObject* hit = pointerTargetAt(h.engine(), {200, 250});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "Item");
}

TEST(UiControls, ImageFillIsKeptBetweenZeroAndOne) {
    // NaN is in the table because it compares false with both limits, so a clamp made only of
    // comparisons can let it through; here it must become 0.
    const struct {
        float in, out;
    } cases[] = {{0.4f, 0.4f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::nanf(""), 0.0f}};
    Image image;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        image.setFillAmount(c.in);
        EXPECT_FLOAT_EQ(image.fillAmount, c.out);
    }
}

}  // namespace
}  // namespace tq
