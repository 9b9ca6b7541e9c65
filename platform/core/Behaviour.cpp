/*
 * Hands a script's delayed calls and routines to the engine's schedulers with the script itself as
 * owner, so cancelling by name or stopping all reaches only its own entries. Each method finds the
 * engine through the attached object, so none of them may be used before the component has one.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"

namespace tq {

void Behaviour::invoke(std::string name, double delaySeconds, std::function<void()> call) {
    Engine& e = engine();
    // Delays are turned into due times on the scaled game clock, so they do not run down while the
    // time scale is 0.
    e.delayedCalls().schedule(this, std::move(name), e.time().timeSeconds + delaySeconds, 0.0,
                              std::move(call));
}

void Behaviour::invokeRepeating(std::string name, double delaySeconds, double periodSeconds,
                                std::function<void()> call) {
    Engine& e = engine();
    // A non-positive period would make a one-shot call; keep it repeating every processing.
    const double period = periodSeconds > 0.0 ? periodSeconds : 1e-12;
    // At time 10 with delay 2 and period 0.5, the calls fall due at 12, 12.5, 13 and so on.
    e.delayedCalls().schedule(this, std::move(name), e.time().timeSeconds + delaySeconds, period,
                              std::move(call));
}

void Behaviour::cancelInvoke(std::string_view name) { engine().delayedCalls().cancel(this, name); }

void Behaviour::cancelInvoke() { engine().delayedCalls().cancelAll(this); }

bool Behaviour::isInvoking(std::string_view name) const {
    return engine().delayedCalls().isPending(this, name);
}

RoutineId Behaviour::startRoutine(Routine routine) {
    Engine& e = engine();
    return e.routines().start(this, std::move(routine), e.time());
}

void Behaviour::stopRoutine(RoutineId id) { engine().routines().stop(id); }

void Behaviour::stopAllRoutines() { engine().routines().stopAll(this); }

bool Behaviour::isRoutineRunning(RoutineId id) const { return engine().routines().isRunning(id); }

Time& Behaviour::time() const { return engine().time(); }
Input& Behaviour::input() const { return engine().input(); }
Log& Behaviour::log() const { return engine().log(); }
Random& Behaviour::random() const { return engine().random(); }
App& Behaviour::app() const { return engine().app(); }

}  // namespace tq
