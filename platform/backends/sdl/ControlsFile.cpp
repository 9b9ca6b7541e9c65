/*
 * Builds the table that turns gamepad inputs and remapped keyboard keys into game keys, starting
 * from built-in defaults and laying a JSON file over them. Each valid entry replaces one value, so
 * a file may name just the few it changes. The name table serves both directions: padInputName
 * indexes it by the enum, and loadControls searches it for the names found in the file.
 */
#include "platform/backends/sdl/ControlsFile.h"

#include <optional>

#include "platform/core/JsonFile.h"

namespace tq {

namespace {

// Indexed by PadInput, so the names must stand in the enum's order; the assertion below checks how
// many there are, not their order.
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

// Inputs not set here, such as the shoulder buttons, keep the zero value that pad{} gives them.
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
    const JsonSource source{"Controls", file.string(), log};
    const std::optional<nlohmann::json> root =
        readJsonFile(file, source, "the default controls", /*reportMissing=*/false);
    if (!root) return config;
    JsonSection top(*root, source);
    // A game key name, or null for none; anything else is told and leaves `out` alone.
    auto keyOf = [&](JsonSection& section, const std::string& entry, const nlohmann::json& v, Key& out) {
        if (v.is_null()) {
            out = Key::Unknown;
            return true;
        }
        auto key = v.is_string() ? keyFromName(v.get<std::string>()) : std::nullopt;
        if (!key) {
            // On a refusal `out` still holds the value that stays in force, so the log can quote
            // it.
            std::string kept = "none";
            if (out != Key::Unknown) kept = std::string("\"").append(keyName(out)).append("\"");
            section.bad(entry, "a key name such as \"W\", \"Space\", \"UpArrow\", or null", kept);
            return false;
        }
        out = *key;
        return true;
    };
    if (top.find("keys") != nullptr) {
        JsonSection section = top.section("keys");
        for (const auto& [from, to] : section.object().items()) {
            // Starts as Unknown so that a refused entry is reported as keeping none, and it is
            // then not stored. A null is stored as Unknown, which differs from having no entry.
            Key k = Key::Unknown;
            if (keyOf(section, from, to, k)) config.keyRemaps[from] = k;
        }
    }
    if (top.find("gamepad") != nullptr) {
        JsonSection section = top.section("gamepad");
        for (const auto& [input, to] : section.object().items()) {
            std::size_t i = 0;
            while (i < static_cast<std::size_t>(PadInput::Count) && input != kPadNames[i]) ++i;
            if (i == static_cast<std::size_t>(PadInput::Count)) {
                source.keyIgnored(section.fullName(input),
                                  "is not a gamepad input (such as \"a\", \"leftTrigger\", \"dpadLeft\")");
                continue;
            }
            // Writes straight into the slot that holds the default, so a bad entry leaves it as it
            // was and the result needs no check.
            keyOf(section, input, to, config.pad[i]);
        }
    }
    constexpr float kBelowOne = 0.999f;
    top.number("stickThreshold", config.stickThreshold, 0.001f, kBelowOne, "a number between 0 and 1");
    top.number("triggerThreshold", config.triggerThreshold, 0.001f, kBelowOne, "a number between 0 and 1");
    top.reportUnknownKeys();
    return config;
}

}  // namespace tq
