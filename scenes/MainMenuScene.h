#pragma once

#include "platform/core/Engine.h"

namespace tq {

inline constexpr const char* kMainMenuScene = "MainMenu";

// The main menu: the first panel, the mode and level choice, the settings, the links, the
// privacy notice, the quit confirmation, the empty vehicle shop panel and the quad on its stand.
void buildMainMenuScene(Engine& engine);

}  // namespace tq
