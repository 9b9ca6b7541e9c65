/*
 * Parses the command line, then returns the parser's own exit status, runs a progress command, or
 * starts the game for Play.
 */
#include <iostream>

#include "game/CommandLine.h"
#include "game/GameRun.h"

int main(int argc, char** argv) {
    tq::ParsedCommandLine parsed = tq::parseCommandLine(argc, argv, std::cout, std::cerr);
    if (parsed.exitNow) return parsed.exitStatus;
    if (parsed.options.command != tq::Options::Command::Play)
        return tq::runProgressCommand(parsed.options, std::cout, std::cerr);
    return tq::runGame(parsed.options, std::cout, std::cerr);
}
