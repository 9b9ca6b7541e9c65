/*
 * Checks how pointer input finds its way to controls and how the canvas places them on the screen.
 * The routing tests build one scene of plain, overlapping and locked buttons, feed it mouse or
 * touch input, and compare the log the buttons write, in order, with the expected one. A press
 * belongs to the control under it and its release goes to that same control; a click follows only
 * if the release also lands there and the control is still interactable. The layout tests read
 * rectangles without running a frame first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Controls.h"
#include "tests/ui/UiFixture.h"

namespace tq {
namespace {

using testing::makeButton;
using testing::makeCanvas;
using Events = std::vector<std::string>;

// Screen 1280 x 720 and a canvas of the same reference size, so reference pixels are screen
// pixels. "A" spans x 100-300, "B" x 500-700, both y 100-200; "Under" and "Top" overlap at
// x 900-1000; "Off" is not interactable and covers "Covered".
struct Scene {
    Button* a = nullptr;
    Button* b = nullptr;
    Button* under = nullptr;
    Button* top = nullptr;
    Button* off = nullptr;
    Button* covered = nullptr;
    Canvas* canvas = nullptr;
};

// Creation order is stacking order here: Top is made after Under and Off after Covered, so the
// later one of each pair lies above. The returned pointers are good only while the harness lives,
// and the log must outlive the harness.
Scene build(Harness& h, Events& ev) {
    Engine& e = h.engine();
    Scene s;
    EventSystem::ensure(e);
    SceneObject& c = makeCanvas(e);
    s.canvas = c.getComponent<Canvas>();
    s.a = &makeButton(e, c, "A", {100, 100}, {200, 100}, ev);
    s.b = &makeButton(e, c, "B", {500, 100}, {200, 100}, ev);
    s.under = &makeButton(e, c, "Under", {850, 100}, {150, 100}, ev);
    s.top = &makeButton(e, c, "Top", {900, 100}, {150, 100}, ev);
    s.covered = &makeButton(e, c, "Covered", {100, 400}, {200, 100}, ev);
    s.off = &makeButton(e, c, "Off", {100, 400}, {200, 100}, ev);
    s.off->interactable = false;
    return s;
}

struct RoutingCase {
    const char* name;
    std::function<void(Harness&, Scene&)> act;
    Events expected;
};

const RoutingCase kRoutingCases[] = {
    {"a click gets press, release and click",
     [](Harness& h, Scene&) { EXPECT_TRUE(h.click("A")); },
     {"A:down", "A:up", "A:click"}},
    {"released away from the control: release goes to the pressed one, no click",
     [](Harness& h, Scene&) {
         // (600, 150) is the middle of B, so the lack of entries for B shows that it gets no
         // release for a press it never had.
         h.pointerDown({200, 150});
         h.runFrames(1);
         h.pointerMove({600, 150});
         h.pointerUp({600, 150});
         h.runFrames(1);
     },
     {"A:down", "A:up"}},
    {"the pointer moving on in the frame of the press: the press lands where the button went down",
     [](Harness& h, Scene&) {
         // All three events fall into one frame, so the press must be tested at the position it
         // carries; (640, 650), where the pointer ends up, has no control.
         h.pointerMove({200, 150});
         h.pointerDown({200, 150});
         h.pointerMove({640, 650});
         h.runFrames(1);
         h.pointerUp({200, 150});
         h.runFrames(1);
     },
     {"A:down", "A:up", "A:click"}},
    {"the pointer moving on in the frame of the release: the click still counts",
     [](Harness& h, Scene&) {
         h.pointerDown({200, 150});
         h.runFrames(1);
         h.pointerUp({200, 150});
         h.pointerMove({640, 650});
         h.runFrames(1);
     },
     {"A:down", "A:up", "A:click"}},
    {"the topmost of two overlapping controls gets the pointer",
     [](Harness& h, Scene&) {
         h.pointerDown({950, 150});
         h.pointerUp({950, 150});
         h.runFrames(1);
     },
     {"Top:down", "Top:up", "Top:click"}},
    {"a control that is not interactable gets nothing and shields the one below",
     [](Harness& h, Scene&) {
         // Off and Covered share the same rectangle, so an empty log means that neither of them
         // heard anything.
         h.pointerDown({200, 450});
         h.pointerUp({200, 450});
         h.runFrames(1);
     },
     {}},
    {"a press outside every control reaches none",
     [](Harness& h, Scene&) {
         h.pointerDown({640, 650});
         h.pointerUp({640, 650});
         h.runFrames(1);
     },
     {}},
    {"a disabled canvas takes no pointer",
     [](Harness& h, Scene& s) {
         s.canvas->setEnabled(false);
         h.pointerDown({200, 150});
         h.pointerUp({200, 150});
         h.runFrames(1);
     },
     {}},
    {"an inactive control takes no pointer",
     [](Harness& h, Scene& s) {
         s.a->object().setActive(false);
         h.pointerDown({200, 150});
         h.pointerUp({200, 150});
         h.runFrames(1);
     },
     {}},
    {"a text label over a button lets the pointer through",
     [](Harness& h, Scene& s) {
         SceneObject& label = h.engine().createObject("Label", &s.a->object());
         label.addComponent<Text>().stretch();
         h.pointerDown({200, 150});
         h.pointerUp({200, 150});
         h.runFrames(1);
     },
     {"A:down", "A:up", "A:click"}},
    {"a touch tap within one frame is a click",
     [](Harness& h, Scene&) {
         h.touchDown(3, {600, 150});
         h.touchUp(3, {600, 150});
         h.runFrames(1);
     },
     {"B:down", "B:up", "B:click"}},
    {"two touches hold two controls at once, each released on its own",
     [](Harness& h, Scene&) {
         // press and release need no runFrames after them. Finger 2 is still down at the end,
         // hence no B:up.
         EXPECT_TRUE(h.press("A", 1));
         EXPECT_TRUE(h.press("B", 2));
         EXPECT_TRUE(h.release("A", 1));
     },
     {"A:down", "B:down", "A:up", "A:click"}},
    {"a cancelled touch releases without a click",
     [](Harness& h, Scene& s) {
         EXPECT_TRUE(h.press("A", 1));
         // Queued by hand with pointer 1, the one that pressed. It is placed on A's centre, so the
         // missing click comes from the cancel and not from the position.
         h.engine().input().queue({InputEvent::Type::TouchCancel, Key::Unknown, s.a->screenRect().centre(), 0.0f, 1});
         h.runFrames(1);
     },
     {"A:down", "A:up"}},
    {"a control made not interactable while held still hears the release, without a click",
     [](Harness& h, Scene& s) {
         EXPECT_TRUE(h.press("A"));
         s.a->interactable = false;
         EXPECT_TRUE(h.release("A"));
     },
     {"A:down", "A:up"}},
    {"a second event system does not route the same pointer again",
     [](Harness& h, Scene&) {
         // Were both to route, each entry would appear twice in the log.
         h.engine().createObject("SecondEventSystem").addComponent<EventSystem>();
         h.pointerDown({200, 150});
         h.pointerUp({200, 150});
         h.runFrames(1);
     },
     {"A:down", "A:up", "A:click"}},
    {"when the routing event system is switched off, another one takes over",
     [](Harness& h, Scene&) {
         h.engine().createObject("SecondEventSystem").addComponent<EventSystem>();
         // A frame with both enabled comes first, so the takeover happens in a running scene and
         // not at start-up.
         h.runFrames(1);
         h.engine().findObjectOfType<EventSystem>()->setEnabled(false);
         h.pointerDown({200, 150});
         h.pointerUp({200, 150});
         h.runFrames(1);
     },
     {"A:down", "A:up", "A:click"}},
};

TEST(UiRouting, PointerEventsReachTheRightControl) {
    for (const RoutingCase& c : kRoutingCases) {
        SCOPED_TRACE(c.name);
        Events ev;  // outlives the run, whose scripts write to it
        Harness h;
        Scene s = build(h, ev);
        c.act(h, s);
        EXPECT_EQ(ev, c.expected);
    }
}

TEST(UiRouting, ButtonsKnowWhichPointersHoldThem) {
    Events ev;
    Harness h;
    Scene s = build(h, ev);
    int clicks = 0;
    s.a->onClick.addListener([&clicks] { ++clicks; });
    ASSERT_TRUE(h.press("A", 1));
    ASSERT_TRUE(h.press("B", 2));
    // A is now held by pointers 1 and 4 at once; isPressed() must stay true until the last of them
    // lets go.
    ASSERT_TRUE(h.press("A", 4));
    EXPECT_TRUE(s.a->isPressed());
    EXPECT_EQ(s.a->pressingPointerCount(), 2);
    EXPECT_TRUE(s.b->isPressed());
    ASSERT_TRUE(h.release("A", 1));
    EXPECT_TRUE(s.a->isPressed()) << "the second finger still holds it";
    ASSERT_TRUE(h.release("A", 4));
    EXPECT_FALSE(s.a->isPressed());
    EXPECT_TRUE(s.b->isPressed());
    // Each finger's release clicks by itself, the first one even while the other still holds A. B
    // has no part in the count, as the listener is on A.
    EXPECT_EQ(clicks, 2);
}

TEST(UiRouting, HarnessFindsOnlyShownControls) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        const char* control;
        bool found;
    };
    const Case cases[] = {
        {"a shown control", [](Scene&) {}, "A", true},
        {"no such name", [](Scene&) {}, "Nope", false},
        {"inactive object", [](Scene& s) { s.a->object().setActive(false); }, "A", false},
        {"disabled canvas", [](Scene& s) { s.canvas->setEnabled(false); }, "A", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Events ev;  // outlives the run, whose scripts write to it
        Harness h;
        Scene s = build(h, ev);
        c.change(s);
        // click() returns false when the control is not shown; an active button on a disabled
        // canvas counts as not shown too.
        EXPECT_EQ(h.click(c.control), c.found);
    }
}

TEST(UiLayout, CanvasScalesTheReferenceLayoutToTheScreen) {
    struct Case {
        const char* name;
        glm::vec2 screen;
        float match;
        float scale;
    };
    // Width and height ratios are blended by multiplying, not by averaging: for 2560 x 360 they
    // are 2 and 0.5, and at match 0.5 the result is sqrt(2 x 0.5) = 1, where an average would give
    // 1.25. Match 0 takes the width ratio alone and 1 the height ratio alone.
    const Case cases[] = {
        {"same size", {1280, 720}, 0.5f, 1.0f},
        {"twice as large", {2560, 1440}, 0.5f, 2.0f},
        {"wider only, matching width", {2560, 720}, 0.0f, 2.0f},
        {"wider only, matching height", {2560, 720}, 1.0f, 1.0f},
        {"twice as wide, half as high, blended", {2560, 360}, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Events ev;
        Harness h;
        h.engine().app().setScreenSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        Scene s = build(h, ev);
        s.canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.canvas->scaleFactor(s.canvas->screenSize()), c.scale, 1e-5f);
        const UiRect r = s.a->screenRect();
        // At scale 2, A's left edge moves from 100 to 200 and its width grows from 200 to 400.
        EXPECT_NEAR(r.min.x, 100.0f * c.scale, 1e-3f);
        EXPECT_NEAR(r.size().x, 200.0f * c.scale, 1e-3f);
        // The pointer hits the control where it is drawn on this screen.
        h.pointerDown(r.centre());
        h.pointerUp(r.centre());
        h.runFrames(1);
        EXPECT_EQ(ev, (Events{"A:down", "A:up", "A:click"}));
    }
}

TEST(UiLayout, AnchorsPinOrStretchWithTheParent) {
    struct Case {
        const char* name;
        // place() takes anchor, pivot, position and size, the first two as fractions. Centred: the
        // parent's centre (400, 200) less half of 100 x 50 gives (350, 175). Top right: the corner
        // (600, 300) plus (-10, -10) is the child's own top right, (590, 290). Stretched: each
        // side moves in by 20.
        std::function<void(Widget&)> place;
        UiRect expected;
    };
    // The parent spans x 200-600, y 100-300 on a 1280 x 720 screen.
    const Case cases[] = {
        {"pinned at the centre", [](Widget& w) { w.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}); },
         {{350, 175}, {450, 225}}},
        {"pinned to the top right with its own top right", [](Widget& w) { w.place({1, 1}, {1, 1}, {-10, -10}, {100, 50}); },
         {{490, 240}, {590, 290}}},
        {"stretched with an inset", [](Widget& w) { w.stretch(20); }, {{220, 120}, {580, 280}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        SceneObject& canvas = makeCanvas(h.engine());
        SceneObject& parent = h.engine().createObject("Parent", &canvas);
        parent.addComponent<Panel>().place({0, 0}, {0, 0}, {200, 100}, {400, 200});
        Widget& child = h.engine().createObject("Child", &parent).addComponent<Panel>();
        c.place(child);
        const UiRect r = child.screenRect();
        EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3f);
        EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3f);
        EXPECT_NEAR(r.max.x, c.expected.max.x, 1e-3f);
        EXPECT_NEAR(r.max.y, c.expected.max.y, 1e-3f);
    }
}

}  // namespace
}  // namespace tq
