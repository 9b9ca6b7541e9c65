#include "scenes/Scenes.h"

#include "scenes/StartupScene.h"

#include <iostream>

#include "scenes/DriveSandbox.h"

namespace tq {

void registerScenes(Engine& engine, const Options& options) {
    engine.registerScene(kStartupScene, [options](Engine& e) { buildStartupScene(e, options); });
    engine.registerScene(kDriveSandboxScene, [options](Engine& e) {
        DriveSandboxSettings settings;
        settings.vehicle = options.vehicle;
        if (options.sandbox == "drive-dusk") settings.light = DriveLight::Dusk;
        if (options.sandbox == "drive-snow") settings.light = DriveLight::Snow;
        std::string error;
        if (!options.drivePlan.empty() && !parseDrivePlan(options.drivePlan, settings.plan, error)) {
            e.log().error("Drive plan: " + error);
        }
        if (options.report == "json") settings.report = &std::cout;
        buildDriveSandbox(e, settings);
    });
}

}  // namespace tq
