#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "level/MiniMap.h"
#include "platform/core/Node.h"
#include "tests/level/LevelFixture.h"

namespace tq {
namespace {

using testing::LevelRun;

// The map centres on the vehicle: a checkpoint in reach sits at its scaled offset, one beyond on
// the rim in its direction, the heading tick points where the vehicle faces, and the world's
// picture slides so the vehicle's spot is in the middle.
TEST(MiniMap, CentresTheDotsAndThePictureOnTheVehicle) {
    struct Case {
        const char* name;
        glm::vec3 vehicle;
        glm::vec3 near;        // a checkpoint 100 m east of the vehicle
        glm::vec2 pictureMiddle;  // where the vehicle is in the picture
        float yawDegrees;
        glm::vec2 tick;  // the heading tick's place
    };
    const Case cases[] = {
        {"at the origin facing north", {0, 5, 0}, {100, 5, 0}, {0.5f, 0.5f}, 0.0f, {0.0f, 10.0f}},
        {"in the south-east facing east", {500, 5, -250}, {600, 5, -250}, {0.75f, 0.375f}, 90.0f, {10.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRun r;
        MiniMap* map = nullptr;
        Widget* nearDot = nullptr;
        Widget* farDot = nullptr;
        Image* picture = nullptr;
        Widget* tick = nullptr;
        {
            auto batch = r.h.engine().batch();
            SceneObject& vehicle = r.object("Quad");
            vehicle.node().setPosition(c.vehicle);
            vehicle.node().setEulerAngles({0.0f, c.yawDegrees, 0.0f});
            SceneObject& near = r.object("Near");
            near.setTag("cube");
            near.node().setPosition(c.near);
            SceneObject& far = r.object("Far");
            far.setTag("cube");
            far.node().setPosition(c.vehicle + glm::vec3(0, 0, 900));  // far to the north
            map = &r.add<MiniMap>("Map");
            Panel& panel = r.add<Panel>("MapPanel");
            panel.sizeDelta = {200.0f, 200.0f};
            map->map = panel;
            map->vehicles.emplace_back(vehicle);
            nearDot = &r.add<Panel>("Dot0");
            farDot = &r.add<Panel>("Dot1");
            map->dots = {Handle<Widget>(nearDot), Handle<Widget>(farDot)};
            picture = &r.add<Image>("Picture");
            map->picture = *picture;
            tick = &r.add<Panel>("Heading");
            map->heading = *tick;
        }
        r.h.runFrames(1);
        // 94 pixels from the middle to the rim stand for 250 m.
        const float pixelsPerMeter = 94.0f / 250.0f;
        EXPECT_NEAR(glm::distance(nearDot->anchoredPosition, glm::vec2(100.0f * pixelsPerMeter, 0.0f)), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(farDot->anchoredPosition, glm::vec2(0.0f, 94.0f)), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(tick->anchoredPosition, c.tick), 0.0f, 1e-3f);
        // The panel's 100 pixels each way are 266 m: a part 532 m wide of the 2 km picture.
        const float part = 200.0f / pixelsPerMeter / 2000.0f;
        const glm::vec4& rect = picture->uvRect;
        EXPECT_NEAR(rect.z, part, 1e-4f);
        EXPECT_NEAR(rect.w, part, 1e-4f);
        EXPECT_NEAR(rect.x + rect.z * 0.5f, c.pictureMiddle.x, 1e-4f);
        EXPECT_NEAR(rect.y + rect.w * 0.5f, c.pictureMiddle.y, 1e-4f);
    }
}

// The ghost's hollow dot sits at the ghost's offset (on the rim beyond reach) and shows only
// while the ghost drives.
TEST(MiniMap, TheGhostsDotFollowsTheGhostWhileItIsShown) {
    LevelRun r;
    SceneObject* ghost = nullptr;
    Widget* dot = nullptr;
    {
        auto batch = r.h.engine().batch();
        SceneObject& vehicle = r.object("Quad");
        vehicle.node().setPosition({100, 5, 100});
        ghost = &r.object("GhostQuad");
        ghost->node().setPosition({100, 5, 50});  // 50 m south
        MiniMap& map = r.add<MiniMap>("Map");
        Panel& panel = r.add<Panel>("MapPanel");
        panel.sizeDelta = {200.0f, 200.0f};
        map.map = panel;
        map.vehicles.emplace_back(vehicle);
        map.ghost = ghost;
        dot = &r.add<Image>("GhostDot");
        dot->object().setActive(false);
        map.ghostDot = *dot;
    }
    const float pixelsPerMeter = 94.0f / 250.0f;
    struct Step {
        const char* name;
        glm::vec3 ghostAt;
        bool ghostShown;
        glm::vec2 dotAt;
    };
    const Step steps[] = {
        {"behind the quad", {100, 5, 50}, true, {0.0f, -50.0f * pixelsPerMeter}},
        {"far to the east: on the rim", {900, 5, 100}, true, {94.0f, 0.0f}},
        {"gone", {100, 5, 50}, false, {94.0f, 0.0f}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ghost->node().setPosition(s.ghostAt);
        ghost->setActive(s.ghostShown);
        r.h.runFrames(1);
        EXPECT_EQ(dot->object().activeSelf(), s.ghostShown);
        EXPECT_NEAR(glm::distance(dot->anchoredPosition, s.dotAt), 0.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace tq
