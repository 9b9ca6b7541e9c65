#include <benchmark/benchmark.h>

#include <memory>

#include "platform/backends/headless/Harness.h"
#include "platform/core/Behaviour.h"

namespace {

// A script with the usual per-frame work: read time, move its node a little, and every so often
// schedule a delayed call.
class Mover : public tq::Behaviour {
public:
    void onFrame() override {
        node().translate({0.0f, 0.0f, time().deltaSeconds});
        if ((time().frameCount + serial_) % 600 == 0) invoke("Tick", 0.5, [this] { ++ticks_; });
    }
    void onPhysicsStep() override { speed_ += 0.01f * time().deltaSeconds; }

    int serial_ = 0;
    int ticks_ = 0;
    float speed_ = 0.0f;
};

// The frame cost of 10,000 behaviours (on 10,000 objects) over 1,000 headless frames.
void BM_ThousandFramesOfTenThousandBehaviours(benchmark::State& state) {
    const int behaviours = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto h = std::make_unique<tq::Harness>();
        {
            auto batch = h->engine().batch();
            for (int i = 0; i < behaviours; ++i)
                h->engine().createObject("mover").addComponent<Mover>().serial_ = i;
        }
        state.ResumeTiming();
        h->runFrames(1000);
        state.PauseTiming();
        h.reset();
        state.ResumeTiming();
    }
    // Seconds per frame, shown with an SI prefix (m = milliseconds, u = microseconds).
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000.0,
                                                     benchmark::Counter::kIsRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ThousandFramesOfTenThousandBehaviours)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
