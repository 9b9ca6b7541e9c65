#pragma once

#include <filesystem>

#include "progress/GameConstants.h"  // kDemoScene

namespace tq {

class Engine;

struct DemoSceneSettings {
    // The level files (levelNN.json).
    std::filesystem::path levelsDir;
    // The level autopilot drives from the start.
    bool autopilot = false;
};

// The gameplay scene: the world with its twenty levels, the five quads (the stored choice
// placed at the stored level's start), the cameras, the driver input with its buttons, the HUD
// (countdown, checkpoints, title, arrow, speed, small map, panels), the pause menu and the level
// autopilot (switched off unless asked for). The physics world must be installed.
void buildDemoScene(Engine& engine, const DemoSceneSettings& settings);

}  // namespace tq
