#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace tq {

// Files the game reads (settings, services, vehicles, consent, progress) are a few kilobytes;
// this leaves room for far larger ones while keeping a wrong file from filling the memory.
inline constexpr std::size_t kDefaultMaxFileBytes = std::size_t{1} << 20;

struct FileReadResult {
    enum class Status { Read, Missing, Refused };

    Status status = Status::Missing;
    std::string text;
    // Why the file was refused, in plain words: "it is a named pipe, not a file",
    // "it is larger than 1 MiB", "permission denied".
    std::string problem;

    explicit operator bool() const { return status == Status::Read; }
    bool missing() const { return status == Status::Missing; }
};

// Reads a whole regular file of at most `maxBytes`. Anything else at the path (a named pipe, a
// device, a folder, a socket) is refused without blocking and without reading from it; so is a
// file over the cap, whose contents are never loaded past it. A path that does not exist is
// Missing, every other failure Refused with the system's reason.
FileReadResult readFile(const std::filesystem::path& file, std::size_t maxBytes = kDefaultMaxFileBytes);

// Why a path whose stat mode is not a regular file's cannot be used, in the words the readers
// give: "it is a named pipe, not a file", "it is a folder, not a file", ...
const char* kindOfNonFile(mode_t mode);

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace tq
