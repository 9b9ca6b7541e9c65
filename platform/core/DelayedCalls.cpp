/*
 * Keeps the calls in one unsorted list. Cancelling only marks an entry; run picks what is due,
 * calls it in order of time and drops the marked entries at its end.
 */
#include "platform/core/DelayedCalls.h"

#include <algorithm>

namespace tq {

namespace {

constexpr double kTimeEpsilon = 1e-9;

}  // namespace

void DelayedCalls::schedule(const Component* owner, std::string name, double dueSeconds,
                            double periodSeconds, std::function<void()> call) {
    entries_.push_back(
        Entry{owner, std::move(name), dueSeconds, periodSeconds, nextSequence_++, std::move(call)});
}

void DelayedCalls::cancel(const Component* owner, std::string_view name) {
    for (Entry& e : entries_) {
        if (e.owner == owner && e.name == name) e.cancelled = true;
    }
}

void DelayedCalls::cancelAll(const Component* owner) {
    for (Entry& e : entries_) {
        if (e.owner == owner) e.cancelled = true;
    }
}

bool DelayedCalls::isPending(const Component* owner, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.cancelled && e.owner == owner && e.name == name;
    });
}

std::size_t DelayedCalls::pendingCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const Entry& e) { return !e.cancelled; }));
}

void DelayedCalls::run(const Time& time) {
    const std::uint64_t firstLater = nextSequence_;
    // The margin absorbs rounding in summed frame times: at 2.9999999995 a call due at 3 already
    // goes out.
    const double now = time.timeSeconds + kTimeEpsilon;

    struct Due {
        double dueSeconds;
        std::uint64_t sequence;
    };
    std::vector<Due> due;
    for (const Entry& e : entries_) {
        if (!e.cancelled && e.sequence < firstLater && e.dueSeconds <= now)
            due.push_back({e.dueSeconds, e.sequence});
    }
    // Calls with the same due time go in the order they were scheduled.
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.dueSeconds != b.dueSeconds ? a.dueSeconds < b.dueSeconds : a.sequence < b.sequence;
    });

    for (const Due& d : due) {
        // Earlier calls may have cancelled this one or scheduled more (entries_ may move).
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.sequence == d.sequence; });
        if (it == entries_.end() || it->cancelled) continue;
        // Copied because the call may schedule more, and growing entries_ would destroy the
        // function while it runs.
        std::function<void()> call = it->call;
        // The entry is updated before its call, since the iterator may be invalid afterwards and
        // the call may cancel itself. Lag is kept: with period 0.5, due 2.0 and time 3.2, it is
        // called once, moves to 2.5 and is due again at the next processing.
        if (it->periodSeconds > 0.0) {
            // At most once per processing, whatever the period: only entries due at the start
            // of this processing are called.
            it->dueSeconds += it->periodSeconds;
        } else {
            // Marked before the call, so isPending is already false inside it unless the call
            // schedules itself again.
            it->cancelled = true;
        }
        call();
    }

    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.cancelled; }),
                   entries_.end());
}

}  // namespace tq
