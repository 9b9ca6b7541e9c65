#pragma once

#include <ostream>

#include "game/Options.h"

namespace tq {

// Plays the game (headless or in a window) as the options say; returns the exit status.
int runGame(const Options& options, std::ostream& out, std::ostream& err);
// `trailquads progress show | get KEY | set KEY VALUE`; returns the exit status.
int runProgressCommand(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace tq
