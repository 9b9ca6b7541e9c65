#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

struct FontCase {
    const char* name;
    // Makes the file at the path; the system's font is the fallback of every case.
    void (*make)(const fs::path& at, const std::string& good);
    const char* message;  // what the warning says about it
};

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
    {"a folder", [](const fs::path& at, const std::string&) { fs::create_directory(at); }, "it is a folder, not a file"},
    {"a named pipe", [](const fs::path& at, const std::string&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
     "it is a named pipe, not a file"},
    {"/dev/zero", [](const fs::path& at, const std::string&) { fs::create_symlink("/dev/zero", at); },
     "it is a device, not a file"},
    {"200 MB",
     [](const fs::path& at, const std::string& good) {
         writeBytes(at, good);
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

    writeBytes(dir.path() / "bad.ttf", "not a font at all");
    const auto none = chooseUiFont({dir.path() / "bad.ttf", dir.path() / "gone.ttf"}, log);
    EXPECT_FALSE(none.has_value());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("gone.ttf: it is not there; the labels use the built-in font"), std::string::npos)
        << log.lines()[0].text;
}

}  // namespace
}  // namespace tq
