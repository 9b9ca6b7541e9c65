#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/backends/headless/Harness.h"

namespace tq {
namespace {

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The world conventions: y up, +z forward, x right, degrees; pitch about x first, then yaw about
// world y; positive yaw turns right, positive pitch looks down.
struct EulerCase {
    const char* name;
    glm::vec3 euler;
    glm::vec3 forward;
    glm::vec3 readBack;  // in [0, 360)
};

const EulerCase kEulerCases[] = {
    {"identity", {0, 0, 0}, {0, 0, 1}, {0, 0, 0}},
    {"yaw 90 turns right", {0, 90, 0}, {1, 0, 0}, {0, 90, 0}},
    {"yaw -90 turns left and reads back as 270", {0, -90, 0}, {-1, 0, 0}, {0, 270, 0}},
    {"pitch 30 looks down", {30, 0, 0}, {0, -0.5f, 0.8660254f}, {30, 0, 0}},
    {"pitch -30 looks up, read back as 330", {-30, 0, 0}, {0, 0.5f, 0.8660254f}, {330, 0, 0}},
    {"pitch then yaw", {30, 90, 0}, {0.8660254f, -0.5f, 0}, {30, 90, 0}},
    {"a full turn and more wraps", {0, 450, 0}, {1, 0, 0}, {0, 90, 0}},
    {"roll leaves forward alone", {0, 0, 45}, {0, 0, 1}, {0, 0, 45}},
};

TEST(Node, EulerAnglesFollowTheWorldConventions) {
    Harness h;
    SceneObject& o = h.engine().createObject("o");
    for (const EulerCase& c : kEulerCases) {
        SCOPED_TRACE(c.name);
        o.node().setEulerAngles(c.euler);
        expectNear(o.node().forward(), c.forward);
        expectNear(o.node().eulerAngles(), c.readBack, 1e-3f);
    }
}

TEST(Node, ChildPoseFollowsTheParentAndConvertsPoints) {
    Harness h;
    SceneObject& parent = h.engine().createObject("parent");
    SceneObject& child = h.engine().createObject("child", &parent);
    parent.node().setPosition({10, 0, 0});
    parent.node().setEulerAngles({0, 90, 0});
    child.node().setLocalPosition({0, 1, 2});

    expectNear(child.node().position(), {12, 1, 0});  // 2 forward of a parent facing +x
    expectNear(child.node().forward(), {1, 0, 0});
    expectNear(parent.node().inverseTransformPoint({12, 1, 0}), {0, 1, 2});
    expectNear(parent.node().transformDirection({0, 0, 1}), {1, 0, 0});

    // Moving the child in world space keeps the parent where it is.
    child.node().setPosition({10, 0, 5});
    expectNear(child.node().localPosition(), {-5, 0, 0});
    expectNear(parent.node().position(), {10, 0, 0});

    // Re-parenting keeps the world pose unless asked otherwise.
    child.setParent(nullptr);
    expectNear(child.node().position(), {10, 0, 5});
    expectNear(child.node().forward(), {1, 0, 0});
}

TEST(Node, LookAtTurnsForwardToTheTarget) {
    Harness h;
    SceneObject& o = h.engine().createObject("o");
    o.node().setPosition({1, 2, 3});
    o.node().lookAt({1, 2, 13});
    expectNear(o.node().forward(), {0, 0, 1});
    o.node().lookAt({-9, 2, 3});
    expectNear(o.node().forward(), {-1, 0, 0});
    expectNear(o.node().up(), {0, 1, 0});
}

}  // namespace
}  // namespace tq
