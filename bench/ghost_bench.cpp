// What the ghost of the best run costs: its per-frame update on the real level scene (the copy's
// pose between two samples, its wheels, on a five-minute ghost), the size of a five-minute ghost
// file, and a whole windowed frame of a level with the ghost shown against one with it switched
// off in the settings. The windowed benchmark needs a display:
//   xvfb-run -a -s "-screen 0 1280x720x24" ./bench/ghost_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>

#include "level/GhostFile.h"
#include "level/GhostRun.h"
#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/backends/headless/Harness.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/core/AtomicFile.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "progress/RunRecords.h"
#include "scenes/SceneOptions.h"
#include "scenes/Scenes.h"

namespace tq {
namespace {

constexpr double kFiveMinutes = 300.0;

// Five minutes round a 200 m circle at a walking pace, wheels turning and bouncing.
GhostTrack fiveMinuteGhost(std::uint64_t layout) {
    GhostTrack t;
    t.level = 1;
    t.quad = 0;
    t.layout = layout;
    const auto count = static_cast<std::size_t>(kFiveMinutes / t.sampleSeconds) + 1;
    for (std::size_t i = 0; i < count; ++i) {
        const float s = static_cast<float>(i) * t.sampleSeconds;
        GhostPose p;
        p.positionMeters = {100.0f * std::cos(s * 0.05f), 2.0f + 0.1f * std::sin(s * 3.0f), 100.0f * std::sin(s * 0.05f)};
        p.rotation = glm::angleAxis(-s * 0.05f, glm::vec3(0, 1, 0));
        p.steerDegrees = 8.0f;
        for (std::size_t w = 0; w < 4; ++w) {
            p.spinDegrees[w] = std::fmod(s * 400.0f + static_cast<float>(w) * 30.0f, 360.0f);
            p.dropMeters[w] = 0.12f + 0.05f * std::sin(s * 5.0f + static_cast<float>(w));
        }
        t.samples.push_back(p);
    }
    return t;
}

// Level 1 with quad 0 in `h`, the autopilot driving; with a ghost on file when `ghost` (the
// autopilot's own winning run), switched off in the settings otherwise.
void startLevel(Harness& h, bool ghost) {
    Engine& e = h.engine();
    auto& store = e.provide(std::make_unique<ProgressStore>(h.dataDir() / "progress.json", e.log()));
    e.provide(std::make_unique<RunRecords>(h.dataDir() / RunRecords::kFileName, e.log()));
    store.setInt(ProgressKeys::LevelNumber, 1);
    store.setInt(ProgressKeys::player, 0);
    GhostRun::setShown(store, ghost);
    installPhysics(e);
    SceneOptions o;
    o.autopilot = true;
    registerScenes(e, o, std::cout);
}

// One frame's update of a shown ghost: the pose between two samples of a five-minute ghost, set
// on the copy and its wheels, on the level's own copy of the quad. "file_kb" is the size of that
// five-minute ghost's file.
void BM_GhostFrameUpdate(benchmark::State& state) {
    HarnessOptions options;
    options.frameSeconds = 1.0f / 60.0f;
    options.automaticServices = true;
    Harness h(options);
    startLevel(h, true);
    h.engine().startScene("demo");
    h.runFrames(1);
    GhostRun* run = h.engine().findObjectOfType<GhostRun>();
    if (run == nullptr || !run->ghost) {
        state.SkipWithError("the level has no ghost");
        return;
    }
    const GhostTrack track = fiveMinuteGhost(run->recorded().layout);
    double seconds = 0.0;
    for (auto _ : state) {
        run->placeGhost(track.at(seconds));
        seconds = std::fmod(seconds + 1.0 / 60.0, kFiveMinutes);
        benchmark::DoNotOptimize(run->ghost->node().localToWorld());
    }
    state.counters["file_kb"] = static_cast<double>(encodeGhost(track).size()) / 1000.0;
}
BENCHMARK(BM_GhostFrameUpdate)->Unit(benchmark::kMicrosecond);

// A whole windowed frame at 1280 x 720 of level 1 (events, scripts, physics, drawing, UI, swap),
// the autopilot driving, with the ghost of the autopilot's own win beside the quad (ghost:1) or
// the ghost switched off (ghost:0). The same 600 frames each time: both drive alike.
void BM_LevelFrame(benchmark::State& state) {
    const bool ghost = state.range(0) == 1;
    HarnessOptions options;
    options.frameSeconds = 1.0f / 60.0f;
    options.automaticServices = true;
    Harness h(options);
    startLevel(h, true);
    // The autopilot's win keeps its ghost; the level then starts again.
    h.engine().startScene("demo");
    for (int frame = 0; frame < 60 * 60 && h.engine().sceneName() == "demo"; ++frame) h.runFrames(1);
    ProgressStore& store = h.engine().require<ProgressStore>();
    store.setInt(ProgressKeys::LevelNumber, 1);
    GhostRun::setShown(store, ghost);
    WindowedOptions windowed;
    windowed.window.hidden = true;
    windowed.window.vsync = false;
    windowed.window.width = 1280;
    windowed.window.height = 720;
    windowed.audio = false;
    SdlBackend backend;
    std::string error;
    if (!backend.open(h.engine(), windowed, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    h.engine().startScene("demo");
    for (int i = 0; i < 30; ++i) backend.frame(h.engine(), 1.0f / 60.0f);
    GhostRun* run = h.engine().findObjectOfType<GhostRun>();
    if (run == nullptr || (run->ghost && run->ghost->activeSelf()) != ghost) {
        state.SkipWithError(ghost ? "the autopilot's win left no ghost" : "the ghost shows though switched off");
        return;
    }
    for (auto _ : state) backend.frame(h.engine(), 1.0f / 60.0f);
    state.counters["draw_calls"] = backend.renderer().stats().drawCalls;
}
BENCHMARK(BM_LevelFrame)->ArgName("ghost")->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tq
