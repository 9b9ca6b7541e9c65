/*
 * Translates between key values and two sets of names: the game's own and those of a keyboard. The
 * game's names sit in an array indexed by the key's number, so one table serves both directions.
 * Keyboard names are looked up in a short list of exceptions first and then among the game's
 * names. All comparisons are exact, including upper and lower case.
 */
#include "platform/input/Key.h"

#include <array>

namespace tq {

namespace {

// Must follow the order of the Key enum entry by entry. The compiler rejects too many names, but
// too few leave empty ones at the end.
constexpr std::array<std::string_view, static_cast<int>(Key::Count)> kNames = {
    "Unknown",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
    "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Backspace", "Tab",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "PageUp", "PageDown",
};

struct KeyboardName {
    std::string_view keyboard;
    Key key;
};
// Holds only keyboard names that differ from the game's; a key named alike in both needs no entry.
constexpr KeyboardName kKeyboardNames[] = {
    {"Up", Key::UpArrow}, {"Down", Key::DownArrow}, {"Left", Key::LeftArrow}, {"Right", Key::RightArrow},
    {"Left Shift", Key::LeftShift}, {"Right Shift", Key::RightShift},
    {"Left Ctrl", Key::LeftControl}, {"Right Ctrl", Key::RightControl},
    {"Left Alt", Key::LeftAlt}, {"Right Alt", Key::RightAlt},
    // What most keyboards print on the key the game calls Return.
    {"Enter", Key::Return},
    {"0", Key::Alpha0}, {"1", Key::Alpha1}, {"2", Key::Alpha2}, {"3", Key::Alpha3}, {"4", Key::Alpha4},
    {"5", Key::Alpha5}, {"6", Key::Alpha6}, {"7", Key::Alpha7}, {"8", Key::Alpha8}, {"9", Key::Alpha9},
};

}  // namespace

std::string_view keyName(Key key) {
    const int index = static_cast<int>(key);
    // A number outside the enum, Count included, reads as "Unknown".
    if (index < 0 || index >= static_cast<int>(Key::Count)) return kNames[0];
    return kNames[static_cast<std::size_t>(index)];
}

std::optional<Key> keyFromName(std::string_view name) {
    // Starts at 1, so the text "Unknown" gives no key, just like a name that is not in the table.
    for (std::size_t i = 1; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<Key>(i);
    }
    return std::nullopt;
}

Key keyForKeyboardName(std::string_view keyboardName) {
    // "Enter" is found here and gives Return; "W" is not, and falls through to the game's names.
    for (const KeyboardName& n : kKeyboardNames) {
        if (keyboardName == n.keyboard) return n.key;
    }
    // Letters in upper case, "Return", "Escape", "Space", "Tab", "Backspace" and "F1" are named
    // as the game names them.
    return keyFromName(keyboardName).value_or(Key::Unknown);
}

}  // namespace tq
