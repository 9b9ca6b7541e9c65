#pragma once
// The level files data/levels/levelNN.json: a start pose, 5 to 20 checkpoints and an optional
// finish, read and checked in one place for the gameplay scene, the main menu and the tools.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "progress/GameConstants.h"  // kLevelCount

namespace tq {

// One level's route as its file data/levels/levelNN.json gives it (NN = 01..20).
struct LevelRoute {
    int number = 0;                       // 1..20
    glm::vec3 startPosition{0.0f};        // where the quad is put (world metres, on the ground + ~0.8 m)
    float startYawDegrees = 0.0f;         // heading at the start (0 faces +z)
    std::vector<glm::vec3> checkpoints;   // in the intended driving order (the game counts all)
    std::optional<glm::vec3> finish;      // centre of an optional "win" volume
};

// Reads one level file through the safe reader (a regular file of at most 1 MiB); false with a
// message naming the file and the problem.
bool readLevelRoute(const std::filesystem::path& file, LevelRoute& route, std::string& error);

// Reads level n's file under `levelsDir` and checks that it is level n's; false with a message.
bool readLevel(const std::filesystem::path& levelsDir, int number, LevelRoute& route, std::string& error);

// data/levels/levelNN.json for level n (1..20) under `levelsDir`.
std::filesystem::path levelFile(const std::filesystem::path& levelsDir, int number);

}  // namespace tq
