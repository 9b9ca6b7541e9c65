#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <latch>
#include <thread>

#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFolder.h"

namespace tq {
namespace {

namespace fs = std::filesystem;

// Two writers at once, as `trailquads progress set` beside another: each makes its own store on
// the same file and changes a key of its own; both changes must survive every round.
TEST(ProgressStoreTwoWriters, ConcurrentSetsOfDifferentKeysKeepBothValues) {
    test::TestFolder folder;
    const fs::path file = folder.path() / ProgressStore::kFileName;
    constexpr int kRounds = 300;
    int lost = 0;
    for (int round = 1; round <= kRounds; ++round) {
        std::latch start(2);
        auto writer = [&](std::string_view key, int value) {
            Log log;
            start.arrive_and_wait();
            ProgressStore store(file, log);
            store.setInt(key, value);
        };
        std::thread coins(writer, ProgressKeys::coins, round);
        std::thread bonus(writer, ProgressKeys::Bonus, round % 7);
        coins.join();
        bonus.join();
        Log log;
        const ProgressStore after(file, log);
        if (after.getInt(ProgressKeys::coins) != round || after.getInt(ProgressKeys::Bonus) != round % 7) ++lost;
    }
    EXPECT_EQ(lost, 0) << "rounds that lost a value, of " << kRounds;
}

TEST(ProgressStoreTwoWriters, TheGameSeesAndKeepsWhatAnotherProcessWrote) {
    test::TestFolder folder;
    const fs::path file = folder.path() / ProgressStore::kFileName;
    Log log;
    ProgressStore game(file, log);
    game.setInt(ProgressKeys::coins, 100);
    game.setFloat(ProgressKeys::BkMusic, 0.25f);

    ProgressStore tool(file, log);
    tool.setInt(ProgressKeys::coins, 5000);
    tool.setFloat(ProgressKeys::FullSound, 0.5f);
    // The game's read-change-write of the balance starts from what the tool wrote.
    EXPECT_EQ(game.getInt(ProgressKeys::coins), 5000);
    game.setInt(ProgressKeys::coins, game.getInt(ProgressKeys::coins) + 1500);
    game.setInt(ProgressKeys::LevelNumber, 2);

    const ProgressStore after(file, log);
    EXPECT_EQ(after.getInt(ProgressKeys::coins), 6500);
    EXPECT_EQ(after.getInt(ProgressKeys::LevelNumber), 2);
    EXPECT_EQ(after.getFloat(ProgressKeys::FullSound), 0.5f);
    EXPECT_EQ(after.getFloat(ProgressKeys::BkMusic), 0.25f);
}

// A change this store could not save stays its own when another writer changes the file.
TEST(ProgressStoreTwoWriters, AChangeNotYetSavedOutlivesAnotherWritersFile) {
    test::TestFolder folder;
    const fs::path file = folder.path() / ProgressStore::kFileName;
    EXPECT_TRUE(test::runInChild([&] {
        Log log;
        ProgressStore game(file, log);
        game.setInt(ProgressKeys::quad2, 1);
        ProgressStore tool(file, log);

        // Writes of more than a few bytes fail while the file size limit is tiny.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit tiny = saved;
        tiny.rlim_cur = 16;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
        game.setInt(ProgressKeys::coins, 700);
        ASSERT_FALSE(game.lastWriteSucceeded());
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);

        tool.setInt(ProgressKeys::Bonus, 3);
        EXPECT_EQ(game.getInt(ProgressKeys::coins), 700);
        EXPECT_EQ(game.getInt(ProgressKeys::Bonus), 3);
        game.setInt(ProgressKeys::LevelNumber, 4);

        const ProgressStore after(file, log);
        EXPECT_EQ(after.getInt(ProgressKeys::coins), 700);
        EXPECT_EQ(after.getInt(ProgressKeys::Bonus), 3);
        EXPECT_EQ(after.getInt(ProgressKeys::LevelNumber), 4);
        EXPECT_EQ(after.getInt(ProgressKeys::quad2), 1);
    }));
}

}  // namespace
}  // namespace tq
