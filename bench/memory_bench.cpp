#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the game executable with `args` (its output thrown away) and gives its peak resident
// memory in MiB as the kernel counted it, or a negative figure when it did not run to the end.
// TQ_GAME names another build of the game to measure, for figures before and after a change.
double peakRssMib(const std::vector<std::string>& args) {
    const char* other = std::getenv("TQ_GAME");
    std::vector<std::string> all = {other != nullptr && *other != '\0' ? other : TQ_GAME_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1.0;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// Peak resident memory of a whole run of the game: state.range(0) picks the scene (0 the drive
// test ground, 1 the mountain world on autopilot), state.range(1) the window (1) or headless (0).
// The windowed runs need a display: xvfb-run -a -s "-screen 0 1280x720x24" ./bench/memory_bench
void BM_PeakRss(benchmark::State& state) {
    const bool demo = state.range(0) == 1;
    const bool windowed = state.range(1) == 1;
    if (windowed && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("the windowed run needs a display (xvfb-run)");
        return;
    }
    std::vector<std::string> args = demo ? std::vector<std::string>{"--scene", "demo", "--autopilot", "--seconds", "30"}
                                         : std::vector<std::string>{"--sandbox", "drive", "--drive", "throttle:20",
                                                                    "--seconds", "20"};
    args.insert(args.end(), {"--width", "1280", "--height", "720", "--seed", "7"});
    if (!windowed) args.emplace_back("--headless");
    double peak = 0.0;
    for (auto _ : state) peak = peakRssMib(args);
    if (peak < 0.0) {
        state.SkipWithError("the game did not run to its end");
        return;
    }
    state.counters["peak_rss_mib"] = peak;
    state.SetLabel(std::string(demo ? "demo" : "drive ground") + (windowed ? ", window" : ", headless"));
}
BENCHMARK(BM_PeakRss)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"demo", "window"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
