#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

class Log;

struct AnalyticsEvent {
    std::string name;
    std::string parameter;
    long long value = 0;
};

// The simulated analytics service: each event is appended as one JSON line to a file in the
// data folder, and kept in memory for tests. Nothing is recorded until collection is enabled.
class Analytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    Analytics(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {}

    void setAnalyticsCollectionEnabled(bool enabled) { enabled_ = enabled; }
    bool collectionEnabled() const { return enabled_; }
    void logEvent(std::string_view name, std::string_view parameter, long long value);

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    Log& log_;
    bool enabled_ = false;
    bool reportedWriteFailure_ = false;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace tq
