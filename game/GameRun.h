#pragma once

#include <ostream>

#include "game/Options.h"

namespace tq {

// Plays the game (headless or in a window) as the options say; returns the exit status.
int runGame(const Options& options, std::ostream& out, std::ostream& err);
// Sets the render scale of the run: the command line's, else the player's stored choice (the
// RenderScale progress value), else automatic for a player's windowed run, else the full size.
void applyRenderScale(const Options& options, int stored);
// Whether the simulated services act for the player (shown ads close by themselves, the consent
// form is answered): in headless and benchmark runs, not where a play file or a person plays.
bool servicesActForThePlayer(const Options& options);
// `trailquads progress show | get KEY | set KEY VALUE`; returns the exit status.
int runProgressCommand(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace tq
