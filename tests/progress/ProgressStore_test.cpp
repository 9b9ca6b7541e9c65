/*
 * Checks what the progress store promises about its JSON file: values come back bit for bit, the
 * layout is stable, a file it cannot read is kept under another name, and a refused change alters
 * nothing. Most tests write through one store, or place bytes on disk by hand, and then load a
 * second store from the same path, so they judge the file and not the first store's memory. The
 * fixture gives each test its own folder and a capturing log. An empty log is itself a result,
 * since loading and saving must be silent when nothing is wrong.
 */
#include "progress/ProgressStore.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <regex>

#include "progress/ProgressKeys.h"
#include "tests/support/TestFolder.h"

namespace tq {
namespace {

namespace fs = std::filesystem;
using test::namesIn;
using test::readBytes;
using test::writeBytes;

// The store is not part of the fixture, because the tests must choose what is on disk before it
// loads.
class ProgressStoreTest : public ::testing::Test {
  protected:
    // Capture has to be on before a store is made, since loading is what logs a bad file.
    ProgressStoreTest() { log.setCapture(true); }

    fs::path file() const { return folder.path() / ProgressStore::kFileName; }

    test::TestFolder folder;
    Log log;
};

std::vector<std::string> setAsideNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const std::string& name : namesIn(folder)) {
        // rfind from position 0 can match only at the start, so this is a prefix test.
        if (name.rfind(std::string(ProgressStore::kFileName) + ".corrupt-", 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

TEST_F(ProgressStoreTest, FreshStoreReadsZeroAndWritesNothingUntilSet) {
    // Two levels are missing, so the first write has to create both.
    const fs::path missingFolder = folder.path() / "data" / "trailquads";
    ProgressStore store(missingFolder / ProgressStore::kFileName, log);

    for (std::string_view key : ProgressKeys::intKeys) EXPECT_EQ(store.getInt(key), 0) << key;
    for (std::string_view key : ProgressKeys::floatKeys)
        EXPECT_EQ(store.getFloat(key), 0.0f) << key;
    EXPECT_TRUE(log.lines().empty());
    // Reading keys that were never set must not create anything on disk.
    EXPECT_FALSE(fs::exists(missingFolder));

    store.setInt(ProgressKeys::LockNumber, 1);
    EXPECT_TRUE(store.lastWriteSucceeded());
    EXPECT_TRUE(fs::exists(missingFolder / ProgressStore::kFileName));
}

TEST_F(ProgressStoreTest, ValuesSurviveAReload) {
    struct IntCase {
        const char* name;
        std::string key;
        int value;
    };
    // Keys are compared by exact bytes, so "coins" and "Coins" are two entries. A stored zero
    // reads like a missing key, and the entry count at the end tells them apart.
    const IntCase kIntCases[] = {
        {"coin balance", "coins", 1500},
        {"same key in other case", "Coins", 7},
        {"negative", "LevelNumber", -20},
        {"smallest", "LockNumber", INT_MIN},
        {"largest", "Bonus", INT_MAX},
        {"zero written on purpose", "onlyone", 0},
        {"key with quote and backslash", "a \"quoted\" \\ key", 42},
        {"non-ASCII key", "m\xc3\xbcnze", 9},
        {"empty key", "", 5},
    };
    struct FloatCase {
        const char* name;
        std::string key;
        float value;
    };
    // These values are lost if too few digits are written or if the text is rounded twice, first
    // to a double and then to a float, which can end on the neighbouring float.
    const FloatCase kFloatCases[] = {
        {"music default", "BkMusic", 0.25f},
        {"no short decimal form", "FullSound", 0.1f},
        {"a third", "third", 1.0f / 3.0f},
        {"negative zero", "negativeZero", -0.0f},
        {"smallest normal", "smallest", FLT_MIN},
        {"subnormal", "subnormal", std::numeric_limits<float>::denorm_min()},
        {"largest", "largest", FLT_MAX},
        {"most negative", "mostNegative", -FLT_MAX},
        {"just above a whole number", "aboveOne", std::nextafter(1.0f, 2.0f)},
        {"shortest decimal misleads when read as a double", "doubleRounding",
         std::bit_cast<float>(std::uint32_t{0x15ae43fd})},
    };

    {
        ProgressStore store(file(), log);
        for (const auto& c : kIntCases) store.setInt(c.key, c.value);
        for (const auto& c : kFloatCases) store.setFloat(c.key, c.value);
        // Tells of the last write alone, but a write saves the whole store, so this covers the
        // earlier sets too.
        ASSERT_TRUE(store.lastWriteSucceeded());
    }
    ProgressStore reloaded(file(), log);
    for (const auto& c : kIntCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reloaded.getInt(c.key), c.value);
    }
    for (const auto& c : kFloatCases) {
        SCOPED_TRACE(c.name);
        // Compared as bits because -0.0f == 0.0f is true, so a lost sign would go unnoticed.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(reloaded.getFloat(c.key)),
                  std::bit_cast<std::uint32_t>(c.value));
    }
    // Would be too small if two keys had been merged or the zero had been dropped.
    EXPECT_EQ(reloaded.ints().size(), std::size(kIntCases));
    EXPECT_EQ(reloaded.floats().size(), std::size(kFloatCases));
    EXPECT_TRUE(log.lines().empty());
}

// A key holds one kind at a time. Setting it as the other kind removes the old entry, so the
// getter of the old kind falls back to zero.
TEST_F(ProgressStoreTest, WritingAKeyAsTheOtherKindReplacesIt) {
    {
        ProgressStore store(file(), log);
        store.setInt("volume", 3);
        store.setFloat("volume", 0.5f);
        EXPECT_EQ(store.getInt("volume"), 0);
    }
    ProgressStore reloaded(file(), log);
    EXPECT_EQ(reloaded.getInt("volume"), 0);
    EXPECT_EQ(reloaded.getFloat("volume"), 0.5f);
    // The other direction, starting from a key that was loaded rather than set in this run.
    reloaded.setInt("volume", 2);
    EXPECT_EQ(reloaded.getFloat("volume"), 0.0f);
    EXPECT_TRUE(log.lines().empty());
}

// A price and what it buys go into the file together: one replacement of the file, never one key
// saved before the other (a game killed in between would keep only the first).
TEST_F(ProgressStoreTest, SeveralKeysChangeInOneReplacementOfTheFile) {
    // The change below has to lower a balance, turn quad3 from a float into an int and add a new
    // key, all in one write.
    ProgressStore store(file(), log);
    store.setInt(ProgressKeys::coins, 10000);
    store.setFloat(ProgressKeys::quad3, 0.5f);
    // Each write makes a temporary of its own name (replacements of the one file would be
    // reported as one event).
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Added after the two writes above, so their temporaries are not counted.
    ASSERT_GE(::inotify_add_watch(watch, folder.path().c_str(), IN_CREATE), 0);

    store.setInts({{ProgressKeys::coins, 0}, {ProgressKeys::quad3, 1}, {ProgressKeys::player, 2}});

    // The records are read in place through a cast, so the buffer needs their alignment.
    alignas(inotify_event) char events[4096];
    // The watch is non-blocking, so this takes the events already queued and does not wait. With
    // none it returns -1, the loop is skipped and the count of 0 fails the test.
    const ssize_t length = ::read(watch, events, sizeof events);
    ::close(watch);
    int writes = 0;
    for (ssize_t at = 0; at < length;) {
        const auto* e = reinterpret_cast<const inotify_event*>(events + at);
        // Adds 1 when the name matches. Files of other names made in the folder do not count.
        writes += std::string_view(e->name).starts_with(std::string(ProgressStore::kFileName) + ".tmp-");
        // A record is the fixed header plus len bytes of padded name, so the step differs from one
        // record to the next.
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
    EXPECT_EQ(writes, 1);
    ProgressStore reloaded(file(), log);
    EXPECT_EQ(reloaded.getInt(ProgressKeys::coins), 0);
    EXPECT_EQ(reloaded.getInt(ProgressKeys::quad3), 1);
    // The float of the same name must have gone in the same write.
    EXPECT_EQ(reloaded.getFloat(ProgressKeys::quad3), 0.0f);
    EXPECT_EQ(reloaded.getInt(ProgressKeys::player), 2);
    EXPECT_TRUE(log.lines().empty());
}

// The command line and players editing the file rely on this layout, and a file that does not
// depend on the order of writes keeps diffs of saved games readable.
TEST_F(ProgressStoreTest, FileHoldsIntAndFloatSectionsInStableOrder) {
    const fs::path otherFile = folder.path() / "other.json";
    {
        // Both stores receive the same three values, in opposite orders.
        ProgressStore first(file(), log);
        first.setInt(ProgressKeys::coins, 1500);
        first.setInt(ProgressKeys::Modes, 2);
        first.setFloat(ProgressKeys::BkMusic, 0.25f);
        ProgressStore second(otherFile, log);
        second.setFloat(ProgressKeys::BkMusic, 0.25f);
        second.setInt(ProgressKeys::Modes, 2);
        second.setInt(ProgressKeys::coins, 1500);
    }
    const std::string bytes = readBytes(file());
    EXPECT_EQ(bytes, readBytes(otherFile));

    // With exceptions turned off, a parse error gives a discarded value, which is not an object
    // and fails the next check.
    const auto root = nlohmann::json::parse(bytes, nullptr, false);
    ASSERT_TRUE(root.is_object());
    EXPECT_EQ(root.size(), 2u);
    EXPECT_EQ(root["int"]["coins"], 1500);
    EXPECT_EQ(root["int"]["Modes"], 2);
    EXPECT_EQ(root["float"]["BkMusic"], 0.25);
}

TEST_F(ProgressStoreTest, HandWrittenFilesLoad) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string key;
        int intValue;
        float floatValue;
    };
    const Case kCases[] = {
        {"no sections", "{}", "coins", 0, 0.0f},
        {"only the int section", R"({"int":{"coins":1500}})", "coins", 1500, 0.0f},
        {"whole number as a float", R"({"float":{"BkMusic":1}})", "BkMusic", 0, 1.0f},
        {"decimal read as the nearest float", R"({"float":{"BkMusic":0.1}})", "BkMusic", 0, 0.1f},
        {"spread over lines", "{\n  \"int\": {\n    \"Bonus\": 6\n  }\n}\n", "Bonus", 6, 0.0f},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The fixture's log is shared by the cases, so lines of an earlier one would be blamed on
        // this one.
        log.clearCapture();
        writeBytes(file(), c.bytes);
        ProgressStore store(file(), log);
        EXPECT_EQ(store.getInt(c.key), c.intValue);
        // A key present as the other kind reads as zero here: BkMusic stored as a float gives 0
        // from getInt.
        EXPECT_EQ(store.getFloat(c.key), c.floatValue);
        EXPECT_TRUE(log.lines().empty());
        // Loading must not rewrite the file, so a player's own spacing stays until the next
        // change.
        EXPECT_EQ(readBytes(file()), c.bytes);
    }
}

TEST_F(ProgressStoreTest, UnreadableFileIsKeptAsideAndTheGameStartsFresh) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;  // part of the log line that says what is wrong
    };
    // The numbers sit on the edges. 2147483648 is INT_MAX + 1, and 18446744073709551615 would turn
    // into -1 if read as a signed 64-bit value and pass as in range. 1e39 fits a double but
    // exceeds the largest float, about 3.4e38, while -1e999 exceeds even a double. The random
    // bytes give their length because they contain a zero byte. The last case is 2 MiB of spaces
    // before valid JSON, so its size alone is at fault.
    const Case kCases[] = {
        {"empty file", "", "the file is empty"},
        {"random bytes", std::string("\x8f\x00\xff\x13garbage\xc3", 12), "line 1, column 1"},
        {"truncated JSON", R"({"int":{"coins":15)", "unexpected end of input"},
        {"text after the JSON", R"({"int":{}} x)", "line 1, column 12"},
        {"list instead of an object", "[1,2]", "not a JSON object"},
        {"section is not an object", R"({"int":[1]})", "\"int\" is not a JSON object"},
        {"unknown section", R"({"ints":{"coins":1}})", "unexpected entry \"ints\""},
        {"text for a whole number", R"({"int":{"coins":"1500"}})",
         "\"coins\" should hold a whole number, not text"},
        {"fraction for a whole number", R"({"int":{"coins":1.5}})", "not 1.5"},
        {"true or false for a flag", R"({"int":{"onlyone":true}})", "\"onlyone\" should hold"},
        {"whole number just above range", R"({"int":{"coins":2147483648}})", "holds 2147483648"},
        {"whole number just below range", R"({"int":{"coins":-2147483649}})", "holds -2147483649"},
        {"whole number that wraps in 64 bits", R"({"int":{"coins":18446744073709551615}})",
         "holds 18446744073709551615"},
        {"null for a float", R"({"float":{"BkMusic":null}})", "\"BkMusic\" should hold a number"},
        {"float above range", R"({"float":{"BkMusic":1e39}})",
         "\"BkMusic\" holds a number too large"},
        {"float that overflows a double", R"({"float":{"BkMusic":-1e999}})", "number overflow"},
        {"one key as both kinds", R"({"int":{"x":1},"float":{"x":1.0}})", "both"},
        {"far too large", std::string(2 << 20, ' ') + "{}", "too large"},
    };
    // The date and time in UTC with nothing after them: in a fresh folder the first name tried is
    // free.
    const std::regex setAsideName(R"(progress\.json\.corrupt-\d{8}T\d{6}Z)");

    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A folder per case keeps the count of set-aside files at one, however many cases fall in
        // the same second.
        const fs::path caseFolder = folder.path() / c.name;
        const fs::path caseFile = caseFolder / ProgressStore::kFileName;
        fs::create_directory(caseFolder);
        writeBytes(caseFile, c.bytes);
        log.clearCapture();

        {
            ProgressStore store(caseFile, log);
            EXPECT_TRUE(store.ints().empty());
            EXPECT_TRUE(store.floats().empty());

            const auto aside = setAsideNames(caseFolder);
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_TRUE(std::regex_match(aside[0], setAsideName)) << aside[0];
            EXPECT_EQ(readBytes(caseFolder / aside[0]), c.bytes);
            // The file is moved, not copied, which leaves its name free for the next write.
            EXPECT_FALSE(fs::exists(caseFile));

            ASSERT_EQ(log.lines().size(), 1u);
            const LogLine& line = log.lines()[0];
            EXPECT_EQ(line.level, LogLevel::Warning);
            // The line must tell the player which file failed, what is wrong with it and where the
            // old bytes are now.
            EXPECT_NE(
                line.text.find("Saved progress in " + caseFile.string() + " could not be read"),
                std::string::npos)
                << line.text;
            EXPECT_NE(line.text.find(c.problem), std::string::npos) << line.text;
            EXPECT_NE(line.text.find("kept as " + (caseFolder / aside[0]).string()),
                      std::string::npos)
                << line.text;

            // The store must be fully usable after a bad load, in the same run.
            store.setInt(ProgressKeys::coins, 10);
            EXPECT_TRUE(store.lastWriteSucceeded());
        }
        // The new file must load without a word, and the earlier warning is still in the shared
        // log, so this load gets its own.
        Log reloadLog;
        reloadLog.setCapture(true);
        ProgressStore reloaded(caseFile, reloadLog);
        EXPECT_EQ(reloaded.getInt(ProgressKeys::coins), 10);
        EXPECT_TRUE(reloadLog.lines().empty());
        // The second load found a good file and set nothing aside.
        EXPECT_EQ(setAsideNames(caseFolder).size(), 1u);
    }
}

TEST_F(ProgressStoreTest, FolderInPlaceOfTheFileIsMovedAside) {
    // Creates a folder at the very path where the store expects its file.
    fs::create_directories(file() / "inside");
    ProgressStore store(file(), log);
    ASSERT_EQ(setAsideNames(folder.path()).size(), 1u);
    // The folder is renamed with its contents; a set-aside must not delete or empty it.
    EXPECT_TRUE(fs::is_directory(folder.path() / setAsideNames(folder.path())[0] / "inside"));
    EXPECT_EQ(log.countContaining("could not be read (the file could not be read"), 1);
    store.setInt(ProgressKeys::coins, 1);
    EXPECT_TRUE(store.lastWriteSucceeded());
}

TEST_F(ProgressStoreTest, SetAsideNeverOverwritesAnEarlierOne) {
    // Names for every second the load may fall in, so the store has to pick another name.
    const auto now = std::chrono::system_clock::now();
    std::vector<std::pair<fs::path, std::string>> earlier;
    // From one second before now to three after, which leaves room for a slow run between here and
    // the load.
    for (int second = -1; second <= 3; ++second) {
        const std::time_t t =
            std::chrono::system_clock::to_time_t(now + std::chrono::seconds(second));
        std::tm parts{};
        ::gmtime_r(&t, &parts);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
        const fs::path name = file().string() + ".corrupt-" + stamp;
        // Each file gets its own text, so an overwritten one shows up in the comparison below.
        earlier.emplace_back(name, "earlier " + std::to_string(second));
        writeBytes(name, earlier.back().second);
    }
    writeBytes(file(), "not json");

    ProgressStore store(file(), log);

    for (const auto& [name, bytes] : earlier) EXPECT_EQ(readBytes(name), bytes) << name;
    const auto aside = setAsideNames(folder.path());
    ASSERT_EQ(aside.size(), earlier.size() + 1);
    // The alternative name is up to the store, so the moved file is found by its contents.
    std::vector<fs::path> keptGarbage;
    for (const std::string& name : aside) {
        if (readBytes(folder.path() / name) == "not json")
            keptGarbage.push_back(folder.path() / name);
    }
    ASSERT_EQ(keptGarbage.size(), 1u);
    // The trailing " and" pins the end of the path. Without it, a logged name that merely begins
    // with this one would match too.
    EXPECT_EQ(log.countContaining("kept as " + keptGarbage[0].string() + " and"), 1);
}

TEST_F(ProgressStoreTest, LoadRemovesOnlyTemporariesOfDeadWriters) {
    // Provides a process id that belonged to a real process and no longer does.
    const pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) ::_exit(0);
    // Until it is waited for, an ended child still holds its id and would look alive.
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string deadPid = std::to_string(dead);
    // The parent process is running for as long as this test is, and it is not the process that
    // loads the store.
    const std::string livePid = std::to_string(::getppid());

    struct Case {
        const char* name;
        std::string fileName;
        bool removed;
    };
    // A file is removed when it has this store's name, a writer's id and a number, with nothing
    // after them, and that writer is gone. The other cases each miss one of these.
    const Case kCases[] = {
        {"left by a killed writer", "progress.json.tmp-" + deadPid + "-3", true},
        {"of a writer still running", "progress.json.tmp-" + livePid + "-3", false},
        {"of another file", "other.json.tmp-" + deadPid + "-3", false},
        {"a longer name", "progress.json.tmp-" + deadPid + "-3.bak", false},
        {"a similar name", "progress.json.tmp-notes", false},
    };
    for (const auto& c : kCases) writeBytes(folder.path() / c.fileName, "partial");

    ProgressStore store(file(), log);

    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::exists(folder.path() / c.fileName), !c.removed);
    }
    // Clearing up after a killed writer is routine and gives the player no message.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ProgressStoreTest, RefusedWritesAreReportedAndChangeNothing) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture and get the store
        // as their argument.
        void (*write)(ProgressStore&);
        const char* words;
    };
    const Case kCases[] = {
        {"key that is not UTF-8", [](ProgressStore& s) { s.setInt("coins\xff", 1); },
         "not valid UTF-8"},
        {"a change of several keys with one not UTF-8",
         [](ProgressStore& s) { s.setInts({{ProgressKeys::coins, 1}, {"quad2\xff", 1}}); }, "not valid UTF-8"},
        {"float that is not a number",
         [](ProgressStore& s) { s.setFloat(ProgressKeys::BkMusic, std::nanf("")); },
         "not a finite"},
        {"infinite float", [](ProgressStore& s) { s.setFloat(ProgressKeys::BkMusic, INFINITY); },
         "not a finite"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a missing file, so the single value set below is all the store
        // holds.
        fs::remove(file());
        log.clearCapture();
        ProgressStore store(file(), log);
        store.setFloat(ProgressKeys::BkMusic, 0.25f);
        const std::string good = readBytes(file());

        c.write(store);

        // A refused value counts as a failed write even though the disk was never the problem.
        EXPECT_FALSE(store.lastWriteSucceeded());
        EXPECT_EQ(store.getFloat(ProgressKeys::BkMusic), 0.25f);
        // In the case of several keys the coins entry is valid by itself, yet it must not be
        // taken: the change is applied whole or not at all.
        EXPECT_EQ(store.ints().size() + store.floats().size(), 1u);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.lines()[0].text.find(c.words), std::string::npos) << log.lines()[0].text;
        // The same bytes as before, so the refusal came before anything was written to the file.
        EXPECT_EQ(readBytes(file()), good);
    }
}

}  // namespace
}  // namespace tq
