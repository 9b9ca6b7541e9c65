#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/app/UrlLauncher.h"
#include "tests/support/TestFolder.h"

namespace tq {
namespace {

namespace fs = std::filesystem;

// A browser that stays open until the test lets it go, then fails: the game must go on while
// it runs and hear of its end later.
fs::path fakeOpener(const fs::path& dir) {
    const fs::path script = dir / "opener";
    test::writeBytes(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + (dir / "opened").string() +
                                 "\"\nwhile [ ! -e \"" + (dir / "go").string() + "\" ]; do sleep 0.01; done\nexit 3\n");
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

TEST(UrlLauncher, StartsTheOpenerWithoutWaitingAndReapsItWhenItEnds) {
    test::TestFolder dir("tq-opener");
    UrlLauncher launcher(fakeOpener(dir.path()).string());
    const std::string url = "https://example.com/?a=1&b=2";
    // Waiting for the opener here would never return: it ends only once told to below.
    ASSERT_TRUE(launcher.start(url));
    EXPECT_EQ(launcher.running(), 1u);
    EXPECT_TRUE(launcher.reap().empty()) << "still running";

    test::writeBytes(dir.path() / "go", "");
    std::vector<UrlLauncher::Ended> ended;
    for (int i = 0; i < 1000 && ended.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ended = launcher.reap();
    }
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].url, url);
    EXPECT_FALSE(ended[0].succeeded) << "its exit status 3 is a failure";
    EXPECT_EQ(launcher.running(), 0u);
    EXPECT_EQ(test::readBytes(dir.path() / "opened"), url) << "the address reaches it as one argument";
}

TEST(UrlLauncher, AnOpenerThatIsNotThereIsReportedAtOnce) {
    UrlLauncher launcher("/nonexistent/xdg-open");
    EXPECT_FALSE(launcher.start("https://example.com/"));
    EXPECT_EQ(launcher.running(), 0u);
}

}  // namespace
}  // namespace tq
