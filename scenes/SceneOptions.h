#pragma once

#include <optional>

#include "scenes/DrivePlan.h"

namespace tq {

// The light of the drive test ground: a clear day, dusk (the sun just above the hills), or the
// snow world's light over white ground.
enum class DriveLight { Day, Dusk, Snow };

// What the command line asks of the scenes (the rest of the options are the run's own).
struct SceneOptions {
    std::optional<int> vehicle;  // the quad of the drive test ground; empty: the stored choice
    DrivePlan drivePlan;         // no steps: none
    bool reportJson = false;     // the drive test ground prints one JSON object per game second
    bool autopilot = false;      // the level autopilot drives from the start
    DriveLight driveLight = DriveLight::Day;
};

}  // namespace tq
