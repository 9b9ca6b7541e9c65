#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace tq {

class App;
class Input;
class Log;
class Random;
struct Time;

// Base of the game's scripts: a component with delayed calls, repeating calls and timed routines.
// Delayed calls go on while the script exists; its routines stop when its object is deactivated
// or it is destroyed.
class Behaviour : public Component {
public:
    void invoke(std::string name, double delaySeconds, std::function<void()> call);
    template <class B>
    void invoke(std::string name, double delaySeconds, void (B::*operation)()) {
        invoke(std::move(name), delaySeconds, bound(operation));
    }
    // First call after `delaySeconds` (0: at the next processing of delayed calls), then every
    // `periodSeconds`, until cancelled.
    void invokeRepeating(std::string name, double delaySeconds, double periodSeconds,
                         std::function<void()> call);
    template <class B>
    void invokeRepeating(std::string name, double delaySeconds, double periodSeconds,
                         void (B::*operation)()) {
        invokeRepeating(std::move(name), delaySeconds, periodSeconds, bound(operation));
    }
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;

    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineId id) const;

protected:
    Time& time() const;
    Input& input() const;
    Log& log() const;
    Random& random() const;
    App& app() const;

private:
    template <class B>
    std::function<void()> bound(void (B::*operation)()) {
        B* self = static_cast<B*>(this);
        return [self, operation] { (self->*operation)(); };
    }
};

}  // namespace tq
