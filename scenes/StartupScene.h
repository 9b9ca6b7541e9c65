#pragma once

#include "game/Options.h"
#include "platform/core/Engine.h"

namespace tq {

void buildStartupScene(Engine& engine, const Options& options);

}  // namespace tq
