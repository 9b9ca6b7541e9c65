#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "game/PlayRunner.h"
#include "platform/app/Paths.h"
#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/backends/headless/Harness.h"
#include "progress/ProgressStore.h"
#include "scenes/Scenes.h"

namespace {

// A headless play on the start-up scene: the example play file (consent, the first ads, the
// loading screen's end), then five minutes more in the scene. The figure that matters is game
// seconds played per wall-clock second (game_s_per_s).
void BM_PlayStartupHeadless(benchmark::State& state) {
    std::ifstream in(tq::gameDataDir() / "play" / "startup.play");
    std::stringstream text;
    text << in.rdbuf() << "\nwait 300\n";
    tq::PlayScript script;
    std::string error;
    if (!tq::parsePlayScript(text.str(), "startup.play", script, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The game's own services file, as a run of the game reads it.
    tq::Log log;
    tq::HarnessOptions options;
    options.services = tq::loadServiceConfig(tq::gameDataDir() / "services.json", log);
    double gameSeconds = 0.0;
    for (auto _ : state) {
        tq::Harness h(options);
        tq::Engine& engine = h.engine();
        engine.provide(std::make_unique<tq::ProgressStore>(h.dataDir() / tq::ProgressStore::kFileName, h.log()));
        tq::installPhysics(engine);
        std::ostringstream out;
        tq::registerScenes(engine, tq::SceneOptions{}, out);
        engine.startScene(tq::kStartupScene);
        tq::PlayRunner runner(engine, script, tq::headlessPlayHost(engine, h.frameSeconds()));
        if (runner.run() != 0) {
            state.SkipWithError(runner.failure().c_str());
            return;
        }
        gameSeconds += engine.time().unscaledTimeSeconds;
    }
    state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayStartupHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
