#include "platform/services/Analytics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace tq {

void Analytics::logEvent(std::string_view name, std::string_view parameter, long long value) {
    if (!enabled_) return;
    events_.push_back({std::string(name), std::string(parameter), value});
    nlohmann::json line = {{"event", name}, {"params", {{parameter, value}}}};
    const std::string text = line.dump() + "\n";
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::FILE* out = std::fopen(file_.c_str(), "a");
    bool written = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    int error = errno;
    // A failed close can lose the line as well.
    if (out != nullptr && std::fclose(out) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written && !reportedWriteFailure_) {
        reportedWriteFailure_ = true;
        log_.error("Analytics: cannot append to '" + file_.string() + "' (" + std::strerror(error) +
                   "); events are kept for this run only.");
    }
}

}  // namespace tq
