#include "scenes/Scenes.h"

#include "scenes/StartupScene.h"

#include "level/LevelAutopilot.h"
#include "platform/app/Paths.h"
#include "scenes/DemoScene.h"
#include "scenes/DriveSandbox.h"
#include "scenes/EndingScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/WorldPreview.h"

namespace tq {

namespace {

// A scene of the game after the start-up scene: a run may begin in it, and its scripts still
// find the persistent controllers the start-up scene would have made.
void registerGameScene(Engine& engine, const char* name, Engine::SceneBuilder build) {
    engine.registerScene(name, [build = std::move(build)](Engine& e) {
        buildPersistentControllers(e);
        build(e);
    });
}

}  // namespace

void registerScenes(Engine& engine, const SceneOptions& options, std::ostream& out) {
    engine.registerScene(kStartupScene, [](Engine& e) { buildStartupScene(e); });
    registerGameScene(engine, kMainMenuScene, [](Engine& e) { buildMainMenuScene(e); });
    // The test grounds' scripts use none of the persistent controllers: they stay bare.
    engine.registerScene(kDriveSandboxScene, [options, &out](Engine& e) {
        DriveSandboxSettings settings;
        settings.vehicle = options.vehicle;
        settings.light = options.driveLight;
        settings.plan = options.drivePlan;
        if (options.reportJson) settings.report = &out;
        buildDriveSandbox(e, settings);
    });
    registerGameScene(engine, kDemoScene, [autopilot = options.autopilot](Engine& e) {
        DemoSceneSettings settings;
        settings.levelsDir = gameDataDir() / "levels";
        settings.autopilot = autopilot;
        buildDemoScene(e, settings);
    });
    registerGameScene(engine, kEndingScene, [](Engine& e) { buildEndingScene(e); });
    engine.registerScene(kWorldPreviewScene, [options](Engine& e) {
        WorldPreviewSettings settings;
        settings.vehicle = options.vehicle;
        settings.plan = options.drivePlan;
        buildWorldPreview(e, settings);
    });
}

bool setAutopilot(Engine& engine, bool engaged) {
    for (const auto& object : engine.objects()) {
        if (object->destroyRequested() || !object->activeInHierarchy()) continue;
        if (auto* autopilot = object->getComponent<LevelAutopilot>()) {
            autopilot->setEnabled(engaged);
            return true;
        }
    }
    return false;
}

}  // namespace tq
