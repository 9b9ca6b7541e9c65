#pragma once

#include "platform/core/Engine.h"
#include "progress/GameConstants.h"  // kMainMenuScene

namespace tq {

// The main menu: the first panel, the mode and level choice, the settings, the links, the
// privacy notice, the quit confirmation, the empty vehicle shop panel and the quad on its stand.
void buildMainMenuScene(Engine& engine);

}  // namespace tq
