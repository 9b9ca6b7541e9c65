#pragma once

#include "game/Options.h"
#include "platform/core/Engine.h"

namespace tq {

// The scene the game starts in: it carries the loading screen and the persistent controllers.
inline constexpr const char* kStartupScene = "Startup";

// Registers every scene of the game with the engine, built from the options of the run.
void registerScenes(Engine& engine, const Options& options);

}  // namespace tq
