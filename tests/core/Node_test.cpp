/*
 * Checks the pose arithmetic of scene nodes: Euler conventions, moves in own or world space,
 * parent and child conversion, and look-at. Objects are made directly on a Harness engine and no
 * frame is run, so poses must be right as soon as a setter returns. Most hand-written expectations
 * use a tolerance, whereas the checks on kept world poses and on the combined setter compare bits,
 * which ties them to the exact order of the floating-point operations.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <glm/gtc/epsilon.hpp>

#include "platform/backends/headless/Harness.h"

namespace tq {
namespace {

// The tolerance is absolute and applies to each component. Angles read back in degrees are given a
// looser one by their caller, since they pass through a rotation and back.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The world conventions: y up, +z forward, x right, degrees; pitch about x first, then yaw about
// world y; positive yaw turns right, positive pitch looks down.
struct EulerCase {
    const char* name;
    // Degrees, as x pitch, y yaw and z roll. Values outside one turn are allowed.
    glm::vec3 euler;
    glm::vec3 forward;
    // What eulerAngles must return after the set. It differs from the input where that was
    // negative or beyond a full turn: -90 becomes 270, and 450 becomes 90.
    glm::vec3 readBack;  // in [0, 360)
};

// For pitch then yaw, pitch 30 tips forward to (0, -0.5, 0.866), and yaw 90 then carries z over to
// x, giving (0.866, -0.5, 0). The other order of turns would give a different vector.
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
        // Replaces the whole rotation, so one object can serve all rows without a row building on
        // the one before.
        o.node().setEulerAngles(c.euler);
        expectNear(o.node().forward(), c.forward);
        expectNear(o.node().eulerAngles(), c.readBack, 1e-3f);
    }
}

// A move along the object's own axes turns with it; one in world space does not.
TEST(Node, TranslateMovesAlongItsOwnAxesOrTheWorlds) {
    struct Case {
        Space space;
        glm::vec3 expected;
    };
    // After a yaw of 90 the object's own z axis is world x. The same move of 2 along z therefore
    // ends at x = 2 in its own space and at z = 2 in world space.
    for (const Case c : {Case{Space::Self, {2.0f, 0.0f, 0.0f}}, Case{Space::World, {0.0f, 0.0f, 2.0f}}}) {
        Harness h;
        SceneObject& o = h.engine().createObject("o");
        o.node().setEulerAngles({0.0f, 90.0f, 0.0f});  // facing +x
        o.node().translate({0.0f, 0.0f, 2.0f}, c.space);
        expectNear(o.node().position(), c.expected);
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
    // A direction is only turned: the parent's offset of 10 along x does not enter, unlike for the
    // point on the line above.
    expectNear(parent.node().transformDirection({0, 0, 1}), {1, 0, 0});

    // Moving the child in world space keeps the parent where it is.
    child.node().setPosition({10, 0, 5});
    // The child is now 5 along world z from the parent. With the parent facing +x, its own x axis
    // points along world -z, so the local offset is -5 on x.
    expectNear(child.node().localPosition(), {-5, 0, 0});
    expectNear(parent.node().position(), {10, 0, 0});

    // Re-parenting keeps the world pose unless asked otherwise.
    child.setParent(nullptr);
    // The parent stood at (10, 0, 0) with a yaw of 90, so the local pose had to be rewritten for
    // these world values to stay the same.
    expectNear(child.node().position(), {10, 0, 5});
    expectNear(child.node().forward(), {1, 0, 0});
}

// Every kind of change to an ancestor, made after the grandchild's world pose was read once,
// shows in that pose exactly as in a chain built afresh with the same local poses.
struct AncestorChangeCase {
    const char* name;
    // The leaf under test hangs below middle, and middle below top. The third object is a separate
    // root, there to be a new parent.
    std::function<void(SceneObject& top, SceneObject& middle, SceneObject& other)> change;
};

// Rows that change top must reach the leaf across two levels, and those that change middle across
// one. A new setter that moves a node needs a row here, or a missed update of its descendants goes
// unnoticed.
const AncestorChangeCase kAncestorChanges[] = {
    {"local position", [](SceneObject& top, SceneObject&, SceneObject&) { top.node().setLocalPosition({1, 2, 3}); }},
    {"local rotation",
     [](SceneObject& top, SceneObject&, SceneObject&) { top.node().setLocalRotation(quatFromEuler({10, 20, 30})); }},
    {"local scale", [](SceneObject& top, SceneObject&, SceneObject&) { top.node().setLocalScale({2, 1, 0.5f}); }},
    {"world position", [](SceneObject&, SceneObject& mid, SceneObject&) { mid.node().setPosition({-4, 0, 9}); }},
    {"Euler angles", [](SceneObject&, SceneObject& mid, SceneObject&) { mid.node().setEulerAngles({0, 75, 0}); }},
    {"turn about itself", [](SceneObject& top, SceneObject&, SceneObject&) { top.node().rotate({0, 30, 5}); }},
    {"turn about the world", [](SceneObject&, SceneObject& mid, SceneObject&) {
         mid.node().rotate({15, 0, 0}, Space::World);
     }},
    {"translate", [](SceneObject& top, SceneObject&, SceneObject&) { top.node().translate({0, 0, 7}); }},
    {"world position and rotation at once", [](SceneObject&, SceneObject& mid, SceneObject&) {
         mid.node().setPositionAndRotation({2, 3, -1}, quatFromEuler({0, -30, 4}));
     }},
    {"look at", [](SceneObject&, SceneObject& mid, SceneObject&) { mid.node().lookAt({30, 4, -2}); }},
    {"another parent, keeping the world pose",
     [](SceneObject&, SceneObject& mid, SceneObject& other) { mid.setParent(&other); }},
    {"another parent, keeping the local pose",
     [](SceneObject&, SceneObject& mid, SceneObject& other) { mid.setParent(&other, false); }},
    {"no parent", [](SceneObject&, SceneObject& mid, SceneObject&) { mid.setParent(nullptr, false); }},
};

// Stricter than ==: 0.0 and -0.0 count as different. It suits types made only of floats, such as
// the glm ones used here; padding bytes in a type would make the result meaningless.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(Node, CachedWorldPoseFollowsEveryChangeOfAnAncestor) {
    for (const AncestorChangeCase& c : kAncestorChanges) {
        SCOPED_TRACE(c.name);
        Harness h;
        Engine& e = h.engine();
        SceneObject& other = e.createObject("other");
        // Given a pose unlike top's, so that moving middle below it changes the leaf's world pose
        // when the local pose is kept.
        other.node().setLocalPosition({100, 5, -3});
        other.node().setLocalEulerAngles({0, 200, 10});
        SceneObject& top = e.createObject("top");
        top.node().setLocalPosition({3, 0, 1});
        top.node().setLocalEulerAngles({0, 45, 0});
        SceneObject& mid = e.createObject("mid", &top);
        mid.node().setLocalPosition({0, 1, 2});
        mid.node().setLocalScale({1.5f, 1.5f, 1.5f});
        SceneObject& leaf = e.createObject("leaf", &mid);
        leaf.node().setLocalPosition({0.5f, 0, 4});
        leaf.node().setLocalEulerAngles({20, 0, 0});
        (void)leaf.node().worldToLocal();
        (void)leaf.node().rotation();

        // The two discarded reads above cover both the matrix and the rotation, so a value kept
        // from either of them and not renewed after this change fails the checks below.
        c.change(top, mid, other);

        // Worked out afresh from the local poses, up the chain, with nothing kept.
        std::function<glm::mat4(const Node&)> world = [&](const Node& n) {
            glm::mat4 local = glm::mat4_cast(n.localRotation());
            // Scaling the columns of the rotation matrix and then setting the fourth column gives
            // translation times rotation times scale. The steps must stay as they are, since
            // another order of operations can differ in the last bits.
            local[0] *= n.localScale().x;
            local[1] *= n.localScale().y;
            local[2] *= n.localScale().z;
            local[3] = glm::vec4(n.localPosition(), 1.0f);
            // The parent's matrix goes on the left, so a point is taken through the local pose
            // first and then up the chain.
            return n.parent() != nullptr ? world(*n.parent()) * local : local;
        };
        // Built from the local rotations alone, because the matrix also carries scale. Each
        // product is normalized, but a root's own rotation is taken as it is.
        std::function<glm::quat(const Node&)> rotation = [&](const Node& n) {
            return n.parent() != nullptr ? glm::normalize(rotation(*n.parent()) * n.localRotation()) : n.localRotation();
        };
        const Node& n = leaf.node();
        EXPECT_TRUE(sameBits(n.localToWorld(), world(n)));
        EXPECT_TRUE(sameBits(n.worldToLocal(), glm::inverse(world(n))));
        EXPECT_TRUE(sameBits(n.rotation(), rotation(n)));
        // The parent pointer can be followed without a check because no row detaches the leaf
        // itself; even the row without a parent only frees middle.
        EXPECT_TRUE(sameBits(n.position(), glm::vec3(world(*n.parent()) * glm::vec4(n.localPosition(), 1.0f))));
    }
}

TEST(Node, PositionAndRotationAtOnceLeaveTheSamePoseAsOneAfterTheOther) {
    Harness h;
    SceneObject& parent = h.engine().createObject("parent");
    parent.node().setPosition({40, -2, 7});
    parent.node().setEulerAngles({5, 120, -3});
    // Both children start with the same local pose under the same turned and shifted parent, so
    // any difference at the end comes from the setters.
    SceneObject& once = h.engine().createObject("once", &parent);
    SceneObject& apart = h.engine().createObject("apart", &parent);
    const glm::vec3 at(41.5f, -1.0f, 9.25f);
    const glm::quat turned = quatFromEuler({-8, 33, 2});
    once.node().setPositionAndRotation(at, turned);
    // Position first, then rotation, is the order that the combined call has to match bit for bit.
    apart.node().setPosition(at);
    apart.node().setRotation(turned);
    EXPECT_TRUE(sameBits(once.node().localPosition(), apart.node().localPosition()));
    EXPECT_TRUE(sameBits(once.node().localRotation(), apart.node().localRotation()));
}

TEST(Node, LookAtTurnsForwardToTheTarget) {
    Harness h;
    SceneObject& o = h.engine().createObject("o");
    o.node().setPosition({1, 2, 3});
    // The target lies 10 further along z, so forward is (0, 0, 1). The second target lies 10 back
    // along x at the same height, so the turn is pure yaw and up stays (0, 1, 0).
    o.node().lookAt({1, 2, 13});
    expectNear(o.node().forward(), {0, 0, 1});
    o.node().lookAt({-9, 2, 3});
    expectNear(o.node().forward(), {-1, 0, 0});
    expectNear(o.node().up(), {0, 1, 0});
}

}  // namespace
}  // namespace tq
