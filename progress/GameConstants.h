#pragma once
// How many levels the game has and the scenes it loads by name: the one place of each, for the
// scripts, the scenes, the command line and the tools.

namespace tq {

// The numbered levels are 1 to kLevelCount; level 0 stands for the free mode.
inline constexpr int kLevelCount = 20;
// Winning or skipping levels 1 to this one moves on to the next; the last level has none.
inline constexpr int kLastLevelThatAdvances = kLevelCount - 1;

// The scene the game starts in: it carries the loading screen and the persistent controllers.
inline constexpr const char* kStartupScene = "Startup";
// The main menu: modes, levels, quads, settings.
inline constexpr const char* kMainMenuScene = "MainMenu";
// The gameplay scene: one level, or the free mode.
inline constexpr const char* kDemoScene = "demo";
// The result screen after a run.
inline constexpr const char* kEndingScene = "Ending";

}  // namespace tq
