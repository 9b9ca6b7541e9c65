#include "platform/core/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace tq {

namespace {

std::string sizeLimit(std::size_t maxBytes) {
    if (maxBytes >= (1u << 20) && maxBytes % (1u << 20) == 0) return std::to_string(maxBytes >> 20) + " MiB";
    if (maxBytes >= 1024 && maxBytes % 1024 == 0) return std::to_string(maxBytes >> 10) + " KiB";
    return std::to_string(maxBytes) + " bytes";
}

FileReadResult refused(std::string problem) {
    FileReadResult result;
    result.status = FileReadResult::Status::Refused;
    result.problem = std::move(problem);
    return result;
}

}  // namespace

const char* kindOfNonFile(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileReadResult readFile(const std::filesystem::path& file, std::size_t maxBytes) {
    // Looked at first, so that a device is never even opened (opening some has effects of its own).
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT) return {};
        return refused(std::system_category().message(errno));
    }
    if (!S_ISREG(info.st_mode)) return refused(kindOfNonFile(info.st_mode));
    // It may have been replaced since. Non-blocking, so that opening a named pipe with no writer
    // returns at once; the descriptor is only read from once it is known to be a regular file,
    // where the flag changes nothing.
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return {};
        return refused(std::system_category().message(errno));
    }
    if (::fstat(fd.get(), &info) != 0) return refused(std::system_category().message(errno));
    if (!S_ISREG(info.st_mode)) return refused(kindOfNonFile(info.st_mode));
    const std::string tooLarge = "it is larger than " + sizeLimit(maxBytes);
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return refused(tooLarge);

    FileReadResult result;
    result.status = FileReadResult::Status::Read;
    result.text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    // The file may grow while it is read: one byte past the cap is enough to tell.
    for (;;) {
        if (got == result.text.size()) {
            if (got > maxBytes) return refused(tooLarge);
            result.text.resize(std::min(maxBytes + 1, std::max<std::size_t>(got * 2, 4096)));
        }
        const ssize_t n = ::read(fd.get(), result.text.data() + got, result.text.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return refused(std::system_category().message(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) return refused(tooLarge);
    result.text.resize(got);
    return result;
}

}  // namespace tq
