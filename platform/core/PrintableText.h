#pragma once

#include <string>
#include <string_view>

namespace tq {

// Whether `text` is valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isValidUtf8(std::string_view text);

// Text from outside (a path, a key, a command-line value) as it may appear inside one message
// line: line breaks, tabs and other control bytes, backslashes and bytes that are not UTF-8 are
// written as escapes (\n, \t, \\, \x1b), so a message stays one line and shows what was given.
std::string printable(std::string_view text);

}  // namespace tq
