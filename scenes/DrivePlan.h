#pragma once

#include <string>
#include <vector>

#include "platform/input/Key.h"

namespace tq {

// Driver input over time: each step holds a set of controls for some seconds of game time.
// Written as "throttle:8,coast:2,brake:4,left:2,throttle+right:3"; the controls are throttle,
// reverse, brake, left, right and coast (nothing held), and the lamp keys lights, signal, extra
// and siren, held like the others: each press switches its lamps once.
struct DrivePlan {
    struct Step {
        std::vector<Key> keys;
        double seconds = 0.0;
    };
    std::vector<Step> steps;
};
// False with a message saying what is wrong when `text` is not a plan.
bool parseDrivePlan(const std::string& text, DrivePlan& plan, std::string& error);

}  // namespace tq
