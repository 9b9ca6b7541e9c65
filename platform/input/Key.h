#pragma once

#include <optional>
#include <string_view>

namespace tq {

// Keyboard keys the game can read, named as the controls file names them ("W", "Space",
// "UpArrow", "Escape", "F1").
enum class Key : int {
    Unknown = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    PageUp, PageDown,
    Count
};

std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);
// The game key a keyboard key stands for by default, by the keyboard's name for it as the
// controls file writes it ("Up" is UpArrow, "Left Shift" is LeftShift, letters, digits, "Space",
// "Escape" and the game's own names as they are); Unknown for a key the game does not read.
Key keyForKeyboardName(std::string_view keyboardName);

}  // namespace tq
