/*
 * Turns a text such as "throttle+left:1.5,coast:2" into timed steps of held keys: here W and A for
 * 1.5 s, then no key for 2 s. Commas part the steps, a colon parts controls from seconds, and plus
 * signs join controls. The first bad item ends the parse with a message.
 */
#include "scenes/DrivePlan.h"

#include <cmath>
#include <sstream>

namespace tq {

namespace {

// Leaves `key` untouched and returns false for an unknown name; names must match exactly, without
// spaces.
bool controlKey(const std::string& name, Key& key) {
    if (name == "throttle") key = Key::W;
    else if (name == "reverse") key = Key::S;
    else if (name == "brake") key = Key::Space;
    else if (name == "left") key = Key::A;
    else if (name == "right") key = Key::D;
    else if (name == "lights") key = Key::H;
    else if (name == "signal") key = Key::T;
    else if (name == "extra") key = Key::E;
    else if (name == "siren") key = Key::P;
    else return false;
    return true;
}

}  // namespace

bool parseDrivePlan(const std::string& text, DrivePlan& plan, std::string& error) {
    // Steps read before an error stay in the plan, so callers must go by the return value.
    plan.steps.clear();
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        const auto colon = item.find(':');
        if (colon == std::string::npos) {
            error = "'" + item + "' is not CONTROLS:SECONDS";
            return false;
        }
        DrivePlan::Step step;
        const std::string seconds = item.substr(colon + 1);
        std::size_t used = 0;
        try {
            step.seconds = std::stod(seconds, &used);
        } catch (...) {
            used = 0;
        }
        // The whole text has to be used up, so "1.5s" fails. Writing !(x > 0) also refuses NaN,
        // and isfinite refuses infinity.
        if (used == 0 || used != seconds.size() || !(step.seconds > 0.0) || !std::isfinite(step.seconds)) {
            error = "'" + seconds + "' in '" + item + "' is not a number of seconds above 0";
            return false;
        }
        std::stringstream controls(item.substr(0, colon));
        std::string control;
        while (std::getline(controls, control, '+')) {
            Key key = Key::Unknown;
            if (control == "coast") continue;
            if (!controlKey(control, key)) {
                error = "'" + control + "' is not a control (throttle, reverse, brake, left, right, coast, lights, signal, extra, siren)";
                return false;
            }
            step.keys.push_back(key);
        }
        plan.steps.push_back(step);
    }
    if (plan.steps.empty()) {
        error = "the plan has no steps";
        return false;
    }
    return true;
}

}  // namespace tq
