/*
 * Collects callbacks under a mutex and runs them in batches, in posting order.
 */
#include "platform/core/MainThreadQueue.h"

namespace tq {

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    // Runs with the mutex released, so work may itself call post without deadlocking.
    for (auto& work : batch) work();
}

std::size_t MainThreadQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

}  // namespace tq
