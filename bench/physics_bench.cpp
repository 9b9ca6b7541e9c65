// Cost of the physics: one fixed step with one quad on a large heightfield, and how much game time
// a headless drive on the test ground runs per second of wall time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/backends/headless/Harness.h"
#include "platform/core/Engine.h"
#include "platform/input/Key.h"
#include "platform/physics/Collider.h"
#include "platform/render/TerrainRenderer.h"
#include "scenes/DriveSandbox.h"
#include "vehicle/QuadBuilder.h"
#include "vehicle/VehicleData.h"

namespace tq {
namespace {

std::shared_ptr<TerrainHeights> rollingHills(int samples) {
    auto grid = std::make_shared<TerrainHeights>();
    grid->columns = samples;
    grid->rows = samples;
    grid->cellMeters = 1.0f;
    grid->heights.resize(static_cast<std::size_t>(samples) * static_cast<std::size_t>(samples));
    for (int z = 0; z < samples; ++z) {
        for (int x = 0; x < samples; ++x) {
            grid->heights[static_cast<std::size_t>(z * samples + x)] =
                2.0f * std::sin(static_cast<float>(x) * 0.05f) * std::cos(static_cast<float>(z) * 0.04f);
        }
    }
    return grid;
}

void BM_PhysicsStepQuadOnHeightfield513(benchmark::State& state) {
    HarnessOptions options;
    options.frameSeconds = 0.02f;
    Harness harness(options);
    Engine& engine = harness.engine();
    PhysicsWorld& world = installPhysics(engine);
    {
        auto batch = engine.batch();
        SceneObject& terrain = engine.createObject("Terrain");
        terrain.addComponent<HeightfieldCollider>().heights = rollingHills(513);
        Log quiet;
        const VehicleData data = loadVehicleData(vehicleDataFile(2), quiet);
        QuadParts quad = buildQuad(engine, data, glm::vec3(0.0f, 3.0f, 0.0f), 0.0f);
        for (PhysicsWheel* wheel : quad.wheels) wheel->setMotorTorque(80.0f);
    }
    harness.runFrames(100);  // lands and drives
    for (auto _ : state) world.stepPhysics(0.02f);
}
BENCHMARK(BM_PhysicsStepQuadOnHeightfield513);

// A throttle-and-steer drive on the test ground at 60 frames per game second; the counter is
// game seconds per wall second.
void BM_HeadlessDrive(benchmark::State& state) {
    HarnessOptions options;
    options.frameSeconds = 1.0f / 60.0f;
    Harness harness(options);
    installPhysics(harness.engine());
    harness.engine().registerScene(kDriveSandboxScene, [](Engine& e) {
        DriveSandboxSettings settings;
        settings.vehicle = 2;
        buildDriveSandbox(e, settings);
    });
    harness.engine().startScene(kDriveSandboxScene);
    harness.pressKey(Key::W);
    harness.pressKey(Key::D);
    double gameSeconds = 0.0;
    for (auto _ : state) {
        harness.runFrames(60);
        gameSeconds += 1.0;
    }
    state.counters["game_seconds_per_second"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessDrive)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tq
