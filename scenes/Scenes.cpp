#include "scenes/Scenes.h"

#include "scenes/StartupScene.h"

#include <iostream>

#include "scenes/DriveSandbox.h"
#include "scenes/WorldPreview.h"

namespace tq {

void registerScenes(Engine& engine, const Options& options) {
    engine.registerScene(kStartupScene, [options](Engine& e) { buildStartupScene(e, options); });
    engine.registerScene(kDriveSandboxScene, [options](Engine& e) {
        DriveSandboxSettings settings;
        settings.vehicle = options.vehicle;
        std::string error;
        if (!options.drivePlan.empty() && !parseDrivePlan(options.drivePlan, settings.plan, error)) {
            e.log().error("Drive plan: " + error);
        }
        if (options.report == "json") settings.report = &std::cout;
        buildDriveSandbox(e, settings);
    });
    engine.registerScene(kWorldPreviewScene, [options](Engine& e) {
        WorldPreviewSettings settings;
        settings.vehicle = options.vehicle;
        std::string error;
        if (!options.drivePlan.empty() && !parseDrivePlan(options.drivePlan, settings.plan, error)) e.log().error("Drive plan: " + error);
        buildWorldPreview(e, settings);
    });
}

}  // namespace tq
