#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "GameProcess.h"

namespace {

// What a whole run of the game cost, as the kernel counted it; `ran` is false when it did not run
// to its end.
struct RunCost {
    bool ran = false;
    double peakRssMib = 0.0;
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
};

// Runs the game executable with `args` to its end (see startGame).
RunCost runGame(const std::vector<std::string>& args) {
    RunCost cost;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = startGame(args);
    if (pid == 0) return cost;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return cost;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    cost.ran = true;
    cost.peakRssMib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    cost.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    cost.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return cost;
}

// A fresh data folder per run, so each starts as a first run does.
std::string freshDataDir() {
    char folder[] = "/tmp/tq-run-bench-XXXXXX";
    return mkdtemp(folder) != nullptr ? folder : "/tmp";
}

// Peak resident memory and processor time of a whole run of the game, played as a player would
// (frames paced by the display in a window): state.range(0) picks the scene (0 the drive test
// ground, 1 a mountain level driven by the autopilot), state.range(1) the window (1) or headless
// (0). The windowed runs need a display: xvfb-run -a -s "-screen 0 1280x720x24" ./bench/run_bench
void BM_WholeRun(benchmark::State& state) {
    const bool demo = state.range(0) == 1;
    const bool windowed = state.range(1) == 1;
    if (windowed && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("the windowed run needs a display (xvfb-run)");
        return;
    }
    const std::string data = freshDataDir();
    std::vector<std::string> args = {"--data-dir", data, "--width", "1280", "--height", "720", "--seed", "7"};
    if (demo) {
        // In a window the play file answers the consent form as a player would.
        if (windowed) args.insert(args.end(), {"--scene", "demo", "--play", TQ_BENCH_DIR "/drive_level.play"});
        else args.insert(args.end(), {"--scene", "demo", "--autopilot", "--seconds", "30"});
    } else {
        args.insert(args.end(), {"--sandbox", "drive", "--drive", "throttle:20", "--seconds", "20"});
    }
    if (!windowed) args.emplace_back("--headless");
    RunCost cost;
    for (auto _ : state) cost = runGame(args);
    if (!cost.ran) {
        state.SkipWithError("the game did not run to its end");
        return;
    }
    state.counters["peak_rss_mib"] = cost.peakRssMib;
    state.counters["cpu_s_per_s"] = cost.cpuSeconds / cost.wallSeconds;
    state.SetLabel(std::string(demo ? "demo" : "drive ground") + (windowed ? ", window" : ", headless"));
}
BENCHMARK(BM_WholeRun)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"demo", "window"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Seconds from the process's start to its first drawn frame (the loading screen), as the game
// logs it, over five starts.
void BM_FirstFrame(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("the first frame needs a display (xvfb-run)");
        return;
    }
    std::vector<double> firsts;
    for (auto _ : state) {
        const std::string data = freshDataDir();
        const std::string log = data + "/run.log";
        if (!runGame({"--data-dir", data, "--seconds", "0.3", "--log", log}).ran) continue;
        std::ifstream lines(log);
        const std::string marker = "First frame drawn ";
        for (std::string line; std::getline(lines, line);) {
            const std::size_t at = line.find(marker);
            if (at != std::string::npos) firsts.push_back(std::stod(line.substr(at + marker.size())));
        }
    }
    if (firsts.empty()) {
        state.SkipWithError("no run logged its first frame");
        return;
    }
    std::sort(firsts.begin(), firsts.end());
    state.counters["first_frame_s"] = firsts[firsts.size() / 2];
}
BENCHMARK(BM_FirstFrame)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
