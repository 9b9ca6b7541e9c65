#pragma once

#include <optional>

#include "scenes/DriveSandbox.h"

namespace tq {

class Engine;

inline constexpr const char* kWorldPreviewScene = "WorldPreview";

struct WorldPreviewSettings {
    std::optional<int> vehicle;  // empty: the stored "player" choice
    DrivePlan plan;
};

// The gameplay world with one quad on a level's start, the follow camera and the driver input,
// for looking at and timing the world. The stored "LevelNumber" picks the level (0: the free
// mode's hub with three levels) and "Modes" the environment as the level set-up would; an
// optional drive plan drives the quad. The physics world must be installed.
void buildWorldPreview(Engine& engine, const WorldPreviewSettings& settings);

// Whether numbered level n is one of the snow world's when the mode leaves the choice to the level.
bool isSnowLevel(int number);

}  // namespace tq
