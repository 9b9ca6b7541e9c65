/*
 * Tests two services that leave files behind: an event log kept as JSON lines, and a crash
 * reporter that writes a report while its process dies. The analytics cases log events and then
 * compare the list in memory, the file's bytes or the log messages. In the fatal cases a child
 * process installs the reporter and is killed, and the parent reads the report left at a path they
 * share.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/backends/headless/Harness.h"
#include "platform/core/Log.h"
#include "platform/services/Analytics.h"
#include "tests/support/TestFolder.h"

namespace tq {
namespace {

// A file that is missing or cannot be opened gives an empty string, so a lost report shows up as a
// failed search for its text.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Analytics, EventsAreKeptAndAppendedAsJsonLinesOnceCollectionIsOn) {
    Harness h;
    Analytics& analytics = h.services().analytics();
    // Logged while collection is off, so it is dropped and not queued: the value 1 must be missing
    // from the file compared below.
    analytics.logEvent("Level_Number", "Success", 1);
    EXPECT_TRUE(analytics.events().empty()) << "collection starts off";
    analytics.setAnalyticsCollectionEnabled(true);
    analytics.logEvent("Level_Number", "Success", 3);
    analytics.logEvent("Level_Number", "Crashed", 4);
    ASSERT_EQ(analytics.events().size(), 2u);
    EXPECT_EQ(analytics.events()[1].parameter, "Crashed");
    EXPECT_EQ(readFile(analytics.file()),
              "{\"event\":\"Level_Number\",\"params\":{\"Success\":3}}\n"
              "{\"event\":\"Level_Number\",\"params\":{\"Crashed\":4}}\n");
}

TEST(Analytics, AnUnwritableFileIsReportedOnce) {
    Harness h;
    Analytics analytics(h.dataDir(), h.log());  // a folder: nothing can be appended to it
    analytics.setAnalyticsCollectionEnabled(true);
    analytics.logEvent("e", "p", 1);
    analytics.logEvent("e", "p", 2);
    EXPECT_EQ(h.log().countContaining("Analytics: cannot append to '" + h.dataDir().string() + "'"), 1);
    EXPECT_EQ(analytics.events().size(), 2u);
}

// What else may be found at the file's path: each is refused at once (a named pipe would hang
// the result screen), with one message, and the events stay in memory.
TEST(Analytics, OnlyARegularFileIsAppendedTo) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* why;
    };
    // The device case goes through a symbolic link, yet the expected reason speaks of a device, so
    // the kind is judged by what the link leads to.
    const Case cases[] = {
        {"a named pipe without a reader", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "it is a named pipe, not a file"},
        {"a device", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "it is a device, not a file"},
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "it is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestFolder dir("tq-analytics");
        const std::filesystem::path file = dir.path() / Analytics::kFileName;
        c.make(file);
        Log log;
        log.setCapture(true);
        Analytics analytics(file, log);
        analytics.setAnalyticsCollectionEnabled(true);
        analytics.logEvent("Level_Number", "Success", 2);
        analytics.logEvent("Level_Number", "Success", 3);
        EXPECT_EQ(analytics.events().size(), 2u);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, "Analytics: cannot append to '" + file.string() + "' (" + c.why +
                                           "); events are kept for this run only.");
    }
}

TEST(Analytics, TheFileKeepsOnlyItsNewestWholeLinesWithinItsCap) {
    test::TestFolder dir("tq-analytics");
    const std::filesystem::path file = dir.path() / Analytics::kFileName;
    Log log;
    Analytics analytics(file, log);
    const std::string line = "{\"event\":\"Level_Number\",\"params\":{\"Success\":7}}\n";  // 48 bytes
    // Room for three lines and part of a fourth: 3 * 48 + 10 = 154 bytes. Seven events make 336
    // bytes, so only levels 5, 6 and 7 (144 bytes) remain. The 10 spare bytes stay unused, because
    // a cut line would not be valid JSON.
    analytics.setMaxBytes(3 * line.size() + 10);
    analytics.setAnalyticsCollectionEnabled(true);
    for (int level = 1; level <= 7; ++level) analytics.logEvent("Level_Number", "Success", level);
    EXPECT_EQ(readFile(file),
              "{\"event\":\"Level_Number\",\"params\":{\"Success\":5}}\n"
              "{\"event\":\"Level_Number\",\"params\":{\"Success\":6}}\n"
              "{\"event\":\"Level_Number\",\"params\":{\"Success\":7}}\n");

    // A file already far over the cap (from an older game) is cut down at the next event.
    test::writeBytes(file, std::string(5000, 'x') + "\n" + line);
    // The last two lines take 96 bytes and fit in 154. The long line does not, and it must go
    // whole instead of leaving a tail of x characters.
    analytics.logEvent("Level_Number", "Success", 8);
    EXPECT_EQ(readFile(file), line + "{\"event\":\"Level_Number\",\"params\":{\"Success\":8}}\n");
}

// The order of the fields matters: members are built in the order they are declared, and the
// report's path is taken from the folder.
class CrashReporterTest : public ::testing::Test {
protected:
    test::TestFolder folder_{"tq-crash"};
    std::filesystem::path report_ = folder_.path() / "crash.txt";
};

TEST_F(CrashReporterTest, AFatalSignalLeavesAReportAndStillKillsTheProcess) {
    struct Case {
        const char* name;
        int signal;
        const char* words;
    };
    const Case cases[] = {{"segmentation fault", SIGSEGV, "signal: 11 SIGSEGV"}, {"abort", SIGABRT, "signal: 6 SIGABRT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The block runs in a child process, because the signal really ends it. KilledBySignal
        // accepts only a death by that same signal, so a handler that wrote the report and then
        // exited normally would fail here.
        EXPECT_EXIT(
            {
                CrashReporter reporter(report_);
                reporter.install();
                ::raise(c.signal);
            },
            ::testing::KilledBySignal(c.signal), "");
        const std::string text = readFile(report_);
        EXPECT_NE(text.find("kind: fatal signal"), std::string::npos) << text;
        EXPECT_NE(text.find(c.words), std::string::npos) << text;
    }
}

TEST_F(CrashReporterTest, AnUncaughtExceptionIsReportedWithItsMessage) {
    // An exception that tries to leave a noexcept function calls std::terminate, which ends in
    // abort; hence SIGABRT. The report must still name the exception and its message, although a
    // signal follows.
    EXPECT_EXIT(
        {
            CrashReporter reporter(report_);
            reporter.install();
            reporter.setReportUncaughtExceptionsAsFatal(true);
            // The test framework catches what escapes a test; nobody catches it here.
            std::function<void()> thrower = [] { throw std::runtime_error("wheel fell off"); };
            [&thrower]() noexcept { thrower(); }();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const std::string text = readFile(report_);
    EXPECT_NE(text.find("kind: uncaught exception"), std::string::npos) << text;
    EXPECT_NE(text.find("severity: fatal"), std::string::npos) << text;
    EXPECT_NE(text.find("what: wheel fell off"), std::string::npos) << text;
}

TEST_F(CrashReporterTest, OnlyOneReporterAtATimeAndTheHandlersGoWithIt) {
    {
        // Both objects live at once, but only the first gets the handlers. Leaving this block must
        // release them, or the install after it would be refused too.
        CrashReporter first(report_);
        CrashReporter second(report_);
        EXPECT_TRUE(first.install());
        EXPECT_FALSE(second.install());
    }
    CrashReporter again(report_);
    EXPECT_TRUE(again.install());
}

}  // namespace
}  // namespace tq
