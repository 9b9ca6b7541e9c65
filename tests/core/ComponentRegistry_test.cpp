#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/headless/Harness.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/RegisteredComponent.h"

namespace tq {
namespace {

class Kind : public RegisteredComponent<Kind> {};
class Other : public RegisteredComponent<Other> {};
// A registered kind whose own enable and disable calls must not take it out of its registry.
class Busy : public RegisteredComponent<Busy> {
public:
    void onEnable() override { ++enables; }
    void onDisable() override { ++disables; }
    int enables = 0;
    int disables = 0;
};

std::string names(const Engine& engine) {
    std::string out;
    for (Kind* k : engine.liveComponents<Kind>()) out += k->object().name();
    return out;
}

TEST(ComponentRegistry, HoldsTheLiveComponentsOfItsKindInCreationOrder) {
    Harness h;
    Engine& e = h.engine();
    SceneObject& parent = e.createObject("P");
    Kind& a = e.createObject("A").addComponent<Kind>();
    Kind& b = e.createObject("B", &parent).addComponent<Kind>();
    Kind& c = e.createObject("C").addComponent<Kind>();
    e.createObject("O").addComponent<Other>();
    EXPECT_EQ(names(e), "ABC");
    EXPECT_EQ(e.liveComponents<Other>().size(), 1u);

    struct Step {
        const char* name;
        std::function<void()> act;
        const char* live;
    };
    const Step steps[] = {
        {"disabled", [&] { a.setEnabled(false); }, "BC"},
        {"enabled again keeps creation order", [&] { a.setEnabled(true); }, "ABC"},
        {"parent deactivated", [&] { parent.setActive(false); }, "AC"},
        {"parent back", [&] { parent.setActive(true); }, "ABC"},
        {"destroyed at the end of the frame", [&] { e.destroy(c.object()); h.runFrames(1); }, "AB"},
        {"disabled while its object is inactive", [&] { parent.setActive(false); b.setEnabled(false); parent.setActive(true); }, "A"},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(names(e), s.live) << s.name;
    }
}

TEST(ComponentRegistry, RemovingAComponentItDoesNotHoldLeavesTheOthers) {
    Harness h;
    Kind& a = h.engine().createObject("A").addComponent<Kind>();
    Kind& b = h.engine().createObject("B").addComponent<Kind>();
    ComponentRegistry registry;
    registry.add(b);
    registry.remove(a);
    registry.add(b);  // once only
    ASSERT_EQ(registry.live().size(), 1u);
    EXPECT_EQ(registry.live().front(), &b);
}

TEST(ComponentRegistry, AKindsOwnEnableAndDisableCallsDoNotDecideItsPlace) {
    Harness h;
    Busy& busy = h.engine().createObject("busy").addComponent<Busy>();
    EXPECT_EQ(h.engine().liveComponents<Busy>().size(), 1u);
    busy.setEnabled(false);
    EXPECT_TRUE(h.engine().liveComponents<Busy>().empty());
    EXPECT_EQ(busy.enables, 1);
    EXPECT_EQ(busy.disables, 1);
    EXPECT_EQ(h.engine().liveComponents<Kind>().front(), nullptr);
}

}  // namespace
}  // namespace tq
