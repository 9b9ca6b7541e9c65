#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

enum class LogLevel { Info, Warning, Error };

// "INFO", "WARNING" or "ERROR", as the log sink prints the level.
const char* logLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// The game's log: lines at three levels. A run writes them to an optional sink (a file or
// standard output, as "LEVEL text") and, when capture is on, keeps them for tests to read.
class Log {
public:
    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log();

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // The sink receives every line from `minimum` up, each on one line (line breaks and other
    // control characters in a text are printed escaped); `stream` is not closed by the log unless
    // `owned`.
    void setSink(std::FILE* stream, bool owned = false, LogLevel minimum = LogLevel::Info);
    // An extra observer of every line (the developer inspector's log view uses it).
    void setListener(std::function<void(const LogLine&)> listener);

    void setCapture(bool on) { capture_ = on; }
    const std::vector<LogLine>& lines() const { return lines_; }
    void clearCapture() { lines_.clear(); }
    // Number of captured lines whose text is exactly `text` (at `level`, when given).
    int count(std::string_view text) const;
    int count(LogLevel level, std::string_view text) const;
    bool contains(std::string_view text) const { return count(text) > 0; }
    // Number of captured lines whose text contains `fragment`.
    int countContaining(std::string_view fragment) const;

private:
    std::FILE* sink_ = nullptr;
    bool ownsSink_ = false;
    LogLevel sinkMinimum_ = LogLevel::Info;
    bool capture_ = false;
    std::function<void(const LogLine&)> listener_;
    std::vector<LogLine> lines_;
};

}  // namespace tq
