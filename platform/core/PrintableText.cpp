/*
 * Checks and escapes text by stepping through it one UTF-8 sequence at a time. One decoder serves
 * both: isValidUtf8 stops at the first sequence it rejects, while printable escapes just one byte
 * there and tries again from the next, so a damaged character does not hide the text after it.
 */
#include "platform/core/PrintableText.h"

namespace tq {

namespace {

// Length of the valid UTF-8 sequence at the start of `text`, 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view text) {
    // Reads the first byte unchecked, so callers must pass non-empty text.
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return 1;
    std::size_t extra = 0;
    // Range allowed for the next continuation byte; some lead bytes narrow it for the second byte
    // only.
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    // Leads 0xc0 and 0xc1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xc2 && lead <= 0xdf) {
        extra = 1;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        extra = 2;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        extra = 3;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (text.size() <= extra) return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if (next < low || next > high) return 0;
        low = 0x80;
        high = 0xbf;
    }
    return extra + 1;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = utf8SequenceLength(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

std::string printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        const std::size_t length = utf8SequenceLength(text);
        // A backslash is escaped as well, so that a literal \n in the text differs from a line
        // break.
        if (length > 1 || (length == 1 && byte >= 0x20 && byte != 0x7f && byte != '\\')) {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
            continue;
        }
        switch (byte) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xf];
        }
        text.remove_prefix(1);
    }
    return out;
}

}  // namespace tq
