#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "tests/support/TestFolder.h"

namespace tq {
namespace {

namespace fs = std::filesystem;

// Writes coins = previous + 1, + 2, ... until killed, and reports each completed write on `ack`.
[[noreturn]] void writeUntilKilled(const fs::path& file, int ack) {
    Log log;
    ProgressStore store(file, log);
    for (int value = store.getInt(ProgressKeys::coins) + 1;; ++value) {
        store.setInt(ProgressKeys::coins, value);
        if (!store.lastWriteSucceeded()) ::_exit(2);
        if (::write(ack, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) ::_exit(3);
    }
}

// The game may be killed at any moment (closed from the task manager, power cut on a laptop with a
// flat battery): the store it leaves behind must always load, holding the last completed write or
// the one that was in flight.
TEST(ProgressStoreKillTest, KilledWriterAlwaysLeavesACompleteStore) {
    test::TestFolder folder;
    const fs::path file = folder.path() / ProgressStore::kFileName;
    constexpr int kKills = 1000;
    constexpr unsigned kSeed = 1223;
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 3000);

    int stored = 0;
    int killsDuringAWrite = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int ack[2];
        ASSERT_EQ(::pipe(ack), 0);
        std::fflush(stdout);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(ack[0]);
            writeUntilKilled(file, ack[1]);
        }
        ::close(ack[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped on its own at kill " << kill << " (status " << status << ")";

        int acknowledged = stored;
        int value = 0;
        while (::read(ack[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            acknowledged = value;
        }
        ::close(ack[0]);

        Log log;
        log.setCapture(true);
        ProgressStore store(file, log);
        ASSERT_TRUE(log.lines().empty()) << "kill " << kill << ": " << log.lines()[0].text;
        stored = store.getInt(ProgressKeys::coins);
        ASSERT_TRUE(stored == acknowledged || stored == acknowledged + 1)
            << "kill " << kill << ": stored " << stored << ", last acknowledged " << acknowledged;
        killsDuringAWrite += stored == acknowledged + 1;
    }

    // No store set aside, and the loads removed what the killed writers left half-written.
    EXPECT_EQ(test::namesIn(folder.path()), std::vector<std::string>{ProgressStore::kFileName});
    EXPECT_GT(stored, 0) << "the writers never completed a write";
    std::printf(
        "%d kills, %d completed writes, %d kills after a write replaced the file and before"
        " it was acknowledged\n",
        kKills, stored, killsDuringAWrite);
}

}  // namespace
}  // namespace tq
