#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tq {

class Engine;

// Work that the simulated services finish after a latency. The latency runs in real (unscaled)
// frame time, as a network would not slow down with the game's time scale, and the work then runs
// through the engine's main-thread queue, at the queue's turn of the frame. Main thread only.
class ServiceScheduler {
public:
    explicit ServiceScheduler(Engine& engine) : engine_(engine) {}
    ServiceScheduler(const ServiceScheduler&) = delete;
    ServiceScheduler& operator=(const ServiceScheduler&) = delete;

    // Runs `work` at the first main-thread turn at least `latencySeconds` after now; work of the
    // same due time runs in the order it was scheduled. A latency of 0 means the next frame.
    void after(double latencySeconds, std::function<void()> work);
    std::size_t pendingCount() const { return pending_.size(); }
    double nowSeconds() const;

private:
    struct Pending {
        double dueSeconds;
        std::uint64_t sequence;
        std::function<void()> work;
    };
    void pump();

    Engine& engine_;
    std::vector<Pending> pending_;
    std::uint64_t nextSequence_ = 0;
    bool pumpPosted_ = false;
};

}  // namespace tq
