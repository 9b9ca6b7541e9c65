/*
 * Checks the best-time store against real files in a new temporary folder for each case. The table
 * test records wins through one `RunRecords` and then opens a second one on the same path, so
 * memory and disk are held to the same expected values. The later tests cover the fastest time
 * over a level's quads, a path that cannot be written, and the text form of a time. Where warnings
 * matter, the log is set to capture its lines before the store is built, and the test searches
 * them afterwards.
 */
#include "progress/RunRecords.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"

namespace tq {
namespace {

namespace fs = std::filesystem;

struct Win {
    int level, quad;
    double seconds;
};
struct Best {
    int level, quad;
    // Empty when no time may be stored for that level and quad.
    std::optional<double> seconds;
};

// Each case starts from `stored` (nothing when empty) and counts its wins in order; the last
// win's result and the best times are checked, in the records and once more read back from the file.
TEST(RunRecords, BestTimeUpdates) {
    struct Case {
        const char* name;
        std::string stored;
        std::vector<Win> wins;
        // These describe the last win alone, as the result of each earlier one is overwritten.
        bool counted, newBest;
        // Compared only when `counted` is true, so the 0.0 in the uncounted rows is a filler.
        double bestAfter;
        std::vector<Best> bests;
        bool setAside;
    };
    // The level 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits. Its 9 seconds
    // would then beat the 61.25 won on level 1, and the row would fail on `newBest`.
    const Case cases[] = {
        {"first win", "", {{1, 0, 61.25}}, true, true, 61.25, {{1, 0, 61.25}, {1, 1, {}}, {2, 0, {}}}, false},
        {"slower", "", {{1, 0, 61.25}, {1, 0, 70.0}}, true, false, 61.25, {{1, 0, 61.25}}, false},
        {"as fast is no new best", "", {{1, 0, 61.25}, {1, 0, 61.25}}, true, false, 61.25, {{1, 0, 61.25}}, false},
        {"faster", "", {{1, 0, 61.25}, {1, 0, 48.119999}}, true, true, 48.119999, {{1, 0, 48.119999}}, false},
        {"another quad keeps its own", "", {{1, 0, 61.25}, {1, 3, 80.5}}, true, true, 80.5,
         {{1, 0, 61.25}, {1, 3, 80.5}}, false},
        {"level 20", "", {{20, 4, 250.0}}, true, true, 250.0, {{20, 4, 250.0}, {19, 4, {}}}, false},
        {"free mode counts nothing", "", {{0, 0, 30.0}}, false, false, 0.0, {{1, 0, {}}}, false},
        {"no level 21 nor quad 5", "", {{21, 0, 30.0}, {3, 5, 30.0}}, false, false, 0.0, {{20, 0, {}}}, false},
        {"kept from an earlier run", R"({"best": [{"level": 7, "quad": 2, "seconds": 90.5}]})",
         {{7, 2, 95.0}}, true, false, 90.5, {{7, 2, 90.5}}, false},
        {"damaged file set aside", "{\"best\": [", {{1, 0, 61.25}}, true, true, 61.25, {{1, 0, 61.25}}, true},
        {"level out of range set aside", R"({"best": [{"level": 4294967297, "quad": 0, "seconds": 9}]})",
         {{1, 0, 61.25}}, true, true, 61.25, {{1, 0, 61.25}}, true},
        {"a time of zero set aside", R"({"best": [{"level": 2, "quad": 0, "seconds": 0}]})", {{2, 0, 50.0}},
         true, true, 50.0, {{2, 0, 50.0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestFolder folder;
        const fs::path file = folder.path() / RunRecords::kFileName;
        // With nothing stored no file is made at all, which is a different start from an empty
        // file.
        if (!c.stored.empty()) test::writeBytes(file, c.stored);
        Log log;
        log.setCapture(true);
        RunRecords records(file, log);
        RunRecords::WinResult last;
        for (const Win& w : c.wins) last = records.recordWin(w.level, w.quad, w.seconds);
        EXPECT_EQ(last.counted, c.counted);
        EXPECT_EQ(last.newBest, c.newBest);
        if (c.counted) {
            EXPECT_EQ(last.bestSeconds, c.bestAfter);
        }
        // Opened while `records` is still alive, so a win has to be on disk by the time
        // `recordWin` returns, not only once the store is destroyed.
        const RunRecords again(file, log);
        for (const Best& b : c.bests) {
            EXPECT_EQ(records.best(b.level, b.quad), b.seconds) << "level " << b.level << " quad " << b.quad;
            EXPECT_EQ(again.best(b.level, b.quad), b.seconds) << "read back, level " << b.level << " quad " << b.quad;
        }
        bool warned = false;
        for (const auto& line : log.lines()) warned = warned || line.text.find("could not be read") != std::string::npos;
        EXPECT_EQ(warned, c.setAside);
        int asideFiles = 0;
        // `rfind` with position 0 matches only at the start of the name.
        for (const std::string& name : test::namesIn(folder.path()))
            asideFiles += name.rfind(std::string(RunRecords::kFileName) + ".corrupt-", 0) == 0 ? 1 : 0;
        // One file even though the path was opened twice: the win after the damaged file was set
        // aside must have left a file the second store can read.
        EXPECT_EQ(asideFiles, c.setAside ? 1 : 0);
        // Nothing counted, nothing written.
        if (!c.counted && c.stored.empty()) {
            EXPECT_FALSE(fs::exists(file));
        }
    }
}

TEST(RunRecords, TheFastestQuadIsTheLevelsBest) {
    test::TestFolder folder;
    Log log;
    RunRecords records(folder.path() / RunRecords::kFileName, log);
    EXPECT_EQ(records.bestOfLevel(5), std::nullopt);
    // The fastest time is neither the first nor the last one recorded, so keeping either of those
    // would fail.
    records.recordWin(5, 1, 70.0);
    records.recordWin(5, 4, 65.0);
    records.recordWin(5, 0, 68.0);
    EXPECT_EQ(records.bestOfLevel(5), 65.0);
    EXPECT_EQ(records.bestOfLevel(6), std::nullopt);
}

// A file that cannot be written keeps the best in memory and says so once.
TEST(RunRecords, AFailedWriteKeepsTheBestForTheRunAndIsToldOnce) {
    test::TestFolder folder;
    // An ordinary file stands where the store's folder should be, so no file can be created below
    // it, whatever rights the test runs with.
    test::writeBytes(folder.path() / "not-a-folder", "x");
    Log log;
    log.setCapture(true);
    RunRecords records(folder.path() / "not-a-folder" / RunRecords::kFileName, log);
    EXPECT_TRUE(records.recordWin(3, 0, 50.0).newBest);
    EXPECT_FALSE(records.lastWriteSucceeded());
    // A second new best gives the store another chance to complain, without which the count of one
    // below would prove little.
    EXPECT_TRUE(records.recordWin(3, 0, 45.0).newBest);
    EXPECT_EQ(records.best(3, 0), 45.0);
    int told = 0;
    for (const auto& line : log.lines()) told += line.text.rfind("Best times could not be saved to ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(told, 1);
}

// Times are rounded to hundredths before they are split into minutes and seconds: 59.996 becomes
// 6000 hundredths and so "01:00.00", not "00:60.00". Negative times show as zero.
TEST(RunRecords, ClockTextShowsMinutesSecondsAndHundredths) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0.0, "00:00.00"}, {5.004, "00:05.00"}, {36.11999919, "00:36.12"}, {59.996, "01:00.00"},
                 {61.25, "01:01.25"}, {3599.99, "59:59.99"}, {-3.0, "00:00.00"}};
    for (const auto& c : cases) EXPECT_EQ(RunRecords::clockText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace tq
