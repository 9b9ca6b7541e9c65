#pragma once

#include <ostream>

#include "game/Options.h"

namespace tq {

struct ParsedCommandLine {
    Options options;
    bool exitNow = false;  // --help, or a bad command line
    int exitStatus = 0;
};

// Parses the command line. A bad flag or value prints one line naming it to `err` and asks for
// exit status 2; --help prints the usage to `out`.
ParsedCommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err);

}  // namespace tq
