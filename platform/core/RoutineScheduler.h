#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/Time.h"

namespace tq {

class Component;

// Runs the timed routines of all components at the routines' turn of the frame.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the first step at once; returns an empty id when the routine already finished.
    RoutineId start(const Component* owner, Routine routine, const Time& time);
    void stop(RoutineId id);
    void stopAll(const Component* owner);
    bool isRunning(RoutineId id) const;

    // Resumes every routine whose wait has passed; routines begun meanwhile wait for a later frame.
    void run(const Time& time);

private:
    struct Entry {
        RoutineId id;
        const Component* owner = nullptr;
        Routine::CoroutineHandle handle;
        std::int64_t suspendedFrame = 0;
        double resumeTimeSeconds = 0.0;
        bool dead = false;
    };

    // After a step: finished routines die, the others record when they may resume.
    bool settle(Entry& entry, const Time& time);
    bool ready(const Entry& entry, const Time& time) const;
    void kill(Entry& entry);
    void compact();
    void step(Routine::CoroutineHandle handle);
    bool takeStopRequest(Routine::CoroutineHandle handle);

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    // Routines in the middle of a step (a step may begin another routine), and those of them
    // stopped meanwhile, whose frames can only go once their step returns.
    std::vector<Routine::CoroutineHandle> executing_;
    std::vector<Routine::CoroutineHandle> stopAfterStep_;
};

}  // namespace tq
