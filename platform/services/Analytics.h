#pragma once

#include <cstddef>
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
// The file must be a regular file (anything else there is refused without blocking) and keeps
// only the newest whole lines of at most 1 MiB. Without a file (no data folder) events are kept
// in memory only.
class Analytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{1} << 20;

    Analytics(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {}

    void setAnalyticsCollectionEnabled(bool enabled) { enabled_ = enabled; }
    bool collectionEnabled() const { return enabled_; }
    void logEvent(std::string_view name, std::string_view parameter, long long value);

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    const std::filesystem::path& file() const { return file_; }
    void setMaxBytes(std::size_t bytes) { maxBytes_ = bytes; }

private:
    // Why the line could not be appended, or empty.
    std::string append(const std::string& text);

    std::filesystem::path file_;
    std::size_t maxBytes_ = kDefaultMaxBytes;
    Log& log_;
    bool enabled_ = false;
    bool reportedWriteFailure_ = false;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace tq
