#pragma once
// Starting the game itself from a bench, as a player would, to measure a whole run.

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

// Starts the game executable with `args`, its output thrown away, and returns its process id
// (0 when it could not start). TQ_GAME names another build of the game to measure, for figures
// before and after a change.
inline pid_t startGame(const std::vector<std::string>& args) {
    const char* other = std::getenv("TQ_GAME");
    std::vector<std::string> all = {other != nullptr && *other != '\0' ? other : TQ_GAME_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}
