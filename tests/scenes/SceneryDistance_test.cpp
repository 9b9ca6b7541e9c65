#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/backends/headless/Harness.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Sky.h"
#include "scenes/WorldLook.h"
#include "tests/support/Recorder.h"

namespace tq {
namespace {

// A row of patches every 25 m along x, each with a near and a far piece, and a camera driven
// along and across them: after every frame each piece shows exactly as its patch's distance says,
// however small or large the camera's moves and when the fog closes in.
TEST(SceneryDistance, EveryPieceShowsAsItsDistanceSaysAfterEveryMove) {
    std::vector<std::string> events;  // outlives the run: the teardown records too
    Harness h;
    Engine& e = h.engine();
    SceneObject& cameraObject = e.createObject("Camera");
    cameraObject.addComponent<Camera>();
    Fog& fog = e.createObject("Fog").addComponent<Fog>();
    fog.endMeters = 300.0f;
    auto& distance = e.createObject("Scenery").addComponent<SceneryDistance>();
    distance.fog = &fog;
    for (int i = 0; i < 40; ++i) {
        SceneryDistance::Patch patch;
        patch.centre = glm::vec3(25.0f * static_cast<float>(i), 3.0f, 7.0f);
        SceneObject& near = e.createObject("near " + std::to_string(i));
        near.addComponent<testing::Recorder>(events, std::to_string(i));
        patch.near.emplace_back(&near);
        patch.far.emplace_back(&e.createObject("far " + std::to_string(i)));
        distance.patches.push_back(patch);
    }

    auto check = [&](const std::string& when) {
        SCOPED_TRACE(when);
        const glm::vec3 eye = cameraObject.node().position();
        const float farLimit = std::min(fog.endMeters, distance.farMeters);
        for (const SceneryDistance::Patch& p : distance.patches) {
            const float d = glm::distance(glm::vec2(eye.x, eye.z), glm::vec2(p.centre.x, p.centre.z));
            const bool near = d < distance.nearMeters;
            ASSERT_EQ(p.near.front()->activeSelf(), near) << p.near.front()->name() << " at " << d << " m";
            ASSERT_EQ(p.far.front()->activeSelf(), !near && d < farLimit) << p.far.front()->name() << " at " << d << " m";
        }
    };

    // Creeping along in steps far shorter than the patches' spacing, then sideways.
    for (int f = 0; f < 600; ++f) {
        cameraObject.node().setPosition(glm::vec3(0.37f * static_cast<float>(f), 2.0f, 7.0f));
        h.runFrames(1);
        check("creeping, frame " + std::to_string(f));
    }
    for (int f = 0; f < 100; ++f) {
        cameraObject.node().translate(glm::vec3(0.0f, 0.0f, 0.9f), Space::World);
        h.runFrames(1);
        check("sideways, frame " + std::to_string(f));
    }
    // Jumps bring several patches near at once: they are switched on in the patches' order, as
    // the physics world takes in their colliders in the order they come.
    for (const float x : {450.0f, 3.0f, 903.0f}) {
        events.clear();
        cameraObject.node().setPosition(glm::vec3(x, 2.0f, 7.0f));
        h.runFrames(1);
        check("after a jump to " + std::to_string(x));
        std::vector<int> enabled;
        for (const std::string& event : events) {
            if (event.ends_with(":enable")) enabled.push_back(std::stoi(event));
        }
        EXPECT_GE(enabled.size(), 3u);
        EXPECT_TRUE(std::is_sorted(enabled.begin(), enabled.end())) << "after a jump to " << x;
    }
    fog.endMeters = 120.0f;
    h.runFrames(1);
    check("with the fog closer, the camera standing");
    distance.nearMeters = 30.0f;
    h.runFrames(1);
    check("with a shorter near distance");
}

}  // namespace
}  // namespace tq
