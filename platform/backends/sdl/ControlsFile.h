#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Key.h"

namespace tq {

// Gamepad inputs that can stand for a key. Sticks and triggers count as held past a threshold.
enum class PadInput {
    LeftStickLeft, LeftStickRight, LeftStickUp, LeftStickDown,
    DpadLeft, DpadRight, DpadUp, DpadDown,
    LeftTrigger, RightTrigger,
    ButtonA, ButtonB, ButtonX, ButtonY,
    LeftShoulder, RightShoulder, Start, Back,
    Count
};

// Name used in the controls file ("leftStickLeft", "rightTrigger", "a", "start").
const char* padInputName(PadInput input);

// How the player's devices become the game's keys: every keyboard key stands for the game key
// of the same name unless remapped, and each gamepad input stands for one game key (or none).
struct ControlsConfig {
    // Keyboard key name (as SDL names it, "W", "Up", "Space") to the game key it acts as.
    std::map<std::string, Key> keyRemaps;
    std::array<Key, static_cast<std::size_t>(PadInput::Count)> pad{};
    float stickThreshold = 0.4f;    // of full deflection
    float triggerThreshold = 0.25f; // of full pull

    Key padKey(PadInput input) const { return pad[static_cast<std::size_t>(input)]; }
    // The game's defaults: stick and d-pad steer (A, D) and the d-pad also drives (W, S), the
    // right trigger drives (W), the left reverses (S), A brakes (Space), Y the headlights (H),
    // X the signal lights (T), B the siren (P), start is the back key (Escape).
    static ControlsConfig defaults();
};

// Reads `file` ("controls.json" in the user's config folder). A missing file gives the
// defaults silently; a bad file or entry is reported in the log naming the file, the key and
// what was expected, and that entry keeps its default.
ControlsConfig loadControls(const std::filesystem::path& file, Log& log);

}  // namespace tq
