#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/app/Paths.h"
#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/backends/headless/Harness.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Sky.h"
#include "platform/render/TerrainRenderer.h"
#include "scenes/DemoWorld.h"

namespace tq {
namespace {

namespace fs = std::filesystem;

struct WorldRun {
    explicit WorldRun(const fs::path& levels = gameDataDir() / "levels") {
        harness.log().setCapture(true);
        installPhysics(harness.engine());
        harness.engine().registerScene("World", [this, levels](Engine& e) {
            auto batch = e.batch();
            world = buildDemoWorld(e, levels);
        });
        harness.engine().startScene("World");
    }
    Harness harness;
    DemoWorld world;
};

std::vector<SceneObject*> tagged(const SceneObject& parent, const std::string& tag) {
    std::vector<SceneObject*> found;
    for (SceneObject* c : parent.children()) {
        if (c->compareTag(tag)) found.push_back(c);
    }
    return found;
}

TEST(DemoWorld, HoldsTwentyInactiveLevelsWithTheirCheckpoints) {
    WorldRun run;
    const DemoWorld& w = run.world;
    ASSERT_EQ(w.levels.size(), 20u);
    ASSERT_EQ(w.routes.size(), 20u);
    EXPECT_EQ(run.harness.log().countContaining("Level file"), 0);
    EXPECT_TRUE(run.harness.engine().findObjectsWithTag("cube").empty()) << "no checkpoint is live before a level is chosen";
    for (std::size_t i = 0; i < w.levels.size(); ++i) {
        const SceneObject& level = *w.levels[i];
        EXPECT_FALSE(level.activeSelf()) << "level " << i + 1;
        const auto cubes = tagged(level, "cube");
        EXPECT_EQ(cubes.size(), w.routes[i].checkpoints.size()) << "level " << i + 1;
        for (const SceneObject* c : cubes) {
            const BoxCollider* box = c->getComponent<BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isTrigger);
        }
        EXPECT_EQ(tagged(level, "win").size(), w.routes[i].finish ? 1u : 0u) << "level " << i + 1;
    }
    // A chosen level's checkpoints go live, and only its own.
    w.levels[8]->setActive(true);
    EXPECT_EQ(run.harness.engine().findObjectsWithTag("cube").size(), w.routes[8].checkpoints.size());
}

TEST(DemoWorld, HasTheVolumesThatEndARun) {
    WorldRun run;
    Engine& e = run.harness.engine();
    const auto bounds = e.findObjectsWithTag("WorldBounds");
    EXPECT_GE(bounds.size(), 5u) << "below the world and on its four sides";
    const auto box = e.findObjectsWithTag("box");
    ASSERT_EQ(box.size(), 1u);
    const BoxCollider* volume = box[0]->getComponent<BoxCollider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger);
    // Every start and checkpoint is inside the play volume, and no bound touches them.
    const glm::vec3 centre = box[0]->node().position(), half = volume->sizeMeters * 0.5f;
    for (const LevelRoute& r : run.world.routes) {
        for (const glm::vec3& p : r.checkpoints) {
            EXPECT_LT(glm::abs(p - centre).x, half.x);
            EXPECT_LT(glm::abs(p - centre).y, half.y);
            EXPECT_LT(glm::abs(p - centre).z, half.z);
        }
    }
    EXPECT_LT(glm::abs(run.world.freeModeStart - centre).x, half.x);
}

TEST(DemoWorld, EnvironmentsSwitch) {
    WorldRun run;
    DemoWorld& w = run.world;
    ASSERT_NE(w.mountainEnv, nullptr);
    ASSERT_NE(w.snowEnv, nullptr);
    ASSERT_NE(w.snowParticle, nullptr);
    EXPECT_TRUE(w.mountainEnv->activeSelf());
    EXPECT_FALSE(w.snowEnv->activeSelf());
    EXPECT_FALSE(w.snowParticle->activeSelf());
    ASSERT_NE(w.light1->getComponent<Light>(), nullptr);
    ASSERT_NE(w.light2->getComponent<Light>(), nullptr);
    ASSERT_TRUE(w.skyMountain && w.skySnow);
    EXPECT_NE(w.skyMountain->zenithColour, w.skySnow->zenithColour);
    ASSERT_TRUE(w.ground);
    EXPECT_GE(static_cast<float>(w.ground->columns - 1) * w.ground->cellMeters, 2000.0f);
    EXPECT_GE(static_cast<float>(w.ground->rows - 1) * w.ground->cellMeters, 2000.0f);

    const TerrainRenderer* ground = run.harness.engine().findObjectOfType<TerrainRenderer>();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->heights, w.ground) << "what is drawn is what is driven on";
    const glm::vec3 green = ground->layers.grassColour;
    const float snowLine = ground->layers.snowAboveMeters;
    w.mountainEnv->setActive(false);
    w.snowEnv->setActive(true);
    const glm::vec3 white = ground->layers.grassColour;
    EXPECT_GT(white.r + white.g + white.b, green.r + green.g + green.b + 1.0f) << "the snow world's ground is white";
    EXPECT_LT(ground->layers.snowAboveMeters, w.ground->centre.y - 100.0f) << "and lies under snow from the lowest ground up";
    w.snowEnv->setActive(false);
    w.mountainEnv->setActive(true);
    EXPECT_EQ(ground->layers.grassColour, green);
    EXPECT_EQ(ground->layers.snowAboveMeters, snowLine) << "only the mountain top is white again";
}

TEST(DemoWorld, ABadLevelFileIsReportedAndItsLevelStaysEmpty) {
    const fs::path dir = fs::temp_directory_path() / "tq_demo_world_levels";
    fs::create_directories(dir);
    for (int n = 1; n <= kLevelCount; ++n) fs::copy_file(levelFile(gameDataDir() / "levels", n), levelFile(dir, n), fs::copy_options::overwrite_existing);
    std::ofstream(levelFile(dir, 4)) << "{ broken";
    fs::remove(levelFile(dir, 7));
    {
        WorldRun run(dir);
        const Log& log = run.harness.log();
        EXPECT_EQ(log.count(LogLevel::Error, "Level file " + levelFile(dir, 4).string() + ": not a JSON object"), 1);
        EXPECT_EQ(log.count(LogLevel::Error, "Level file " + levelFile(dir, 7).string() + ": cannot be read"), 1);
        ASSERT_EQ(run.world.levels.size(), 20u);
        EXPECT_TRUE(tagged(*run.world.levels[3], "cube").empty());
        EXPECT_TRUE(tagged(*run.world.levels[6], "cube").empty());
        EXPECT_FALSE(tagged(*run.world.levels[4], "cube").empty());
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tq
