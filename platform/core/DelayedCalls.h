#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Time.h"

namespace tq {

class Component;

// Delayed and repeating calls of named operations, in game time. The name is the operation's own
// name, so a script can cancel its calls by name and logs can show them.
class DelayedCalls {
public:
    // A repeating call has a period > 0; a period of 0 or less makes a one-shot call.
    void schedule(const Component* owner, std::string name, double dueSeconds,
                  double periodSeconds, std::function<void()> call);
    void cancel(const Component* owner, std::string_view name);
    void cancelAll(const Component* owner);
    bool isPending(const Component* owner, std::string_view name) const;
    std::size_t pendingCount() const;

    // Calls everything due, in due order; calls scheduled meanwhile wait for a later processing.
    void run(const Time& time);

private:
    struct Entry {
        const Component* owner;
        std::string name;
        double dueSeconds;
        double periodSeconds;
        std::uint64_t sequence;
        std::function<void()> call;
        bool cancelled = false;
    };

    std::vector<Entry> entries_;
    std::uint64_t nextSequence_ = 0;
};

}  // namespace tq
