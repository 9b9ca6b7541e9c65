/*
 * Owns coroutine handles and resumes each when its wait is over. start runs the first step at once
 * and keeps an entry only if the routine suspended; run resumes ready entries on later frames and
 * re-arms them through settle. Stopping just marks an entry dead, and compact removes dead ones
 * only at the beginning and end of run, so indices stay valid while routines start or stop others.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

namespace tq {

namespace {

// Game time is summed frame by frame; this absorbs the rounding of that sum.
constexpr double kTimeEpsilon = 1e-9;

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (Entry& entry : entries_) kill(entry);
}

RoutineId RoutineScheduler::start(const Component* owner, Routine routine, const Time& time) {
    Routine::CoroutineHandle handle = routine.release();
    if (!handle) return {};
    const RoutineId id{nextId_++};

    step(handle);
    Entry entry{id, owner, handle, time.frameCount, 0.0, false};
    if (!settle(entry, time)) {
        // The routine finished in its first step, so the caller gets the empty id.
        kill(entry);
        return {};
    }
    entries_.push_back(std::move(entry));
    return id;
}

bool RoutineScheduler::settle(Entry& entry, const Time& time) {
    if (entry.handle.done()) return false;
    auto& promise = entry.handle.promise();
    entry.suspendedFrame = time.frameCount;
    // Counted from the time of this frame: suspending at 2.0 for 0.5 resumes once time reaches
    // 2.5.
    entry.resumeTimeSeconds =
        promise.wait == Routine::Wait::Seconds ? time.timeSeconds + promise.seconds : 0.0;
    return true;
}

bool RoutineScheduler::ready(const Entry& entry, const Time& time) const {
    // Every wait lasts at least until a later frame.
    if (time.frameCount <= entry.suspendedFrame) return false;
    const auto& promise = entry.handle.promise();
    switch (promise.wait) {
        case Routine::Wait::None:
        case Routine::Wait::Frame:
            return true;
        case Routine::Wait::Seconds:
            // Ten frames of 0.1 add up to 0.9999999999999999, so without the tolerance a
            // one-second wait would take an extra frame.
            return time.timeSeconds + kTimeEpsilon >= entry.resumeTimeSeconds;
        case Routine::Wait::Until:
            return !promise.condition || promise.condition();
    }
    return true;
}

void RoutineScheduler::step(Routine::CoroutineHandle handle) {
    // Kept as a stack, since a step may start another routine, whose first step runs nested inside
    // this one.
    executing_.push_back(handle);
    handle.resume();
    executing_.pop_back();
}

bool RoutineScheduler::takeStopRequest(Routine::CoroutineHandle handle) {
    auto it = std::find(stopAfterStep_.begin(), stopAfterStep_.end(), handle);
    if (it == stopAfterStep_.end()) return false;
    stopAfterStep_.erase(it);
    return true;
}

void RoutineScheduler::kill(Entry& entry) {
    if (entry.handle) {
        // Destroying a coroutine that is not suspended is undefined behaviour, so one stopped
        // during its own step is only noted; run destroys it once the step returns.
        if (std::find(executing_.begin(), executing_.end(), entry.handle) != executing_.end()) {
            stopAfterStep_.push_back(entry.handle);
        } else {
            entry.handle.destroy();
        }
    }
    entry.handle = {};
    entry.dead = true;
}

void RoutineScheduler::stop(RoutineId id) {
    if (!id) return;
    for (Entry& entry : entries_) {
        if (entry.id == id && !entry.dead) kill(entry);
    }
}

void RoutineScheduler::stopAll(const Component* owner) {
    for (Entry& entry : entries_) {
        if (entry.owner == owner && !entry.dead) kill(entry);
    }
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == id && !e.dead; });
}

void RoutineScheduler::run(const Time& time) {
    compact();
    // Routines started during this pass land beyond count; they already had their first step and
    // wait for a later frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].dead || !ready(entries_[i], time)) continue;
        // Copied because kill clears the handle in the entry if the routine is stopped during its
        // step.
        Routine::CoroutineHandle handle = entries_[i].handle;
        step(handle);
        // entries_ may have grown during the step; index again.
        Entry& entry = entries_[i];
        if (takeStopRequest(handle)) {
            handle.destroy();
        } else if (!settle(entry, time)) {
            kill(entry);
        }
    }
    compact();
}

void RoutineScheduler::compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.dead; }),
                   entries_.end());
}

}  // namespace tq
