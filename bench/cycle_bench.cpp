// Memory over many trips between the main menu and a level, in a window, as a player makes them:
// the resident memory at each main-menu start and its slope per trip. A level's pictures,
// meshes and textures must go with the level, so after the first trips the memory stays flat.
//   xvfb-run -a -s "-screen 0 1280x720x24" ./bench/cycle_bench
// TQ_GAME=OTHER/trailquads measures another build; TQ_CYCLES sets the number of trips (50).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"

namespace {

// Offline, so no ad covers the menu: each main-menu start then logs this line once.
constexpr const char* kMenuStartLine = "No internet connection.";
constexpr int kSkippedCycles = 5;  // the first trips fill caches that are meant to stay

std::string playFile(int cycles) {
    std::ostringstream play;
    // The first menu start shows the privacy notice once.
    for (int i = 0; i < cycles; ++i) {
        play << "wait 0.5\nkey Escape tap\nwait-until-visible MenuButton 2\nclick MenuButton\n"
                "wait-until-scene MainMenu 5\n";
        if (i == 0) play << "wait-until-visible PrivacyOk 3\nclick PrivacyOk\n";
        play << "click PlayBtn\nwait-until-visible ModesPanel 3\nclick Mode0\nclick ModesContinue\n"
                "click Level1\nclick LevelContinue\nwait-until-scene demo 5\n";
    }
    return play.str();
}

double residentMib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;  // in kB
    }
    return 0.0;
}

int countLines(const std::string& file, const std::string& text) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// Least-squares slope of `y` over its index.
double slope(const std::vector<double>& y) {
    const double n = static_cast<double>(y.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double x = static_cast<double>(i);
        sx += x;
        sy += y[i];
        sxx += x * x;
        sxy += x * y[i];
    }
    const double d = n * sxx - sx * sx;
    return d == 0.0 ? 0.0 : (n * sxy - sx * sy) / d;
}

void BM_MenuLevelCycles(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("the trips are made in a window: run under xvfb-run");
        return;
    }
    const char* cyclesText = std::getenv("TQ_CYCLES");
    const int cycles = cyclesText != nullptr && std::atoi(cyclesText) > kSkippedCycles ? std::atoi(cyclesText) : 50;
    char folder[] = "/tmp/tq-cycle-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = folder;
    const std::string play = dir + "/cycles.play";
    const std::string log = dir + "/run.log";
    std::ofstream(play) << playFile(cycles);
    const std::vector<std::string> args = {"--offline", "--scene", "demo", "--play", play, "--data-dir", dir,
                                           "--width", "1280", "--height", "720", "--seed", "7", "--log", log};
    std::vector<double> rss;
    bool finished = false;
    for (auto _ : state) {
        const pid_t pid = startGame(args);
        if (pid == 0) break;
        int status = 0;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const int starts = countLines(log, kMenuStartLine);
            // A start seen late is sampled late: still after its level was freed.
            while (static_cast<int>(rss.size()) < starts) rss.push_back(residentMib(pid));
            if (waitpid(pid, &status, WNOHANG) == pid) break;
        }
        finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::remove(play.c_str());
    std::remove(log.c_str());
    if (!finished || static_cast<int>(rss.size()) <= kSkippedCycles + 1) {
        state.SkipWithError("the game did not make its trips (see the play file's messages)");
        return;
    }
    const std::vector<double> settled(rss.begin() + kSkippedCycles, rss.end());
    state.counters["cycles"] = static_cast<double>(rss.size());
    state.counters["rss_first_mib"] = rss.front();
    state.counters["rss_settled_mib"] = settled.front();
    state.counters["rss_last_mib"] = rss.back();
    state.counters["growth_after_settling_mib"] = rss.back() - settled.front();
    state.counters["slope_mib_per_cycle"] = slope(settled);
    std::ostringstream each;
    for (double r : rss) each << static_cast<int>(r + 0.5) << ' ';
    state.SetLabel("MiB at each menu start: " + each.str());
}
BENCHMARK(BM_MenuLevelCycles)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
