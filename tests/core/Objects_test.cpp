/*
 * Checks how the engine finds, destroys and resets things: lookups by type, tag and name, handles
 * to destroyed objects, static state at the start of a run, and a failed scene load. A destroy
 * request takes effect for lookups at once, while the object itself and the handles to it last
 * until the frame ends, so tests run one frame between the request and the checks on handles.
 */
#include <gtest/gtest.h>

#include "platform/backends/headless/Harness.h"
#include "platform/core/Behaviour.h"
#include "platform/core/RunStatics.h"

namespace tq {
namespace {

// Two empty types, so that lookups by type have one that is present and one that is not.
class Marker : public Behaviour {};
class OtherMarker : public Behaviour {};

TEST(Objects, FindLooksOnlyAtActiveObjectsInCreationOrder) {
    Harness h;
    Engine& e = h.engine();
    SceneObject& hidden = e.createObject("hidden");
    hidden.setTag("Player");
    hidden.addComponent<Marker>();
    // Created and tagged before the others, so a lookup that ignored the active flag would return
    // this one.
    hidden.setActive(false);
    SceneObject& first = e.createObject("first");
    first.setTag("Player");
    Marker& firstMarker = first.addComponent<Marker>();
    SceneObject& second = e.createObject("second");
    second.setTag("Player");
    second.addComponent<Marker>().setEnabled(false);  // disabled scripts are still found

    EXPECT_EQ(e.findObjectOfType<Marker>(), &firstMarker);
    EXPECT_EQ(e.findObjectsOfType<Marker>().size(), 2u);
    EXPECT_EQ(e.findObjectOfType<OtherMarker>(), nullptr);
    EXPECT_EQ(e.findWithTag("Player"), &first);
    EXPECT_EQ(e.findObjectsWithTag("Player").size(), 2u);
    EXPECT_EQ(e.findByName("hidden"), nullptr);

    hidden.setActive(true);
    // Once active again it comes first, so the order follows creation and not the time of
    // activation.
    EXPECT_EQ(e.findWithTag("Player"), &hidden);
}

// Tag lookups are kept between calls: every change that alters the answer must show at once.
TEST(Objects, TagLookupsFollowEveryChange) {
    Harness h;
    Engine& e = h.engine();
    SceneObject& parent = e.createObject("parent");
    SceneObject& a = e.createObject("a", &parent);
    a.setTag("cube");
    SceneObject& b = e.createObject("b");
    b.setTag("cube");
    // Asks the engine again on every call, so each check sees the answer after the change just
    // made.
    const auto found = [&] { return e.findObjectsWithTag("cube"); };
    EXPECT_EQ(found(), (std::vector<SceneObject*>{&a, &b}));

    b.setTag("win");
    EXPECT_EQ(found(), (std::vector<SceneObject*>{&a}));
    EXPECT_EQ(e.findWithTag("win"), &b);
    parent.setActive(false);  // through the parent
    EXPECT_TRUE(found().empty());
    parent.setActive(true);
    SceneObject& c = e.createObject("c");
    c.setTag("cube");
    EXPECT_EQ(found(), (std::vector<SceneObject*>{&a, &c}));
    e.destroy(a);
    EXPECT_EQ(found(), (std::vector<SceneObject*>{&c}));  // at once, before the frame's end
    h.runFrames(1);
    EXPECT_EQ(found(), (std::vector<SceneObject*>{&c}));
    EXPECT_EQ(e.findWithTag("cube"), &c);
}

TEST(Objects, DestroyingAParentTakesItsChildrenAndEmptiesTheirHandles) {
    Harness h;
    Engine& e = h.engine();
    SceneObject& parent = e.createObject("parent");
    SceneObject& child = e.createObject("child", &parent);
    // One handle to the component and one to its object: both must empty although only the parent
    // was named in the request.
    Handle<Marker> marker = &child.addComponent<Marker>();
    Handle<SceneObject> childHandle = &child;
    SceneObject& sibling = e.createObject("sibling");

    EXPECT_EQ(parent.findChild("child"), &child);
    e.destroy(parent);
    EXPECT_TRUE(childHandle);  // destruction waits for the end of the frame
    h.runFrames(1);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(marker);
    // Parent and child have both left the engine's list, and only the sibling, which is not below
    // the parent, remains.
    EXPECT_EQ(e.objects().size(), 1u);
    EXPECT_EQ(e.objects().front().get(), &sibling);
}

TEST(Objects, AComponentDestroyedAloneLeavesItsObject) {
    Harness h;
    SceneObject& o = h.engine().createObject("o");
    Handle<Marker> marker = &o.addComponent<Marker>();
    o.addComponent<OtherMarker>();
    // Only the one component is named; the object and its other component must still be there
    // after the frame.
    h.engine().destroy(*marker);
    EXPECT_EQ(o.getComponent<Marker>(), nullptr);  // already gone for lookups
    h.runFrames(1);
    EXPECT_FALSE(marker);
    EXPECT_NE(o.getComponent<OtherMarker>(), nullptr);
}

int gRunCounter = 0;
// Runs while the program's static variables are set up, before any test. Keeping the result in a
// constant gives the call a place outside a function and lets the test assert it.
const bool kCounterReset = RunStatics::add([] { gRunCounter = 0; });

TEST(Objects, EveryRunStartsWithItsStaticsReset) {
    ASSERT_TRUE(kCounterReset);
    // A value other than zero, set before the Harness exists, so that only the reset made when the
    // Harness is constructed can explain the zero below.
    gRunCounter = 7;
    Harness h;
    EXPECT_EQ(gRunCounter, 0);
}

TEST(Objects, AnUnknownSceneFailsWithALogLineAndKeepsTheCurrentOne) {
    Harness h;
    h.engine().registerScene("one", [](Engine& e) { e.createObject("kept"); });
    ASSERT_TRUE(h.engine().startScene("one"));
    // An unknown name still yields a load object. The failure is read from it after a frame, and
    // the current scene keeps its name and objects.
    auto load = h.engine().loadScene("nowhere");
    h.runFrames(1);
    EXPECT_TRUE(load->failed);
    EXPECT_EQ(h.engine().sceneName(), "one");
    EXPECT_NE(h.engine().findByName("kept"), nullptr);
    EXPECT_EQ(h.log().count(LogLevel::Error,
                            "Scene 'nowhere' couldn't be loaded because it is not in the game."),
              1);
}

}  // namespace
}  // namespace tq
