#pragma once

namespace tq {

class Engine;

inline constexpr const char* kMainMenuScene = "MainMenu";

// A plain main menu with one button that starts the stored level, until the real menu exists.
void buildMainMenuPlaceholder(Engine& engine);

}  // namespace tq
