/*
 * Picks the font file for the labels and checks its structure before the rasteriser may parse it.
 * chooseUiFont() goes through the candidates in order, reads each one with a size limit and passes
 * its bytes to uiFontProblem(), where an empty answer means accepted. Reasons for refusal pile up
 * along the way and go to the log as a single warning, whether a later candidate is used or none
 * is.
 */
#include "platform/backends/sdl/UiFont.h"

#include <stb/stb_truetype.h>

#include <cstdint>
#include <cstring>

#include "platform/app/Paths.h"
#include "platform/core/FileReader.h"

namespace tq {

namespace {

// Does no range check, so callers must first make sure that `at + bytes` lies inside `b`. The cast
// keeps bytes from 0x80 up from being sign-extended; 0x01 0x02 gives 258.
std::uint32_t bigEndian(const std::string& b, std::size_t at, std::size_t bytes) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// A minimum of 0 asks only that the table be present.
struct TableNeed {
    const char* tag;
    std::uint32_t minBytes;  // what the rasteriser reads of it before looking at its contents
};

// head: the index format at byte 50; maxp: the glyph count at 4; hhea: the metrics count at 34.
constexpr TableNeed kNeededTables[] = {{"cmap", 4}, {"head", 54}, {"hhea", 36}, {"hmtx", 0}, {"maxp", 6}};

}  // namespace

// The order of the checks matters: each one proves that the bytes read by the next lie inside the
// file.
std::string uiFontProblem(const std::string& bytes) {
    if (bytes.empty()) return "it is empty";
    // A collection's header is 16 bytes, a single font's 12.
    if (bytes.size() < 16) return "it is too short to be a font";
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // Gives 0 for a single font, the first font's position for a collection, and a negative number
    // for anything else.
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0) return "it is not a TrueType or OpenType font";
    const std::size_t base = static_cast<std::size_t>(offset);
    if (base + 12 > bytes.size()) return "it is cut short (its table directory is missing)";
    const std::size_t tables = bigEndian(bytes, base + 4, 2);
    // Each directory record takes 16 bytes, so 10 tables need 12 + 160 = 172 bytes from `base`.
    if (base + 12 + 16 * tables > bytes.size()) return "it is cut short (its table directory runs past the end)";
    std::uint32_t found[std::size(kNeededTables)] = {};
    bool present[std::size(kNeededTables)] = {};
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = base + 12 + 16 * i;
        // Held in 64 bits so the sum below cannot wrap: in 32 bits, 0xFFFFFFF0 + 0x20 would come
        // out as 0x10 and pass. Table positions count from the start of the file, not from `base`,
        // in collections too.
        const std::uint64_t start = bigEndian(bytes, record + 8, 4);
        const std::uint64_t length = bigEndian(bytes, record + 12, 4);
        const std::string tag = bytes.substr(record, 4);
        if (start + length > bytes.size()) return "it is cut short (its table '" + tag + "' runs past the end)";
        for (std::size_t t = 0; t < std::size(kNeededTables); ++t) {
            if (tag == kNeededTables[t].tag) {
                present[t] = true;
                found[t] = static_cast<std::uint32_t>(length);
                // Entry 0 is the cmap. One shorter than its header is left to the minimum length
                // check after the loop.
                if (t == 0 && length >= 4) {
                    // The cmap's subtable records follow its 4-byte header.
                    const std::uint64_t subtables = bigEndian(bytes, static_cast<std::size_t>(start) + 2, 2);
                    // Each subtable record takes 8 bytes, so three of them need a table of at
                    // least 28.
                    if (4 + 8 * subtables > length) return "its character map is cut short";
                }
            }
        }
    }
    for (std::size_t t = 0; t < std::size(kNeededTables); ++t) {
        if (!present[t]) return std::string("it has no '") + kNeededTables[t].tag + "' table";
        if (found[t] < kNeededTables[t].minBytes) return std::string("its '") + kNeededTables[t].tag + "' table is cut short";
    }
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, data, offset) == 0) return "the font rasteriser cannot read it";
    if (info.numGlyphs <= 0) return "it holds no glyphs";
    return {};
}

std::optional<UiFontFile> chooseUiFont(const std::vector<std::filesystem::path>& candidates, Log& log) {
    std::string refusals;
    auto refuse = [&](const std::filesystem::path& file, const std::string& why) {
        refusals += (refusals.empty() ? "" : "; ") + std::string("UI font ") + file.string() + ": " + why;
    };
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::filesystem::path& file = candidates[i];
        FileReadResult read = readFile(file, kMaxUiFontBytes);
        const bool last = i + 1 == candidates.size();
        if (read.missing()) {
            // Only the last candidate's absence is reported, as no other file can then stand in
            // for it.
            if (last) refuse(file, "it is not there");
            continue;
        }
        if (!read) {
            refuse(file, read.problem);
            continue;
        }
        if (const std::string problem = uiFontProblem(read.text); !problem.empty()) {
            refuse(file, problem);
            continue;
        }
        if (!refusals.empty()) log.warning(refusals + "; the labels use " + file.string());
        return UiFontFile{file, std::move(read.text)};
    }
    // The last candidate always leaves a refusal when it fails, so `refusals` is empty here only
    // if the list of candidates was.
    log.warning((refusals.empty() ? std::string("No UI font is set") : refusals) + "; the labels use the built-in font");
    return std::nullopt;
}

// The order is the preference: chooseUiFont() stops at the first usable file.
std::vector<std::filesystem::path> uiFontCandidates() {
    return {gameDataDir() / "ui" / "DejaVuSans-Bold.ttf", kSystemUiFont};
}

}  // namespace tq
