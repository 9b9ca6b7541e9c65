#pragma once

#include <iosfwd>

#include "platform/core/Engine.h"
#include "progress/GameConstants.h"  // kStartupScene
#include "scenes/SceneOptions.h"

namespace tq {

// Registers every scene of the game with the engine, built from the options of the run; what a
// scene reports (the drive report) goes to `out`, which must outlive the engine.
void registerScenes(Engine& engine, const SceneOptions& options, std::ostream& out);

// Switches the level autopilot of the active scene; false when the scene has none.
bool setAutopilot(Engine& engine, bool engaged);

}  // namespace tq
