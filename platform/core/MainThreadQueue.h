#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace tq {

// Completions that services post, from any thread, to run on the game's main thread at the
// queue's turn of the next frame.
class MainThreadQueue {
public:
    void post(std::function<void()> work);
    // Runs what was posted before this call; work posted meanwhile waits for the next frame.
    void drain();
    std::size_t pendingCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace tq
