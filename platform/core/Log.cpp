/*
 * Sends each log line down up to three independent paths: the sink, the listener and the captured
 * list. Only the sink filters by level and escapes text; the other two get the raw text at any
 * level. The count functions scan the captured lines alone, so a line written while capture was
 * off is not counted.
 */
#include "platform/core/Log.h"

#include <algorithm>

#include "platform/core/PrintableText.h"

namespace tq {

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARNING";
        case LogLevel::Error:
            return "ERROR";
    }
    return "INFO";
}

Log::~Log() {
    if (ownsSink_ && sink_ != nullptr) std::fclose(sink_);
}

void Log::write(LogLevel level, std::string_view text) {
    if (sink_ != nullptr && level >= sinkMinimum_) {
        // Zero bytes count as control characters here, which matters because the precision form of
        // %s below would stop at one.
        const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        });
        const std::string escaped = plain ? std::string() : printable(text);
        const std::string_view shown = plain ? text : std::string_view(escaped);
        std::fprintf(sink_, "%s %.*s\n", logLevelName(level), static_cast<int>(shown.size()), shown.data());
        std::fflush(sink_);
    }
    if (!capture_ && !listener_) return;
    LogLine line{level, std::string(text)};
    // The listener goes first because the capture then moves the line's text away.
    if (listener_) listener_(line);
    if (capture_) lines_.push_back(std::move(line));
}

void Log::setSink(std::FILE* stream, bool owned, LogLevel minimum) {
    // Passing the current stream again keeps it open and just changes its ownership and minimum
    // level.
    if (ownsSink_ && sink_ != nullptr && sink_ != stream) std::fclose(sink_);
    sink_ = stream;
    ownsSink_ = owned;
    sinkMinimum_ = minimum;
}

void Log::setListener(std::function<void(const LogLine&)> listener) {
    listener_ = std::move(listener);
}

int Log::count(std::string_view text) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

int Log::count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text == text;
    }));
}

int Log::countContaining(std::string_view fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace tq
