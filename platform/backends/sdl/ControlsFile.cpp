#include "platform/backends/sdl/ControlsFile.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace tq {

namespace {

constexpr const char* kPadNames[] = {
    "leftStickLeft", "leftStickRight", "leftStickUp", "leftStickDown",
    "dpadLeft", "dpadRight", "dpadUp", "dpadDown",
    "leftTrigger", "rightTrigger",
    "a", "b", "x", "y",
    "leftShoulder", "rightShoulder", "start", "back",
};
static_assert(sizeof(kPadNames) / sizeof(kPadNames[0]) == static_cast<std::size_t>(PadInput::Count));

}  // namespace

const char* padInputName(PadInput input) { return kPadNames[static_cast<std::size_t>(input)]; }

ControlsConfig ControlsConfig::defaults() {
    ControlsConfig c;
    auto set = [&c](PadInput i, Key k) { c.pad[static_cast<std::size_t>(i)] = k; };
    set(PadInput::LeftStickLeft, Key::A);
    set(PadInput::LeftStickRight, Key::D);
    set(PadInput::DpadLeft, Key::A);
    set(PadInput::DpadRight, Key::D);
    set(PadInput::DpadUp, Key::W);
    set(PadInput::DpadDown, Key::S);
    set(PadInput::RightTrigger, Key::W);
    set(PadInput::LeftTrigger, Key::S);
    set(PadInput::ButtonA, Key::Space);
    set(PadInput::ButtonY, Key::H);
    set(PadInput::ButtonX, Key::T);
    set(PadInput::ButtonB, Key::P);
    set(PadInput::Start, Key::Escape);
    set(PadInput::Back, Key::R);
    return c;
}

ControlsConfig loadControls(const std::filesystem::path& file, Log& log) {
    ControlsConfig config = ControlsConfig::defaults();
    std::ifstream in(file);
    if (!in) return config;
    std::stringstream text;
    text << in.rdbuf();
    const std::string where = file.string();
    nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        log.warning(where + ": not a JSON object; using the default controls");
        return config;
    }
    // A game key name, or null for none; anything else is reported and leaves `out` alone.
    auto keyOf = [&](const nlohmann::json& v, const std::string& entry, Key& out) {
        if (v.is_null()) {
            out = Key::Unknown;
            return true;
        }
        if (!v.is_string()) {
            log.warning(where + ": " + entry + ": expected a key name such as \"W\" or null; keeping the default");
            return false;
        }
        auto key = keyFromName(v.get<std::string>());
        if (!key) {
            log.warning(where + ": " + entry + ": '" + v.get<std::string>() +
                        "' is not a key name (such as \"W\", \"Space\", \"UpArrow\"); keeping the default");
            return false;
        }
        out = *key;
        return true;
    };
    for (const auto& [name, value] : root.items()) {
        if (name == "keys") {
            if (!value.is_object()) {
                log.warning(where + ": keys: expected an object of keyboard key to game key; keeping the defaults");
                continue;
            }
            for (const auto& [from, to] : value.items()) {
                Key k = Key::Unknown;
                if (keyOf(to, "keys." + from, k)) config.keyRemaps[from] = k;
            }
        } else if (name == "gamepad") {
            if (!value.is_object()) {
                log.warning(where + ": gamepad: expected an object of gamepad input to game key; keeping the defaults");
                continue;
            }
            for (const auto& [input, to] : value.items()) {
                std::size_t i = 0;
                while (i < static_cast<std::size_t>(PadInput::Count) && input != kPadNames[i]) ++i;
                if (i == static_cast<std::size_t>(PadInput::Count)) {
                    log.warning(where + ": gamepad." + input +
                                ": not a gamepad input (such as \"a\", \"leftTrigger\", \"dpadLeft\"); ignored");
                    continue;
                }
                keyOf(to, "gamepad." + input, config.pad[i]);
            }
        } else if (name == "stickThreshold" || name == "triggerThreshold") {
            float& target = name == "stickThreshold" ? config.stickThreshold : config.triggerThreshold;
            if (!value.is_number() || value.get<double>() <= 0.0 || value.get<double>() >= 1.0) {
                log.warning(where + ": " + name + ": expected a number between 0 and 1; keeping " +
                            std::to_string(target));
                continue;
            }
            target = value.get<float>();
        } else {
            log.warning(where + ": " + name + ": not a controls setting (keys, gamepad, stickThreshold, "
                        "triggerThreshold); ignored");
        }
    }
    return config;
}

}  // namespace tq
