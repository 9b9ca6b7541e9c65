#pragma once

#include <filesystem>

namespace tq {

// $XDG_DATA_HOME/trailquads, or ~/.local/share/trailquads when it is not set.
std::filesystem::path defaultDataDir();
// $XDG_CONFIG_HOME/trailquads, or ~/.config/trailquads when it is not set.
std::filesystem::path defaultConfigDir();

}  // namespace tq
