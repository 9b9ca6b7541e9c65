#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/backends/headless/Harness.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "scenes/DriveSandbox.h"

namespace {

// Laying out and hit-testing a busy screen: 20 panels of 10 buttons with labels.
void BM_UiLayoutAndHitTest(benchmark::State& state) {
    tq::Harness h;
    tq::Engine& e = h.engine();
    tq::SceneObject& canvas = e.createObject("Canvas");
    canvas.addComponent<tq::Canvas>();
    for (int p = 0; p < 20; ++p) {
        tq::SceneObject& panel = e.createObject("Panel", &canvas);
        panel.addComponent<tq::Panel>().place({0, 0}, {0, 0}, {static_cast<float>(p % 5) * 250.0f, static_cast<float>(p / 5) * 170.0f}, {240, 160});
        for (int b = 0; b < 10; ++b) {
            tq::SceneObject& o = e.createObject("Button", &panel);
            o.addComponent<tq::Button>().place({0, 0}, {0, 0}, {static_cast<float>(b % 5) * 46.0f, static_cast<float>(b / 5) * 80.0f}, {44, 70});
            e.createObject("Label", &o).addComponent<tq::Text>().stretch();
        }
    }
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tq::layOutWidgets(e));
        benchmark::DoNotOptimize(tq::pointerTargetAt(e, {x, 300.0f}));
        x = x > 1200.0f ? 0.0f : x + 7.0f;
    }
}
BENCHMARK(BM_UiLayoutAndHitTest);

// Turning a height grid of the given size into the terrain mesh.
void BM_BuildTerrainMesh(benchmark::State& state) {
    tq::TerrainHeights g;
    g.columns = g.rows = static_cast<int>(state.range(0));
    g.cellMeters = 2.0f;
    g.heights.resize(static_cast<std::size_t>(g.columns) * static_cast<std::size_t>(g.rows));
    for (std::size_t i = 0; i < g.heights.size(); ++i) g.heights[i] = static_cast<float>(i % 17) * 0.3f;
    for (auto _ : state) benchmark::DoNotOptimize(tq::buildTerrainMesh(g, tq::TerrainLayers{}));
}
BENCHMARK(BM_BuildTerrainMesh)->Arg(129)->Arg(257);

// A script that does nothing: the scene's unrelated objects, which a frame should not pay for.
class Idle : public tq::Behaviour {};

// A hidden window of `width` x `height` on the drive test ground (quad 0) with `idle` unrelated
// behaviours, played for half a second so shaders and buffers settle. False (and the benchmark
// skipped) where no window opens: it needs a display (xvfb-run) or SDL_VIDEODRIVER=offscreen.
bool openDriveGround(benchmark::State& state, tq::Harness& h, tq::SdlBackend& backend, int width, int height,
                     long idle) {
    tq::WindowedOptions options;
    options.window.hidden = true;
    options.window.vsync = false;
    options.window.width = width;
    options.window.height = height;
    options.audio = false;
    std::string error;
    if (!backend.open(h.engine(), options, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    tq::installPhysics(h.engine());
    h.engine().registerScene(tq::kDriveSandboxScene, [idle](tq::Engine& e) {
        tq::DriveSandboxSettings settings;
        settings.vehicle = 0;
        tq::buildDriveSandbox(e, settings);
        for (long i = 0; i < idle; ++i) e.createObject("idle").addComponent<Idle>();
    });
    h.engine().startScene(tq::kDriveSandboxScene);
    for (int i = 0; i < 30; ++i) backend.frame(h.engine(), 1.0f / 60.0f);
    return true;
}

// One windowed frame of the drive test ground at 1280 x 720 (events, scripts, physics, drawing,
// UI, swap) with state.range(0) unrelated behaviours in the scene, and the draw calls and
// triangles it took.
void BM_DriveGroundFrame(benchmark::State& state) {
    tq::Harness h;
    tq::SdlBackend backend;
    if (!openDriveGround(state, h, backend, 1280, 720, state.range(0))) return;
    for (auto _ : state) backend.frame(h.engine(), 1.0f / 60.0f);
    state.counters["draw_calls"] = backend.renderer().stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(backend.renderer().stats().triangles);
}
BENCHMARK(BM_DriveGroundFrame)->ArgName("idle")->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One windowed frame of the drive test ground with the 3D scene drawn at state.range(0) percent of
// a window state.range(1) pixels wide (16:9), stretched to the window under the UI at full size:
// what each step of the automatic render scale saves.
void BM_DriveGroundAtRenderScale(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    const int width = static_cast<int>(state.range(1));
    tq::Harness h;  // starts the run's settings afresh: the scale is set after it
    tq::QualitySettings::setAutomaticRenderScale(false);
    tq::QualitySettings::setRenderScale(scale);
    tq::SdlBackend backend;
    if (!openDriveGround(state, h, backend, width, width * 9 / 16, 0)) return;
    for (auto _ : state) backend.frame(h.engine(), 1.0f / 60.0f);
    const tq::RenderStats& s = backend.renderer().stats();
    state.counters["scene_width"] = s.sceneWidth;
    state.counters["scene_height"] = s.sceneHeight;
}
BENCHMARK(BM_DriveGroundAtRenderScale)
    ->ArgNames({"percent", "width"})
    ->ArgsProduct({{100, 85, 70, 50}, {1280, 1920}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

}  // namespace
