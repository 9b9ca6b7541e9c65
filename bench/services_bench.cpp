#include <benchmark/benchmark.h>

#include <memory>

#include "platform/backends/headless/Harness.h"
#include "scenes/StartupScene.h"

namespace {

// Frames with every ad controller and the service overlay after the start-up (first loads done,
// an empty main menu loaded): the per-frame cost the services add to every scene.
void BM_StartupSceneFrame(benchmark::State& state) {
    tq::HarnessOptions options;
    options.automaticServices = true;
    tq::Harness h(options);
    h.engine().registerScene("Startup", [](tq::Engine& e) { buildStartupScene(e); });
    h.engine().registerScene("MainMenu", [](tq::Engine& e) { e.createObject("Menu"); });
    h.engine().startScene("Startup");
    h.runGameSeconds(12.0);
    for (auto _ : state) h.runFrames(1);
}
BENCHMARK(BM_StartupSceneFrame);

// Loads in flight at once: N interstitial loads started and completed, through the
// main-thread queue, per iteration.
void BM_ConcurrentLoads(benchmark::State& state) {
    const int loads = static_cast<int>(state.range(0));
    tq::Harness h;
    h.services().consent().storeGrantedChoice();
    h.services().ads().initialize(nullptr);
    h.runGameSeconds(1.0);
    int completed = 0;
    for (auto _ : state) {
        for (int i = 0; i < loads; ++i)
            h.services().ads().loadInterstitialAd("unit", tq::AdRequest{}, [&completed](auto, auto) { ++completed; });
        h.runGameSeconds(1.05);
    }
    benchmark::DoNotOptimize(completed);
    state.SetItemsProcessed(static_cast<long>(state.iterations()) * loads);
}
BENCHMARK(BM_ConcurrentLoads)->Arg(10)->Arg(1000);

}  // namespace
