#include "platform/services/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/AtomicFile.h"
#include "platform/core/FileReader.h"
#include "platform/core/Log.h"

namespace tq {

namespace {

// The whole lines of the last `room` bytes of the open file of `size` bytes.
std::string lastLines(int fd, std::uintmax_t size, std::size_t room) {
    if (room == 0 || size == 0) return {};
    const std::size_t take = size < room ? static_cast<std::size_t>(size) : room;
    std::string tail(take, '\0');
    const ssize_t got = ::pread(fd, tail.data(), take, static_cast<off_t>(size - take));
    if (got != static_cast<ssize_t>(take)) return {};
    if (take == size) return tail;
    // The cut falls inside a line, unless a line ends just before it.
    const std::size_t firstBreak = tail.find('\n');
    return firstBreak == std::string::npos ? std::string() : tail.substr(firstBreak + 1);
}

}  // namespace

void Analytics::logEvent(std::string_view name, std::string_view parameter, long long value) {
    if (!enabled_) return;
    events_.push_back({std::string(name), std::string(parameter), value});
    if (file_.empty()) return;  // no folder to keep them in: the run was told so already
    nlohmann::json line = {{"event", name}, {"params", {{parameter, value}}}};
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string problem = append(text);
    if (!problem.empty() && !reportedWriteFailure_) {
        reportedWriteFailure_ = true;
        log_.error("Analytics: cannot append to '" + file_.string() + "' (" + problem +
                   "); events are kept for this run only.");
    }
}

std::string Analytics::append(const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    // Looked at first, so that a device is never opened; non-blocking, so that a named pipe put
    // there in between fails at once instead of waiting for a reader.
    struct stat info {};
    if (::stat(file_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return kindOfNonFile(info.st_mode);
    const FileDescriptor fd(::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
    if (fd.get() < 0) return errno == ENXIO ? "it is a named pipe, not a file" : std::strerror(errno);
    if (::fstat(fd.get(), &info) != 0) return std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return kindOfNonFile(info.st_mode);
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size + text.size() > maxBytes_) {
        // Full: the oldest lines make room, in one replacement of the file so none is half-kept.
        const std::size_t room = text.size() < maxBytes_ ? maxBytes_ - text.size() : 0;
        const FileWriteResult written = writeFileAtomically(file_, lastLines(fd.get(), size, room) + text);
        return written ? std::string() : written.message;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? std::strerror(errno) : "nothing could be written";
        done += static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace tq
