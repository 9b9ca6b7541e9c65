#include "scenes/Scenes.h"

#include "scenes/StartupScene.h"

#include <iostream>

#include "level/LevelAutopilot.h"
#include "platform/app/Paths.h"
#include "scenes/DemoScene.h"
#include "scenes/DriveSandbox.h"
#include "scenes/EndingScene.h"
#include "scenes/MainMenuPlaceholder.h"
#include "scenes/WorldPreview.h"

namespace tq {

namespace {

// Every scene but the start-up scene: a run may begin in it, and its scripts still find the
// persistent controllers the start-up scene would have made.
void registerGameScene(Engine& engine, const char* name, Engine::SceneBuilder build) {
    engine.registerScene(name, [build = std::move(build)](Engine& e) {
        buildPersistentControllers(e);
        build(e);
    });
}

}  // namespace

void registerScenes(Engine& engine, const Options& options) {
    engine.registerScene(kStartupScene, [options](Engine& e) { buildStartupScene(e, options); });
    registerGameScene(engine, kDriveSandboxScene, [options](Engine& e) {
        DriveSandboxSettings settings;
        settings.vehicle = options.vehicle;
        std::string error;
        if (!options.drivePlan.empty() && !parseDrivePlan(options.drivePlan, settings.plan, error)) {
            e.log().error("Drive plan: " + error);
        }
        if (options.report == "json") settings.report = &std::cout;
        buildDriveSandbox(e, settings);
    });
    registerGameScene(engine, kMainMenuScene, [](Engine& e) { buildMainMenuPlaceholder(e); });
    registerGameScene(engine, kDemoScene, [autopilot = options.autopilot](Engine& e) {
        DemoSceneSettings settings;
        settings.levelsDir = gameDataDir() / "levels";
        settings.autopilot = autopilot;
        buildDemoScene(e, settings);
    });
    registerGameScene(engine, kEndingScene, [](Engine& e) { buildEndingScene(e); });
    registerGameScene(engine, kWorldPreviewScene, [options](Engine& e) {
        WorldPreviewSettings settings;
        settings.vehicle = options.vehicle;
        std::string error;
        if (!options.drivePlan.empty() && !parseDrivePlan(options.drivePlan, settings.plan, error)) e.log().error("Drive plan: " + error);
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
