#include "scenes/Scenes.h"

#include "scenes/StartupScene.h"

#include "scenes/DriveSandbox.h"
#include "scenes/MainMenuScene.h"
#include "scenes/WorldPreview.h"

namespace tq {

void registerScenes(Engine& engine, const SceneOptions& options, std::ostream& out) {
    engine.registerScene(kStartupScene, [](Engine& e) { buildStartupScene(e); });
    engine.registerScene(kMainMenuScene, [](Engine& e) { buildMainMenuScene(e); });
    engine.registerScene(kDriveSandboxScene, [options, &out](Engine& e) {
        DriveSandboxSettings settings;
        settings.vehicle = options.vehicle;
        settings.light = options.driveLight;
        settings.plan = options.drivePlan;
        if (options.reportJson) settings.report = &out;
        buildDriveSandbox(e, settings);
    });
    engine.registerScene(kWorldPreviewScene, [options](Engine& e) {
        WorldPreviewSettings settings;
        settings.vehicle = options.vehicle;
        settings.plan = options.drivePlan;
        buildWorldPreview(e, settings);
    });
}

bool setAutopilot(Engine& /*engine*/, bool /*engaged*/) { return false; }

}  // namespace tq
