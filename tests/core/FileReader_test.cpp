#include "platform/core/FileReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/PrintableText.h"
#include "tests/support/TestFolder.h"

namespace tq {
namespace {

namespace fs = std::filesystem;

struct ReadCase {
    const char* name;
    std::function<void(const fs::path&)> make;  // makes what is at the path
    std::size_t maxBytes;
    FileReadResult::Status status;
    const char* textOrProblem;
};

const ReadCase kReadCases[] = {
    {"missing", [](const fs::path&) {}, 64, FileReadResult::Status::Missing, ""},
    {"a file", [](const fs::path& f) { test::writeBytes(f, "{\"a\": 1}"); }, 64, FileReadResult::Status::Read,
     "{\"a\": 1}"},
    {"an empty file", [](const fs::path& f) { test::writeBytes(f, ""); }, 64, FileReadResult::Status::Read, ""},
    {"a file of exactly the cap", [](const fs::path& f) { test::writeBytes(f, std::string(64, 'x')); }, 64,
     FileReadResult::Status::Read, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
    {"one byte over the cap", [](const fs::path& f) { test::writeBytes(f, std::string(65, 'x')); }, 64,
     FileReadResult::Status::Refused, "it is larger than 64 bytes"},
    {"over a cap of whole kibibytes", [](const fs::path& f) { test::writeBytes(f, std::string(3000, 'x')); }, 2048,
     FileReadResult::Status::Refused, "it is larger than 2 KiB"},
    {"a 100 MB file", [](const fs::path& f) { test::writeBytes(f, ""), fs::resize_file(f, 100'000'000); },
     kDefaultMaxFileBytes, FileReadResult::Status::Refused, "it is larger than 1 MiB"},
    {"a named pipe without a writer", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, 64,
     FileReadResult::Status::Refused, "it is a named pipe, not a file"},
    {"an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, 64,
     FileReadResult::Status::Refused, "it is a device, not a file"},
    {"a folder", [](const fs::path& f) { fs::create_directory(f); }, 64, FileReadResult::Status::Refused,
     "it is a folder, not a file"},
    {"a link to a file", [](const fs::path& f) {
         test::writeBytes(f.string() + ".real", "abc");
         fs::create_symlink(f.string() + ".real", f);
     },
     64, FileReadResult::Status::Read, "abc"},
    {"inside a file", [](const fs::path&) {}, 64, FileReadResult::Status::Refused, "Not a directory"},
};

TEST(FileReader, ReadsRegularFilesUpToTheCapAndRefusesEverythingElse) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        test::TestFolder folder;
        fs::path file = folder.path() / "settings.json";
        if (std::string_view(c.name) == "inside a file") {
            test::writeBytes(file, "x");
            file /= "settings.json";
        }
        c.make(file);
        const FileReadResult read = readFile(file, c.maxBytes);
        EXPECT_EQ(read.status, c.status);
        if (c.status == FileReadResult::Status::Read) {
            EXPECT_EQ(read.text, c.textOrProblem);
        } else {
            EXPECT_EQ(read.problem, c.textOrProblem);
            EXPECT_TRUE(read.text.empty()) << "nothing of a refused file is kept";
        }
    }
}

TEST(JsonFile, EveryProblemNamesTheFileTheKeyWhatWasExpectedAndWhatIsUsed) {
    struct Case {
        const char* name;
        const char* text;
        std::function<void(JsonSection&)> read;
        const char* line;
    };
    const Case cases[] = {
        {"not JSON", "{\"a\": ", nullptr,
         "Things 'my.json' is not valid JSON (line 1, column 7: unexpected end of input; expected '[', '{', or a "
         "literal); using the defaults."},
        {"not JSON after a null and a list", R"({"a": null, "b": [true], "c": })", nullptr,
         "Things 'my.json' is not valid JSON (line 1, column 31: unexpected '}'; expected '[', '{', or a literal); "
         "using the defaults."},
        {"not an object", "[1]", nullptr, "Things 'my.json' is not a JSON object (it holds a list); using the defaults."},
        {"empty", "", nullptr, "Things 'my.json' is empty; using the defaults."},
        {"a number out of range", R"({"speed": 12})",
         [](JsonSection& s) {
             double speed = 2.5;
             EXPECT_FALSE(s.number("speed", speed, 0.0, 10.0));
             EXPECT_EQ(speed, 2.5);
         },
         "Things 'my.json': key 'speed' should be a number from 0 to 10; using 2.5."},
        {"a whole number that is not", R"({"count": 1.5})",
         [](JsonSection& s) {
             int count = 3;
             EXPECT_FALSE(s.integer("count", count, 0, 9));
             EXPECT_EQ(count, 3);
         },
         "Things 'my.json': key 'count' should be a whole number from 0 to 9; using 3."},
        {"a whole number far too large", R"({"count": 99999999999999})",
         [](JsonSection& s) {
             int count = 3;
             EXPECT_FALSE(s.integer("count", count, -5, 9));
         },
         "Things 'my.json': key 'count' should be a whole number from -5 to 9; using 3."},
        {"whole numbers at the ends of their range", R"({"low": -5, "high": 9})",
         [](JsonSection& s) {
             int low = 0, high = 0;
             EXPECT_TRUE(s.integer("low", low, -5, 9));
             EXPECT_TRUE(s.integer("high", high, -5, 9));
             EXPECT_EQ(low, -5);
             EXPECT_EQ(high, 9);
             s.bad("high", "something else", "9");
         },
         "Things 'my.json': key 'high' should be something else; using 9."},
        {"a nested key", R"({"ads": {"on": "yes"}})",
         [](JsonSection& s) {
             bool on = true;
             JsonSection ads = s.section("ads");
             EXPECT_FALSE(ads.boolean("on", on));
         },
         "Things 'my.json': key 'ads.on' should be true or false; using true."},
        {"an empty text", R"({"name": ""})",
         [](JsonSection& s) {
             std::string name = "Quad";
             EXPECT_FALSE(s.text("name", name));
         },
         "Things 'my.json': key 'name' should be a text that is not empty; using 'Quad'."},
        {"a key with a line break", "{\"na\\nme\": 1}", [](JsonSection& s) { s.reportUnknownKeys(); },
         "Things 'my.json': key 'na\\nme' is not known; it is ignored."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        log.setCapture(true);
        const JsonSource source{"Things", "my.json", log};
        const auto root = parseJsonObject(c.text, source, "the defaults");
        if (c.read) {
            ASSERT_TRUE(root.has_value());
            JsonSection top(*root, source);
            c.read(top);
        } else {
            EXPECT_FALSE(root.has_value());
        }
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, c.line);
    }
}

TEST(JsonFile, AnAbsentKeyIsToldOnlyWhereKeysAreRequired) {
    Log log;
    log.setCapture(true);
    const JsonSource source{"Things", "my.json", log};
    const nlohmann::json root = nlohmann::json::object();
    float value = 1.0f;
    JsonSection optional(root, source);
    EXPECT_FALSE(optional.number("mass", value, 0.0f, 2.0f));
    EXPECT_TRUE(log.lines().empty());
    JsonSection required(root, source, "", JsonSection::Absent::Reported);
    EXPECT_FALSE(required.number("mass", value, 0.0f, 2.0f));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Things 'my.json': key 'mass' is missing; using the default.");
}

TEST(PrintableText, OutsideTextStaysOnOneLineAndShowsWhatWasGiven) {
    struct Case {
        const char* given;
        const char* shown;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"two\nlines\r", "two\\nlines\\r"},
        {"tab\there", "tab\\there"},
        {"escape \x1b[31m red", "escape \\x1b[31m red"},
        {"back\\slash", "back\\\\slash"},
        {"Donn\xc3\xa9" "es", "Donn\xc3\xa9" "es"},
        {"cut \xc3", "cut \\xc3"},
        {"smile \xf0\x9f\x98\x80!", "smile \xf0\x9f\x98\x80!"},
        {"past the last code point \xf4\x90\x80\x80", "past the last code point \\xf4\\x90\\x80\\x80"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"delete \x7f", "delete \\x7f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(printable(c.given), c.shown);
    }
    EXPECT_TRUE(isValidUtf8("Donn\xc3\xa9" "es"));
    EXPECT_FALSE(isValidUtf8("\xc0\xaf"));
}

TEST(Log, TheSinkShowsLinesFromItsLevelUpEachOnOneLine) {
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    {
        Log log;
        log.setSink(sink, false, LogLevel::Warning);
        log.info("quiet");
        log.warning("two\nlines");
        log.error("bad");
    }
    std::rewind(sink);
    char buffer[256] = {};
    const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, sink);
    std::fclose(sink);
    EXPECT_EQ(std::string(buffer, got), "WARNING two\\nlines\nERROR bad\n");
}

}  // namespace
}  // namespace tq
