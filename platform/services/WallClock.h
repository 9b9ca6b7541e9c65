#pragma once

#include <chrono>
#include <optional>

namespace tq {

// The wall-clock time the services and scripts read (ad expiry, for one); tests set it.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    TimePoint now() const { return fixed_ ? *fixed_ : std::chrono::system_clock::now(); }
    // From now on the clock reads `time` until it is advanced.
    void set(TimePoint time) { fixed_ = time; }
    void advance(std::chrono::system_clock::duration by) { fixed_ = now() + by; }

private:
    std::optional<TimePoint> fixed_;
};

}  // namespace tq
