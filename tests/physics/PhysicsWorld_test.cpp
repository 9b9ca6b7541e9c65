/*
 * Exercises the Bullet physics through the headless engine: ray casts, falling and resting,
 * layers, triggers, forces, drag and recovery from bad numbers. A test typically builds its own
 * `World`, places boxes and balls, runs frames and then reads node positions, body velocities, ray
 * hits or recorded trigger calls. Scene nodes carry data both ways: a kinematic body or a trigger
 * follows its node, while a dynamic body writes its node. Expected values are worked out by hand
 * from the 0.02 s frame and the sizes that `box` and `ball` give.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/backends/headless/Harness.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"

namespace tq {
namespace {

// Frame counts and expected speeds in the tests rest on this length: 25 frames are 0.5 s, and a
// force held for one frame acts for 0.02 s.
HarnessOptions stepFrames() {
    HarnessOptions o;
    o.frameSeconds = 0.02f;
    return o;
}

struct World {
    World() : harness(stepFrames()), world(installPhysics(harness.engine())) {}
    Engine& engine() { return harness.engine(); }

    // Adds a collider and no body, so the box stays put unless the test moves its node or gives it
    // a body. `size` is the full edge length: a ground 1 m high centred at y -0.5 has its top at
    // 0.
    SceneObject& box(const std::string& name, const glm::vec3& at, const glm::vec3& size, int layer = 0,
                     bool trigger = false) {
        SceneObject& o = engine().createObject(name);
        o.node().setPosition(at);
        BoxCollider& c = o.addComponent<BoxCollider>();
        c.sizeMeters = size;
        c.layer = layer;
        c.isTrigger = trigger;
        return o;
    }
    SceneObject& ball(const std::string& name, const glm::vec3& at, int layer = 0) {
        // Held until the return, so that the collider, its layer and the body are all set up
        // within one batch.
        auto batch = engine().batch();
        SceneObject& o = engine().createObject(name);
        o.node().setPosition(at);
        // With this radius a ball at rest on a ground whose top is at 0 has its centre at 0.5, the
        // height that several tests expect.
        o.addComponent<SphereCollider>().radiusMeters = 0.5f;
        o.getComponent<SphereCollider>()->layer = layer;
        o.addComponent<PhysicsBody>().massKg = 2.0f;
        return o;
    }

    // Must stay declared before `world`: members are initialised in declaration order, and `world`
    // is made from the harness's engine.
    Harness harness;
    PhysicsWorld& world;
};

TEST(PhysicsWorld, RayFindsTheNearestColliderOnTheAskedLayers) {
    World w;
    SceneObject& near = w.box("near", {0, 0, 5}, {2, 2, 2}, 4);
    SceneObject& far = w.box("far", {0, 0, 10}, {2, 2, 2}, 0);
    w.box("trigger", {0, 0, 2}, {2, 2, 2}, 0, true);
    // A distance of -1 means that no hit is expected, and a null `hitObject` leaves the object
    // unchecked.
    struct RayCase {
        const char* name;
        std::uint32_t mask;
        TriggerQuery triggers;
        SceneObject* hitObject;
        float distance;
    };
    // The boxes are 2 m deep, so each face lies 1 m before its centre: the trigger at 1, `near` at
    // 4, `far` at 9. Asking for layer 0 alone skips `near`, which is on layer 4, and ignoring
    // triggers skips the closest box.
    const RayCase cases[] = {
        {"all layers, triggers ignored", kAllPhysicsLayers, TriggerQuery::Ignore, &near, 4.0f},
        {"layer 0 only", physicsLayerBit(0), TriggerQuery::Ignore, &far, 9.0f},
        {"triggers asked for", kAllPhysicsLayers, TriggerQuery::Collide, nullptr, 1.0f},
        {"a layer nothing is on", physicsLayerBit(7), TriggerQuery::Ignore, nullptr, -1.0f},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found = w.world.raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 100.0f, hit, c.mask, c.triggers);
        EXPECT_EQ(found, c.distance >= 0.0f);
        if (!found) continue;
        EXPECT_NEAR(hit.distanceMeters, c.distance, 1e-4f);
        // The normal points back towards the ray's origin, against its +z direction.
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
        if (c.hitObject != nullptr) {
            EXPECT_EQ(hit.object.get(), c.hitObject);
        }
    }
}

TEST(PhysicsWorld, RayFromACameraThroughTheScreenCentreHitsWhatItLooksAt) {
    World w;
    SceneObject& target = w.box("target", {0, 0, 20}, {4, 4, 1});
    SceneObject& eye = w.engine().createObject("eye");
    // The camera keeps its default pose at the origin, so the test also fixes that it looks along
    // +z.
    Camera& camera = eye.addComponent<Camera>();
    RaycastHit hit;
    ASSERT_TRUE(w.world.raycast(camera.screenPointToRay({640, 360}, {1280, 720}), 100.0f, hit));
    EXPECT_EQ(hit.object.get(), &target);
    // The screen's corner looks far enough aside to miss a target that reaches just 2 m from the
    // axis at 20 m.
    EXPECT_FALSE(w.world.raycast(camera.screenPointToRay({1280, 720}, {1280, 720}), 100.0f, hit));
}

TEST(PhysicsWorld, HeightfieldRaysHitTheGridSamples) {
    World w;
    auto grid = std::make_shared<TerrainHeights>();
    grid->columns = 3;
    grid->rows = 3;
    grid->cellMeters = 2.0f;
    grid->centre = glm::vec3(10, 1, 0);
    // Nine samples with just the middle one raised, so the result is the same whether rows run
    // along x or z. With 2 m cells around x 10 the grid spans x 8 to 12.
    grid->heights = {0, 0, 0, 0, 3, 0, 0, 0, 0};
    SceneObject& terrain = w.engine().createObject("terrain");
    terrain.addComponent<HeightfieldCollider>().heights = grid;
    RaycastHit hit;
    ASSERT_TRUE(w.world.raycast(Ray{{10, 20, 0}, {0, -1, 0}}, 50.0f, hit));
    EXPECT_NEAR(hit.pointMeters.y, 4.0f, 1e-4f);  // centre.y + the middle sample
    // Halfway along a grid edge the surface is halfway between its samples.
    ASSERT_TRUE(w.world.raycast(Ray{{11.0f, 20, 0.0f}, {0, -1, 0}}, 50.0f, hit));
    // At x 11 the ray is midway between the samples 3 and 0, so 1.5 above the centre's height of
    // 1.
    EXPECT_NEAR(hit.pointMeters.y, 2.5f, 1e-4f);
}

TEST(PhysicsWorld, MeshCollidersAreHitWhereTheirTrianglesAreAndBadOnesAreLeftOut) {
    // A square of two triangles 2 m up at x 10..14, beside a second square sharing its corners.
    const std::vector<glm::vec3> corners = {{10, 2, -2}, {14, 2, -2}, {14, 2, 2}, {10, 2, 2}, {18, 3, -2}, {18, 3, 2}};
    // Rays down through a point in each of the four triangles; -1 where none should be met.
    const std::vector<glm::vec2> points = {{13.5f, -1.5f}, {10.5f, 1.5f}, {17.5f, -1.5f}, {14.5f, 1.5f}};
    struct Case {
        const char* name;
        std::vector<std::uint32_t> indices;
        std::vector<float> heights;  // met at each point
    };
    // The second square climbs from 2 m at x 14 to 3 m at x 18, a quarter metre per metre: x 17.5
    // gives 2 + 3.5 * 0.25 = 2.875 and x 14.5 gives 2.125. Index 6 is one past the six corners,
    // and five indices do not fill two triangles. In both cases the whole mesh is dropped, its
    // sound first triangle included.
    const Case cases[] = {
        {"two squares sharing an edge", {0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2}, {2.0f, 2.0f, 2.875f, 2.125f}},
        {"one square", {0, 1, 2, 0, 2, 3}, {2.0f, 2.0f, -1.0f, -1.0f}},
        {"an index past the vertices leaves it out", {0, 1, 2, 0, 2, 6}, {-1.0f, -1.0f, -1.0f, -1.0f}},
        {"a broken triangle leaves it out", {0, 1, 2, 0, 2}, {-1.0f, -1.0f, -1.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        MeshCollider& mesh = w.engine().createObject("mesh").addComponent<MeshCollider>();
        mesh.verticesMeters = corners;
        mesh.indices = c.indices;
        w.harness.runFrames(1);
        for (std::size_t i = 0; i < points.size(); ++i) {
            RaycastHit hit;
            const bool found = w.world.raycast(Ray{{points[i].x, 20, points[i].y}, {0, -1, 0}}, 50.0f, hit);
            EXPECT_EQ(found, c.heights[i] >= 0.0f) << "point " << i;
            if (found) {
                EXPECT_NEAR(hit.pointMeters.y, c.heights[i], 0.03f) << "point " << i;
            }
        }
    }
    // A ball dropped on the square comes to rest on it.
    World w;
    MeshCollider& mesh = w.engine().createObject("mesh").addComponent<MeshCollider>();
    mesh.verticesMeters = corners;
    mesh.indices = {0, 1, 2, 0, 2, 3};
    // The point (12, 0) lies on the diagonal that the two triangles share, so the ball also tests
    // that the seam carries it.
    SceneObject& b = w.ball("ball", {12, 5, 0});
    w.harness.runFrames(200);
    // The surface at 2 m plus the ball's radius of 0.5.
    EXPECT_NEAR(b.node().position().y, 2.5f, 0.05f);
}

TEST(PhysicsWorld, ABodyFallsUnderGravityAndRestsOnTheGround) {
    World w;
    w.box("ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& b = w.ball("ball", {0, 5.5f, 0});
    w.harness.runFrames(25);  // 0.5 s of free fall
    // About 1.23 m of fall. Stepping at 0.02 s strays from the formula by roughly 9.81 * 0.5 *
    // 0.02 / 2 = 0.05 m, which the tolerance has to cover.
    EXPECT_NEAR(b.node().position().y, 5.5f - 0.5f * 9.81f * 0.25f, 0.1f);
    w.harness.runFrames(300);
    EXPECT_NEAR(b.node().position().y, 0.5f, 0.02f);
}

TEST(PhysicsWorld, LayersThatDoNotCollidePassThroughEachOther) {
    World w;
    // Switches off just the pair 0 and 5. The ball on layer 6 is the control, showing that the
    // ground still stops other layers.
    w.world.setLayersCollide(0, 5, false);
    w.box("ground", {0, -0.5f, 0}, {20, 1, 20}, 0);
    SceneObject& ghost = w.ball("passes", {0, 2, 0}, 5);
    SceneObject& solid = w.ball("stops", {3, 2, 0}, 6);
    w.harness.runFrames(150);
    // Three seconds of free fall cover about 44 m, so a ball that was not held is far below this
    // bound.
    EXPECT_LT(ghost.node().position().y, -5.0f);
    EXPECT_NEAR(solid.node().position().y, 0.5f, 0.02f);
}

TEST(PhysicsWorld, KinematicBodiesFollowTheirNodeAndPushDynamicOnes) {
    World w;
    // Kept in a pointer so that the batch can be ended by `reset` in the middle of the test, once
    // the body is kinematic and free of gravity.
    auto batch = std::make_unique<Engine::Batch>(w.engine().batch());
    SceneObject& pusher = w.box("pusher", {-3, 0, 0}, {1, 1, 1});
    PhysicsBody& kb = pusher.addComponent<PhysicsBody>();
    kb.isKinematic = true;
    kb.useGravity = false;
    batch.reset();
    SceneObject& ball = w.ball("ball", {0, 0, 0});
    ball.getComponent<PhysicsBody>()->useGravity = false;
    for (int i = 0; i < 100; ++i) {
        // Moves 0.05 m a frame, or 2.5 m/s, in steps far smaller than either shape. The last one,
        // i = 99, ends at -3 + 4.95 = 1.95.
        pusher.node().setPosition({-3.0f + 0.05f * static_cast<float>(i), 0, 0});
        w.harness.runFrames(1);
    }
    // The node must stand where the test put it: the simulation may not write a kinematic body's
    // pose back, nor may the ball push it.
    EXPECT_NEAR(pusher.node().position().x, 1.95f, 1e-5f);
    // The pusher's front face ends at 2.45, so a ball that was really pushed has its centre beyond
    // that.
    EXPECT_GT(ball.node().position().x, 2.0f);
}

// Records trigger calls with the frame they came in and the other object's tag.
class TriggerProbe : public Behaviour {
public:
    std::vector<std::string> calls;
    // Frame number of the latest `onFrame`. A trigger call arriving in frame 12 should still find
    // 11 here.
    std::int64_t lastFrameCall = 0;
    // Starts true and is cleared for good by the first trigger call that comes after the same
    // frame's `onFrame`.
    bool beforeThatFramesCalls = true;
    void onFrame() override { lastFrameCall = time().frameCount; }
    void onTriggerEnter(SceneObject& other) override { record("enter", other); }
    void onTriggerExit(SceneObject& other) override { record("exit", other); }

private:
    void record(const char* what, SceneObject& other) {
        calls.push_back(std::string(what) + " " + other.tag());
        // Triggers come with the physics step, before the frame's every-frame calls.
        if (lastFrameCall >= time().frameCount) beforeThatFramesCalls = false;
    }
};

TEST(PhysicsWorld, TriggersReportEnterAndExitOnceToBothSides) {
    World w;
    // The zone has no body of its own, yet its probe must be told as well as the ball's.
    SceneObject& zone = w.box("zone", {0, 0, 0}, {4, 1, 4}, 0, true);
    zone.setTag("Finish");
    TriggerProbe& zoneProbe = zone.addComponent<TriggerProbe>();
    SceneObject& ball = w.ball("ball", {0, 3, 0});
    ball.setTag("Player");
    TriggerProbe& ballProbe = ball.addComponent<TriggerProbe>();
    w.harness.runFrames(200);  // falls through the trigger and on
    // The whole lists are compared, so a repeated enter while the ball is still inside would fail,
    // as would a missing exit.
    EXPECT_EQ(zoneProbe.calls, (std::vector<std::string>{"enter Player", "exit Player"}));
    EXPECT_EQ(ballProbe.calls, (std::vector<std::string>{"enter Finish", "exit Finish"}));
    EXPECT_TRUE(zoneProbe.beforeThatFramesCalls);
}

// Triggers that move, come and go after the first step still report where they are now.
TEST(PhysicsWorld, TriggersMovedOrAddedLaterReportWhereTheyAre) {
    World w;
    w.box("ground", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject& ball = w.ball("ball", {10, 0.5f, 0});
    ball.setTag("Player");
    SceneObject& zone = w.box("zone", {0, 0.5f, 0}, {2, 2, 2}, 0, true);
    TriggerProbe& zoneProbe = zone.addComponent<TriggerProbe>();
    w.harness.runFrames(20);
    // The zone reaches from x -1 to 1 and the ball lies at 10, so nothing may have been reported
    // yet.
    EXPECT_TRUE(zoneProbe.calls.empty());
    // The ball rests on the ground meanwhile, so the enter has to come from the trigger's own
    // move.
    zone.node().setPosition({10, 0.5f, 0});
    w.harness.runFrames(2);
    EXPECT_EQ(zoneProbe.calls, (std::vector<std::string>{"enter Player"}));

    // Created around the ball, which never crosses its edge: overlapping from the start has to
    // count as an enter.
    SceneObject& later = w.box("later", {10, 0.5f, 0}, {3, 3, 3}, 0, true);
    TriggerProbe& laterProbe = later.addComponent<TriggerProbe>();
    w.harness.runFrames(2);
    EXPECT_EQ(laterProbe.calls, (std::vector<std::string>{"enter Player"}));
    // Moving the trigger away must give the exit, just as the ball leaving it would.
    later.node().setPosition({-10, 0.5f, 0});
    w.harness.runFrames(2);
    EXPECT_EQ(laterProbe.calls, (std::vector<std::string>{"enter Player", "exit Player"}));
}

TEST(PhysicsWorld, TwoRunsGiveBitIdenticalPositions) {
    auto run = [] {
        // Local to the lambda, so the first world is gone before the second is built, and nothing
        // may carry over between them.
        World w;
        w.box("ground", {0, -0.5f, 0}, {20, 1, 20});
        std::vector<SceneObject*> balls;
        for (int i = 0; i < 8; ++i) {
            // The balls start 1.1 m apart in height, just clear of each other at 1 m across. The
            // small sideways offsets make the pile topple, giving many contacts whose order could
            // change the result.
            balls.push_back(&w.ball("ball", {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.2f * static_cast<float>(i % 2)}));
        }
        w.harness.runFrames(300);
        std::vector<glm::vec3> at;
        // Positions are copied out because the balls belong to the world, which ends with this
        // call.
        for (SceneObject* b : balls) at.push_back(b->node().position());
        return at;
    };
    const auto first = run();
    const auto second = run();
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Exact equality on purpose: a tolerance would hide small differences that grow as a
        // simulation goes on.
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
        EXPECT_EQ(first[i].z, second[i].z);
    }
}

TEST(PhysicsWorld, AColliderLeavingTheWorldIsNoLongerHit) {
    World w;
    SceneObject& wall = w.box("wall", {0, 0, 5}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(w.world.raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 100.0f, hit));
    // No frame runs between the switch and the next ray, so the change must show in ray casts at
    // once, both on leaving and on coming back.
    wall.setActive(false);
    EXPECT_FALSE(w.world.raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 100.0f, hit));
    wall.setActive(true);
    EXPECT_TRUE(w.world.raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 100.0f, hit));
}

TEST(PhysicsWorld, ForcesAtAPointPushAndTurnTheBody) {
    struct ForceCase {
        const char* name;
        glm::vec3 offset;  // from the centre of mass, metres
        float spinY;       // sign of the turn about y
    };
    // The turn follows offset cross force: (1, 0, 0) x (0, 0, 100) = (0, -100, 0), so a push to
    // the right of the centre turns the body negatively about y.
    for (const ForceCase c : {ForceCase{"through the centre", {0, 0, 0}, 0.0f},
                              ForceCase{"right of the centre", {1, 0, 0}, -1.0f},
                              ForceCase{"left of the centre", {-1, 0, 0}, 1.0f}}) {
        SCOPED_TRACE(c.name);
        World w;
        SceneObject& b = w.ball("ball", {0, 10, 0});
        PhysicsBody& body = *b.getComponent<PhysicsBody>();
        body.useGravity = false;
        w.harness.runFrames(1);
        body.addForceAtPosition({0, 0, 100}, b.node().position() + c.offset);  // 50 m/s^2 on 2 kg, for one step
        w.harness.runFrames(1);
        // 50 m/s^2 for 0.02 s gives 1 m/s, the same in all three cases: the offset adds spin
        // without taking any of the push.
        EXPECT_NEAR(body.velocity().z, 1.0f, 1e-4f);
        if (c.spinY == 0.0f) {
            EXPECT_NEAR(body.angularVelocity().y, 0.0f, 1e-6f);
        } else {
            // Only the direction of the spin is checked, with a floor to rule out noise.
            EXPECT_GT(body.angularVelocity().y * c.spinY, 0.1f);
        }
    }
}

TEST(PhysicsWorld, MovingTheCentreOfMassLeavesTheBodyWhereItIs) {
    World w;
    w.box("ground", {0, -0.5f, 0}, {20, 1, 20});
    auto batch = std::make_unique<Engine::Batch>(w.engine().batch());
    SceneObject& crate = w.box("crate", {0, 0.5f, 0}, {1, 1, 1});
    PhysicsBody& body = crate.addComponent<PhysicsBody>();
    body.massKg = 10.0f;
    batch.reset();
    // Two seconds to settle, so that any movement measured afterwards comes from the shifted
    // centre.
    w.harness.runFrames(100);
    const glm::vec3 before = crate.node().position();
    body.setCenterOfMass({0.2f, -0.3f, 0.1f});
    w.harness.runFrames(1);
    // A mishandled offset would jump the crate by the whole shift (0.37 m).
    EXPECT_NEAR(glm::distance(crate.node().position(), before), 0.0f, 1e-2f);
    // The crate stands unrotated, so the local offset can be added to its world position as it is.
    EXPECT_NEAR(glm::distance(body.worldCenterOfMass(), before + glm::vec3(0.2f, -0.3f, 0.1f)), 0.0f, 1e-2f);
    // The new centre is still above the 1 m base, 0.2 and 0.1 off its middle, so the crate has no
    // reason to tip in the long run either.
    w.harness.runFrames(100);
    EXPECT_NEAR(glm::distance(crate.node().position(), before), 0.0f, 1e-2f);
}

// A centre of mass taken from a marker through world coordinates rounds by about a tenth of a
// millimetre a kilometre out; that must not rebuild the body every frame, a real shift must.
TEST(PhysicsBody, TakesACentreOfMassShiftOfAMillimetreOrMoreAsAChange) {
    struct Case {
        float shiftMeters;
        bool change;
    };
    for (const Case c : {Case{0.0002f, false}, Case{0.0009f, false}, Case{0.0011f, true}, Case{0.05f, true}}) {
        SCOPED_TRACE(c.shiftMeters);
        // A bare harness without physics installed: the test itself takes the pending changes that
        // a world would otherwise consume.
        Harness h;
        PhysicsBody& body = h.engine().createObject("Quad").addComponent<PhysicsBody>();
        body.setCenterOfMass({0.0f, -0.3f, 0.2f});
        (void)body.takePending();
        // Normalised, so `shiftMeters` is the length of the whole shift. Spread over three axes,
        // 1.1 mm is just 0.64 mm on each, which a check axis by axis against a millimetre would
        // miss.
        body.setCenterOfMass(glm::vec3(0.0f, -0.3f, 0.2f) + glm::normalize(glm::vec3(1.0f, 1.0f, -1.0f)) * c.shiftMeters);
        // The earlier `takePending` cleared the first setting, so the flag speaks for this shift
        // alone.
        EXPECT_EQ(body.takePending().centerOfMassChanged, c.change);
    }
}

TEST(PhysicsWorld, RaysOnABodyNameTheColliderThatWasHit) {
    World w;
    auto batch = std::make_unique<Engine::Batch>(w.engine().batch());
    SceneObject& body = w.box("body", {0, 0, 10}, {2, 2, 2});
    body.addComponent<PhysicsBody>().useGravity = false;
    SceneObject& arm = w.engine().createObject("arm", &body);
    arm.node().setLocalPosition({5, 0, 0});
    // Has no body of its own and so belongs to its parent's. Its size stays at the default, and
    // the 9.5 m below counts on that being 1 m.
    BoxCollider& armBox = arm.addComponent<BoxCollider>();
    batch.reset();
    struct BodyRayCase {
        const char* name;
        float x;
        Collider* collider;
        float distance;  // to the near face: the body's box is 2 m, the child's 1 m
    };
    for (const BodyRayCase c : {BodyRayCase{"the body's own box", 0.0f, body.getComponent<BoxCollider>(), 9.0f},
                                BodyRayCase{"the child's box", 5.0f, &armBox, 9.5f}}) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_TRUE(w.world.raycast(Ray{{c.x, 0, 0}, {0, 0, 1}}, 100.0f, hit));
        EXPECT_EQ(hit.collider.get(), c.collider);
        EXPECT_EQ(hit.body.get(), body.getComponent<PhysicsBody>());
        // The object is the one that carries the body, even when the child's box was hit; only
        // `collider` tells the two apart.
        EXPECT_EQ(hit.object.get(), &body);
        EXPECT_NEAR(hit.distanceMeters, c.distance, 1e-4f);
    }
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

// Velocities a script writes are the body's from the next step: a ball without gravity set
// moving east goes east at that speed, one set spinning turns about its up axis.
TEST(PhysicsWorld, WrittenVelocitiesMoveTheBodyFromTheNextStep) {
    for (const bool spin : {false, true}) {
        SCOPED_TRACE(spin ? "spinning" : "moving");
        World w;
        SceneObject& ball = w.ball("ball", {0, 5, 0});
        PhysicsBody& body = *ball.getComponent<PhysicsBody>();
        body.useGravity = false;
        w.harness.runFrames(1);
        if (spin) body.setAngularVelocity({0.0f, 1.0f, 0.0f});
        else body.setVelocity({3.0f, 0.0f, 0.0f});
        // Half a second at 3 m/s is 1.5 m, and at 1 rad/s about 28.6 degrees; the bounds below
        // leave a little room under both.
        w.harness.runGameSeconds(0.5);
        if (spin) {
            EXPECT_GT(ball.node().eulerAngles().y, 20.0f);  // read back in 0-360: turned either way
            // This also settles the direction, which the angle above leaves open.
            EXPECT_NEAR(body.angularVelocity().y, 1.0f, 0.05f);
        } else {
            EXPECT_GT(ball.node().position().x, 1.3f);
            EXPECT_NEAR(body.velocity().x, 3.0f, 1e-3f);
        }
    }
}

// A step that leaves a body non-finite must not spread NaN into the scene: the body goes back to
// where it last was sound, at rest, and the log gets one line for it.
TEST(PhysicsWorld, PutsABodyThatWentNonFiniteBackAtItsLastGoodPose) {
    World w;
    // Capturing has to be on before the body fails, or the line counted at the end would not be
    // there.
    w.engine().log().setCapture(true);
    SceneObject& ball = w.ball("ball", {0, 5, 0});
    PhysicsBody& body = *ball.getComponent<PhysicsBody>();
    w.harness.runFrames(10);  // falling, so the last good pose is not the first one
    const glm::vec3 before = ball.node().position();
    // The second round has no sound step since the first, so it must return to the same place. It
    // also shows that a repeated failure adds no second log line.
    for (int round = 0; round < 2; ++round) {
        body.setVelocity(glm::vec3(std::nanf(""), 0.0f, 0.0f));
        w.harness.runFrames(1);
        const glm::vec3 p = ball.node().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_NEAR(glm::distance(p, before), 0.0f, 1e-4f);
        EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
    }
    EXPECT_EQ(w.engine().log().countContaining("ball blew up"), 1);
    w.harness.runFrames(10);  // and it simulates on from there
    EXPECT_LT(ball.node().position().y, before.y);
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

// Drag slows a body down and no more: however fast it goes and however strong the drag, one step
// never throws it back the other way (explicit drag past m / dt would, and the next step harder).
TEST(PhysicsWorld, AirDragSlowsABodyDownButNeverTurnsItAround) {
    struct Case {
        const char* name;
        float dragNsPerM2, speedMps;
    };
    const Case cases[] = {{"light drag", 0.5f, 10.0f}, {"strong drag, fast", 10.0f, 30.0f}, {"strong drag, faster", 2.5f, 100.0f},
                          {"strong drag, slow", 100.0f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SceneObject& ball = w.ball("ball", {0, 5, 0});
        PhysicsBody& body = *ball.getComponent<PhysicsBody>();
        body.useGravity = false;
        body.airDragNsPerM2 = c.dragNsPerM2;
        w.harness.runFrames(1);
        body.setVelocity({c.speedMps, 0.0f, 0.0f});
        w.harness.runFrames(1);
        EXPECT_LT(body.velocity().x, c.speedMps);
        EXPECT_GE(body.velocity().x, 0.0f);
        // One explicit step of drag, speed squared times the factor over the mass. Light drag
        // gives 10 - 0.5 * 100 * 0.02 / 2 = 9.5 and the slow case 0.09, and both are checked
        // closely. The two fast cases come out at -60 and -150, where the drag has to be bounded,
        // so they are held just to the range from zero to the starting speed.
        const float expected = c.speedMps - c.dragNsPerM2 * c.speedMps * c.speedMps * 0.02f / body.massKg;
        if (expected > 0.0f) {
            EXPECT_NEAR(body.velocity().x, expected, 1e-3f * c.speedMps) << "below the bound drag is as given";
        }
    }
}

}  // namespace
}  // namespace tq
