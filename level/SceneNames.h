#pragma once

// The scenes the level scripts load by name.
namespace tq::SceneNames {

inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kDemo = "demo";
inline constexpr const char* kEnding = "Ending";

}  // namespace tq::SceneNames
