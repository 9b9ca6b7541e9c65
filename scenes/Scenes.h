#pragma once

#include <iosfwd>

#include "platform/core/Engine.h"
#include "scenes/SceneOptions.h"

namespace tq {

// The scene the game starts in: it carries the loading screen and the persistent controllers.
inline constexpr const char* kStartupScene = "Startup";

// Registers every scene of the game with the engine, built from the options of the run; what a
// scene reports (the drive report) goes to `out`, which must outlive the engine.
void registerScenes(Engine& engine, const SceneOptions& options, std::ostream& out);

// Switches the level autopilot of the active scene; false when the scene has none.
bool setAutopilot(Engine& engine, bool engaged);

}  // namespace tq
