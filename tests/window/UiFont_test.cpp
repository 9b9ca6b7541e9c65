/*
 * Feeds damaged, oversized and odd files to chooseUiFont and checks which font it settles on and
 * the one line it logs. Each row of the table makes one bad file, some by spoiling a copy of the
 * installed system font, and the system font stands second among the candidates. The last test
 * covers a missing first file and the case where no candidate can be used. Where the system font
 * is not installed, the tests are skipped.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/backends/sdl/UiFont.h"
#include "platform/core/Log.h"
#include "tests/support/TestFolder.h"

namespace tq {
namespace {

namespace fs = std::filesystem;
using test::TestFolder;
using test::readBytes;
using test::writeBytes;

// The good font with one 32-bit field of its table directory (or of a table) set to `value`:
// `tableIndex` picks a directory record, `fieldOffset` the byte in it (8 offset, 12 length).
std::string withDirectoryField(std::string font, std::size_t tableIndex, std::size_t fieldOffset, std::uint32_t value) {
    // A font file opens with a 12-byte header followed by 16-byte table records, so field 12 of
    // record 0 starts at byte 24.
    const std::size_t at = 12 + 16 * tableIndex + fieldOffset;
    // Font fields are big-endian: 0x7fffffff goes in as 7f, ff, ff, ff.
    for (int i = 0; i < 4; ++i) font[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
    return font;
}

// The good font with its character map claiming 65535 subtables.
std::string withHugeCharacterMap(std::string font) {
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(font[at + static_cast<std::size_t>(i)]);
        return v;
    };
    // Bytes 4 and 5 hold the number of tables. The casts keep bytes above 0x7f from being
    // sign-extended where char is signed.
    const std::size_t tables = (static_cast<unsigned char>(font[4]) << 8) | static_cast<unsigned char>(font[5]);
    for (std::size_t i = 0; i < tables; ++i) {
        if (font.compare(12 + 16 * i, 4, "cmap") == 0) {
            // The offset in the record counts from the start of the file, and the number of
            // subtables sits in bytes 2 and 3 of the table it leads to.
            const std::size_t cmap = u32(12 + 16 * i + 8);
            font[cmap + 2] = font[cmap + 3] = '\xff';
        }
    }
    return font;
}

struct FontCase {
    const char* name;
    // Makes the file at the path; the system's font is the fallback of every case.
    void (*make)(const fs::path& at, const std::string& good);
    const char* message;  // what the warning says about it
};

// The 20 bytes of "only its header" end 8 bytes into the first table record. Opening a pipe that
// has no writer can block and /dev/zero never ends, so the kind of file has to be known before it
// is read.
const FontCase kFontCases[] = {
    {"empty", [](const fs::path& at, const std::string&) { writeBytes(at, ""); }, "it is empty"},
    {"random bytes",
     [](const fs::path& at, const std::string&) { writeBytes(at, std::string(4096, '\x5a')); },
     "it is not a TrueType or OpenType font"},
    {"cut in half",
     [](const fs::path& at, const std::string& good) { writeBytes(at, good.substr(0, good.size() / 2)); },
     "runs past the end"},
    {"only its header",
     [](const fs::path& at, const std::string& good) { writeBytes(at, good.substr(0, 20)); },
     "its table directory runs past the end"},
    {"its first table running past the end",
     [](const fs::path& at, const std::string& good) { writeBytes(at, withDirectoryField(good, 0, 12, 0x7fffffff)); },
     "runs past the end"},
    {"a character map with more subtables than it holds",
     [](const fs::path& at, const std::string& good) { writeBytes(at, withHugeCharacterMap(good)); },
     "its character map is cut short"},
    {"a folder", [](const fs::path& at, const std::string&) { fs::create_directory(at); }, "it is a folder, not a file"},
    {"a named pipe", [](const fs::path& at, const std::string&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
     "it is a named pipe, not a file"},
    {"/dev/zero", [](const fs::path& at, const std::string&) { fs::create_symlink("/dev/zero", at); },
     "it is a device, not a file"},
    {"200 MB",
     [](const fs::path& at, const std::string& good) {
         writeBytes(at, good);
         // Growing the file keeps the good font at its start, so its size is what sets it apart.
         // 200u << 20 is 209,715,200 bytes.
         fs::resize_file(at, 200u << 20);
     },
     "it is larger than 16 MiB"},
};

TEST(UiFont, AFileTheRasteriserCannotTakeFallsBackToTheSystemFontWithOneMessage) {
    const std::string good = readBytes(kSystemUiFont);
    if (good.empty()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    ASSERT_EQ(uiFontProblem(good), "");
    for (const FontCase& c : kFontCases) {
        SCOPED_TRACE(c.name);
        TestFolder dir("tq-font");
        const fs::path file = dir.path() / "DejaVuSans-Bold.ttf";
        c.make(file, good);
        Log log;
        log.setCapture(true);
        const auto chosen = chooseUiFont({file, kSystemUiFont}, log);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->path, kSystemUiFont);
        EXPECT_EQ(chosen->bytes, good);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        EXPECT_NE(log.lines()[0].text.find("UI font " + file.string() + ": "), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.message), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find("the labels use " + kSystemUiFont.string()), std::string::npos);
    }
}

TEST(UiFont, AMissingDataFolderFontIsPassedOverSilentlyAndNoUsableFontMeansTheBuiltInOne) {
    TestFolder dir("tq-font");
    Log log;
    log.setCapture(true);
    const auto system = chooseUiFont({dir.path() / "none.ttf", kSystemUiFont}, log);
    if (!system) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    EXPECT_TRUE(log.lines().empty());

    // The log is still empty here, so the one line expected below comes from this second choice. A
    // missing file is passed over in silence while a later one serves, yet it is named once none
    // does.
    writeBytes(dir.path() / "bad.ttf", "not a font at all");
    const auto none = chooseUiFont({dir.path() / "bad.ttf", dir.path() / "gone.ttf"}, log);
    EXPECT_FALSE(none.has_value());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("gone.ttf: it is not there; the labels use the built-in font"), std::string::npos)
        << log.lines()[0].text;
}

}  // namespace
}  // namespace tq
