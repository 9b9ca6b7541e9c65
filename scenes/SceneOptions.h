#pragma once

#include <optional>

#include "scenes/DrivePlan.h"

namespace tq {

// What the command line asks of the scenes (the rest of the options are the run's own).
struct SceneOptions {
    std::optional<int> vehicle;  // the quad of the drive test ground; empty: the stored choice
    DrivePlan drivePlan;         // no steps: none
    bool reportJson = false;     // the drive test ground prints one JSON object per game second
    bool autopilot = false;      // the level autopilot drives from the start
};

}  // namespace tq
