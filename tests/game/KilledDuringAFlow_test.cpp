#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "tests/support/TestFolder.h"

namespace tq {
namespace {

namespace fs = std::filesystem;

// A flow of the game that changes two keys of the saved progress at once. Killed at any moment,
// the game must leave both keys as they were before it or both as the flow sets them.
struct Flow {
    const char* name;
    const char* playFile;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string_view, int>> preset;
    std::string_view firstKey;
    std::string_view secondKey;
    std::pair<int, int> before;
    std::pair<int, int> after;
};

const Flow kFlows[] = {
    {"buying the third quad", "kill_buy.play", {"--scene", "MainMenu"},
     {{ProgressKeys::coins, 10000}, {ProgressKeys::onlyone, 1}, {ProgressKeys::LockNumber, 1}, {ProgressKeys::NewOne, 1}},
     ProgressKeys::coins, ProgressKeys::quad3, {10000, 0}, {0, 1}},
    {"winning level 3", "kill_win.play", {"--frame-dt", "0.02", "--scene", "demo"},
     {{ProgressKeys::LevelNumber, 3}, {ProgressKeys::LockNumber, 3}, {ProgressKeys::onlyone, 1}, {ProgressKeys::NewOne, 1}},
     ProgressKeys::coins, ProgressKeys::LevelNumber, {0, 3}, {1500, 4}},
};

// When a run is killed: at the first time the store's file is replaced (where a flow that saves
// its keys one by one has saved only the first), a little after the first temporary of a write
// appears (inside the write), or at a random moment of the run.
enum class KillAt { FirstReplacement, InsideTheFirstWrite, AnyMoment };

// Starts the game on `folder` with the flow's play file; its output goes nowhere.
pid_t startGame(const Flow& flow, const fs::path& folder) {
    std::vector<std::string> words = {TQ_GAME_EXE, "--headless", "--data-dir", folder.string(), "--play",
                                      std::string(TQ_PLAY_DIR) + "/" + flow.playFile};
    words.insert(words.end(), flow.arguments.begin(), flow.arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        std::FILE* nothing = std::freopen("/dev/null", "w", stdout);
        nothing = std::freopen("/dev/null", "w", stderr);
        (void)nothing;
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

// Waits until a file whose name starts with `prefix` shows `event` in the watched folder, or
// the game has ended, or `patience` has passed; false when the moment did not come.
bool waitForFileEvent(int watch, pid_t game, std::uint32_t event, const std::string& prefix,
                      std::chrono::milliseconds patience) {
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    alignas(inotify_event) char buffer[4096];
    while (std::chrono::steady_clock::now() < giveUp) {
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, 20) <= 0) {
            if (::waitpid(game, nullptr, WNOHANG) == game) return false;
            continue;
        }
        const ssize_t length = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < length;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((e->mask & event) != 0 && e->len > 0 && std::string(e->name).rfind(prefix, 0) == 0) return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    return false;
}

struct Figures {
    int kills = 0;
    int before = 0;
    int after = 0;
    int oneKeyOnly = 0;
};

// Runs the flow once, killed at `when`; adds what the store kept to `figures`.
void killOnce(const Flow& flow, KillAt when, std::mt19937& random, Figures& figures) {
    test::TestFolder folder("tq-kill");
    {
        Log log;
        ProgressStore store(folder.path() / ProgressStore::kFileName, log);
        for (const auto& [key, value] : flow.preset) store.setInt(key, value);
    }
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder.path().c_str(), IN_CREATE | IN_MOVED_TO), 0);
    const pid_t game = startGame(flow, folder.path());
    ASSERT_GT(game, 0);
    const std::string storeName = ProgressStore::kFileName;
    const auto patience = std::chrono::seconds(20);
    switch (when) {
        case KillAt::FirstReplacement:
            waitForFileEvent(watch, game, IN_MOVED_TO, storeName, patience);
            break;
        case KillAt::InsideTheFirstWrite:
            if (waitForFileEvent(watch, game, IN_CREATE, storeName + ".tmp-", patience)) {
                std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
            }
            break;
        case KillAt::AnyMoment:
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150'000)(random)));
            break;
    }
    ::kill(game, SIGKILL);
    int status = 0;
    ::waitpid(game, &status, 0);
    ::close(watch);
    ++figures.kills;

    Log log;
    ProgressStore store(folder.path() / ProgressStore::kFileName, log);
    const std::pair<int, int> kept{store.getInt(flow.firstKey), store.getInt(flow.secondKey)};
    if (kept == flow.before) {
        ++figures.before;
    } else if (kept == flow.after) {
        ++figures.after;
    } else {
        ++figures.oneKeyOnly;
        ADD_FAILURE() << flow.name << ": killed, the store kept " << flow.firstKey << " " << kept.first << " and "
                      << flow.secondKey << " " << kept.second;
    }
}

// How many runs of each kind a flow gets: a few by default, more with TQ_KILLS=N for a longer
// look.
int killsPerKind() {
    const char* asked = std::getenv("TQ_KILLS");
    const int n = asked != nullptr ? std::atoi(asked) : 0;
    return n > 0 ? n : 8;
}

TEST(KilledDuringAFlowTest, ThePurchaseAndTheWinKeepBothKeysOrNeither) {
    std::mt19937 random(1919);
    const int kills = killsPerKind();
    for (const Flow& flow : kFlows) {
        SCOPED_TRACE(flow.name);
        Figures figures;
        for (int k = 0; k < kills; ++k) {
            for (KillAt when : {KillAt::FirstReplacement, KillAt::InsideTheFirstWrite, KillAt::AnyMoment}) {
                killOnce(flow, when, random, figures);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
        std::printf("%s: %d kills, %d left as before, %d finished, %d left one key without the other\n", flow.name,
                    figures.kills, figures.before, figures.after, figures.oneKeyOnly);
        // The first replacement of the file carries the flow's whole change, so those kills do
        // not all leave the store as before.
        EXPECT_GT(figures.after, 0);
    }
}

}  // namespace
}  // namespace tq
