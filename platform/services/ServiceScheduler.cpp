/*
 * Holds delayed work in a list and runs it from a pump posted to the main-thread queue. The pump
 * posts itself again while work remains, and pumpPosted_ keeps it to one posted pump at a time.
 */
#include "platform/services/ServiceScheduler.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace tq {

double ServiceScheduler::nowSeconds() const { return engine_.time().unscaledTimeSeconds; }

void ServiceScheduler::after(double latencySeconds, std::function<void()> work) {
    pending_.push_back({nowSeconds() + std::max(0.0, latencySeconds), nextSequence_++, std::move(work)});
    if (!pumpPosted_) {
        pumpPosted_ = true;
        engine_.mainThread().post([this] { pump(); });
    }
}

// The flag is cleared first so that work calling after() can post the next pump; the check at the
// end then avoids a second one. The tiny margin on `now` absorbs rounding in due times.
void ServiceScheduler::pump() {
    pumpPosted_ = false;
    // Take out what is due first: the work may schedule more, which waits for a later turn.
    const double now = nowSeconds() + 1e-9;
    std::vector<Pending> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [now](const Pending& p) { return p.dueSeconds > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.dueSeconds != b.dueSeconds ? a.dueSeconds < b.dueSeconds : a.sequence < b.sequence;
    });
    for (Pending& p : due) p.work();
    if (!pending_.empty() && !pumpPosted_) {
        pumpPosted_ = true;
        engine_.mainThread().post([this] { pump(); });
    }
}

}  // namespace tq
