#pragma once

#include "game/Options.h"
#include "platform/core/Engine.h"

namespace tq {

// The scene the game starts in: it carries the loading screen and the persistent controllers.
inline constexpr const char* kStartupScene = "Startup";

// Registers every scene of the game with the engine, built from the options of the run.
void registerScenes(Engine& engine, const Options& options);

// Switches the level autopilot of the active scene; false when the scene has none.
bool setAutopilot(Engine& engine, bool engaged);

}  // namespace tq
