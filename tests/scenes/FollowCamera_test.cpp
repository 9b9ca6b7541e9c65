/*
 * Drives a quad through scripted plans in the driving sandbox and checks the follow camera after
 * every frame. Each case gets its own headless engine with physics, builds the scene from the
 * parsed plan, then moves quad and camera to the case's start. The plan player steers while the
 * loop steps one frame at a time and measures where the quad appears in the picture and how far
 * off it is. The first frame outside the limits ends the whole test, later cases included.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/backends/headless/Harness.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "scenes/DriveSandbox.h"
#include "scenes/DrivePlan.h"
#include "vehicle/JsVehicleController.h"

namespace tq {
namespace {

// The follow camera of the driving scenes over drives that once lost the quad: it stays in the
// middle two thirds of the picture and neither close enough to look down on it nor far enough to
// leave it small ahead.
struct FollowCase {
    const char* name;
    int vehicle;
    glm::vec3 start;
    const char* plan;
};

const FollowCase kFollowCases[] = {
    {"top speed on the flat, then a hard stop", 4, DriveSandboxLayout::kStart, "throttle:14,brake:2.5,coast:3"},
    {"a turn at speed braked in the bend, then reversing", 0, DriveSandboxLayout::kStart,
     "throttle:6,throttle+left:3,brake+left:1.5,coast:1,reverse:3,brake:1,coast:2"},
    {"over the jump and a stop after landing", 4, DriveSandboxLayout::kJumpFoot + glm::vec3(0.0f, 0.8f, -60.0f),
     "throttle:9,brake:2,coast:2"},
    {"up the steep slope and back down it", 2, DriveSandboxLayout::kSlope25Foot + glm::vec3(0.0f, 0.8f, -15.0f),
     "throttle:8,brake:1,coast:1,reverse:4,brake:1,coast:1"},
};

// Limits for the distance between the quad's and the camera's positions. The check gives the near
// one 0.01 of slack, so 4.495 passes, while the far one is strict.
constexpr float kNearestMeters = 4.5f;
constexpr float kFarthestMeters = 11.8f;
const glm::vec2 kScreen{1280.0f, 720.0f};

TEST(FollowCamera, KeepsTheQuadInTheMiddleOfThePictureAtADistanceInItsBand) {
    for (const FollowCase& c : kFollowCases) {
        SCOPED_TRACE(c.name);
        HarnessOptions o;
        o.frameSeconds = 1.0f / 50.0f;
        Harness h(o);
        installPhysics(h.engine());
        DriveSandboxSettings settings;
        settings.vehicle = c.vehicle;
        std::string error;
        ASSERT_TRUE(parseDrivePlan(c.plan, settings.plan, error)) << error;
        // The builder captures the settings by value, so it does not depend on this local variable
        // when the engine calls it.
        h.engine().registerScene(kDriveSandboxScene, [settings](Engine& e) { buildDriveSandbox(e, settings); });
        ASSERT_TRUE(h.engine().startScene(kDriveSandboxScene));
        SceneObject& quad = h.engine().findObjectOfType<JsVehicleController>()->object();
        SceneObject* cameraObject = h.engine().findByName("FollowCamera");
        ASSERT_NE(cameraObject, nullptr);
        const Camera* camera = cameraObject->getComponent<Camera>();
        quad.node().setPosition(c.start);
        // Three up and seven back puts the camera about 7.6 m from the quad (the root of 9 + 49),
        // inside the band before the first frame.
        cameraObject->node().setPosition(c.start + glm::vec3(0.0f, 3.0f, -7.0f));

        const PhysicsBody* body = quad.getComponent<PhysicsBody>();
        const DrivePlanPlayer* plan = h.engine().findObjectOfType<DrivePlanPlayer>();
        float nearest = 1e9f, farthest = 0.0f, fastest = 0.0f, highest = 0.0f;
        int frames = 0;
        // At 50 frames a second, 3000 frames are 60 simulated seconds: a plan that does not end
        // stops here and fails the check after the loop instead of hanging.
        while (!plan->finished() && frames < 50 * 60) {
            h.runFrames(1);
            ++frames;
            const glm::vec3 at = quad.node().position();
            const glm::vec3 seen = camera->worldToScreenPoint(at, kScreen);
            const float distance = glm::distance(at, cameraObject->node().position());
            nearest = std::min(nearest, distance);
            farthest = std::max(farthest, distance);
            fastest = std::max(fastest, glm::length(body->velocity()));
            highest = std::max(highest, at.y);
            // Depth is checked first, because a point behind the camera can still project to
            // coordinates inside the picture.
            ASSERT_GT(seen.z, 0.0f) << "the quad is behind the camera at frame " << frames;
            // On 1280 by 720 this allows x from about 213 to 1067 and y from 120 to 600.
            ASSERT_TRUE(seen.x >= kScreen.x / 6 && seen.x <= kScreen.x * 5 / 6 && seen.y >= kScreen.y / 6 &&
                        seen.y <= kScreen.y * 5 / 6)
                << "the quad is at " << seen.x << ", " << seen.y << " at frame " << frames;
            ASSERT_TRUE(distance >= kNearestMeters - 0.01f && distance <= kFarthestMeters)
                << "the camera is " << distance << " m from the quad at frame " << frames;
        }
        EXPECT_TRUE(plan->finished());
        std::printf("%s: camera %.1f to %.1f m from the quad, top speed %.1f m/s, highest %.1f m\n", c.name, nearest,
                    farthest, fastest, highest);
    }
}

}  // namespace
}  // namespace tq
