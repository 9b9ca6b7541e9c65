#pragma once

#include <filesystem>

namespace tq {

// $XDG_DATA_HOME/trailquads, or ~/.local/share/trailquads when it is not set; ~ is $HOME, or the
// home the password database gives the user when HOME is unset or relative. Empty when there is
// no home at all: the game then keeps nothing.
std::filesystem::path defaultDataDir();
// $XDG_CONFIG_HOME/trailquads, or ~/.config/trailquads when it is not set; empty as above.
std::filesystem::path defaultConfigDir();
// The folder of the game's own data files (vehicles, services, levels): $TRAILQUADS_DATA when
// set, else the installed data beside the executable when it is there, else the data/ folder of
// the source tree the game was built from (a build made for installing has no such fallback and
// names the installed folder).
std::filesystem::path gameDataDir();
// Where an installed executable keeps its data: PREFIX/bin/trailquads reads PREFIX/share/trailquads,
// PREFIX/games/trailquads (Debian's place for games) reads PREFIX/share/games/trailquads.
std::filesystem::path installedDataDir(const std::filesystem::path& executable);

}  // namespace tq
