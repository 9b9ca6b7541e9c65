// Winning times of the level autopilot: every level with every quad, headless, in game seconds
// (the "win_s" counter; 0 when the run was not won within its five minutes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <iostream>

#include "scenes/SceneOptions.h"
#include "level/Player.h"
#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/backends/headless/Harness.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "scenes/Scenes.h"

namespace tq {
namespace {

double winningSeconds(int level, int quad) {
    HarnessOptions options;
    options.frameSeconds = 0.02f;
    options.automaticServices = true;
    Harness h(options);
    Engine& e = h.engine();
    auto& store = e.provide(std::make_unique<ProgressStore>(h.dataDir() / "progress.json", e.log()));
    store.setInt(ProgressKeys::LevelNumber, level);
    store.setInt(ProgressKeys::player, quad);
    installPhysics(e);
    SceneOptions o;
    o.autopilot = true;
    registerScenes(e, o, std::cout);
    e.startScene("demo");
    while (e.sceneName() == "demo" && e.time().timeSeconds < 305.0) {
        h.runFrames(1);
        SceneObject* panel = e.sceneName() == "demo" ? e.findByName("WinPanel") : nullptr;
        if (panel != nullptr && panel->activeSelf()) return e.time().timeSeconds;
    }
    return 0.0;
}

void BM_AutopilotLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int quad = static_cast<int>(state.range(1));
    double seconds = 0.0;
    for (auto _ : state) seconds = winningSeconds(level, quad);
    state.counters["win_s"] = seconds;
}

BENCHMARK(BM_AutopilotLevel)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 20, 1), benchmark::CreateDenseRange(0, 4, 1)})
    ->ArgNames({"level", "quad"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Headless driving speed of the gameplay scene: the autopilot drives a mountain (7) and a snow
// (6) level at the default 60 frames per game second; the world's build is left out. The counter
// is game seconds per wall second.
void BM_AutopilotDriveRate(benchmark::State& state) {
    constexpr double kDriveSeconds = 40.0;
    double gameSeconds = 0.0;
    for (auto _ : state) {
        HarnessOptions options;
        options.frameSeconds = 1.0f / 60.0f;
        options.automaticServices = true;
        Harness h(options);
        Engine& e = h.engine();
        auto& store = e.provide(std::make_unique<ProgressStore>(h.dataDir() / "progress.json", e.log()));
        store.setInt(ProgressKeys::LevelNumber, static_cast<int>(state.range(0)));
        installPhysics(e);
        SceneOptions o;
        o.autopilot = true;
        registerScenes(e, o, std::cout);
        e.startScene("demo");
        h.runFrames(3);  // the first physics step builds the world's collision meshes
        const auto wallStart = std::chrono::steady_clock::now();
        const double start = e.time().timeSeconds;
        while (e.sceneName() == "demo" && e.time().timeSeconds - start < kDriveSeconds) h.runFrames(1);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        state.SetIterationTime(wall.count());
        gameSeconds += e.time().timeSeconds - start;
    }
    state.counters["game_seconds_per_second"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_AutopilotDriveRate)->Arg(7)->Arg(6)->ArgName("level")->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace tq
