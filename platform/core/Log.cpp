#include "platform/core/Log.h"

#include <algorithm>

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
    if (sink_ != nullptr) {
        std::fprintf(sink_, "%s %.*s\n", logLevelName(level), static_cast<int>(text.size()),
                     text.data());
        std::fflush(sink_);
    }
    if (!capture_ && !listener_) return;
    LogLine line{level, std::string(text)};
    if (listener_) listener_(line);
    if (capture_) lines_.push_back(std::move(line));
}

void Log::setSink(std::FILE* stream, bool owned) {
    if (ownsSink_ && sink_ != nullptr && sink_ != stream) std::fclose(sink_);
    sink_ = stream;
    ownsSink_ = owned;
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
