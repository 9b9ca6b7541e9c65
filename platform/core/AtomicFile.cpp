/*
 * Replaces a file so that readers find either the old contents or the complete new ones: the bytes
 * go to a temporary in the same folder, are flushed, and are then renamed over the target. Errors
 * come back as values carrying a kind, the errno and a message. Temporaries left by processes that
 * ended early are recognised by their names and removed by a separate call. Another call renames a
 * file out of the way under a time-stamped name.
 */
#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <ctime>
#include <system_error>

namespace tq {

namespace fs = std::filesystem;

namespace {

// Temporaries are named "<target>.tmp-<pid>-<sequence>" so that a later run can tell whose they
// are.
constexpr std::string_view kTemporaryMarker = ".tmp-";
constexpr int kMaxNameAttempts = 100;

FileWriteError kindOf(int err) {
    switch (err) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:  // the process's file size limit: to the player the same as a full disk
            return FileWriteError::NoSpace;
        case EROFS:
            return FileWriteError::ReadOnly;
        case EACCES:
        case EPERM:
            return FileWriteError::PermissionDenied;
        default:
            return FileWriteError::Other;
    }
}

// The errno is passed by value, so building the message cannot disturb it.
FileWriteResult failure(int err, std::string_view step, const fs::path& path) {
    std::string message(step);
    message += ' ';
    message += path.string();
    message += ": ";
    message += std::system_category().message(err);
    return FileWriteResult{kindOf(err), err, std::move(message)};
}

// A bare name such as "save.dat" has no parent path; "." gives it a folder that can be opened and
// flushed.
fs::path folderOf(const fs::path& target) {
    fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::string temporaryPrefix(const fs::path& target) {
    return target.filename().string() + std::string(kTemporaryMarker);
}

// The temporary is removed unless it has been renamed into place.
class Temporary {
  public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    // Covers every early return of the writer: the descriptor is closed if still open, and the
    // file is deleted unless it was committed.
    ~Temporary() {
        if (fd >= 0) ::close(fd);
        if (!path.empty() && !committed) ::unlink(path.c_str());
    }

    int fd = -1;
    fs::path path;
    bool committed = false;
};

}  // namespace

FileWriteResult writeFileAtomically(const fs::path& target, std::string_view bytes) {
    const fs::path folder = folderOf(target);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return failure(ec.value(), "could not create the folder", folder);

    // The process id separates running processes and the atomic counter separates threads within
    // one, so writers do not share a temporary.
    static std::atomic<unsigned> sequence{0};
    const std::string prefix = temporaryPrefix(target) + std::to_string(::getpid()) + "-";
    Temporary temp;
    for (int attempt = 0; attempt < kMaxNameAttempts && temp.fd < 0; ++attempt) {
        fs::path candidate = folder / (prefix + std::to_string(sequence++));
        // O_EXCL makes the open fail if the name exists, so a file already there is never
        // overwritten; the loop then tries the next number.
        temp.fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (temp.fd >= 0) {
            temp.path = std::move(candidate);
        } else if (errno != EEXIST && errno != EINTR) {
            return failure(errno, "could not create", candidate);
        }
    }
    if (temp.fd < 0) return failure(EEXIST, "could not find a free temporary name in", folder);

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // A write may take only part: if 4096 of 10000 bytes are taken, the loop goes on with the
        // remaining 5904.
        const ssize_t written = ::write(temp.fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return failure(errno, "could not write", temp.path);
        }
        // A regular file never accepts zero bytes of a non-empty write; stop rather than spin.
        if (written == 0) return failure(EIO, "could not write", temp.path);
        data += written;
        left -= static_cast<std::size_t>(written);
    }

    // Must come before the rename; otherwise a power loss could leave the new name pointing at
    // data that never reached the disk.
    while (::fsync(temp.fd) != 0) {
        if (errno != EINTR) return failure(errno, "could not flush", temp.path);
    }
    const int closed = ::close(temp.fd);
    // Cleared before the result is checked, so the destructor cannot close a number that another
    // thread may have been given since.
    temp.fd = -1;
    // Linux releases the descriptor even when close is interrupted, and the data is already
    // flushed.
    if (closed != 0 && errno != EINTR) return failure(errno, "could not close", temp.path);

    if (::rename(temp.path.c_str(), target.c_str()) != 0) {
        return failure(errno, "could not replace", target);
    }
    // Set before the folder is flushed, because a failure there returns early although the file is
    // already in place.
    temp.committed = true;

    // Without this the rename itself may be lost on power failure. If it fails the new contents
    // are already in place; the failure is still reported so that the caller writes again later.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return failure(errno, "could not open the folder", folder);
    const int synced = ::fsync(folderFd);
    // Saved because the close that follows may change errno.
    const int syncErrno = errno;
    ::close(folderFd);
    // EINVAL: the file system cannot flush folders, so there is nothing more to do.
    if (synced != 0 && syncErrno != EINVAL)
        return failure(syncErrno, "could not flush the folder", folder);
    return {};
}

// Takes only names that parse completely: "save.dat.tmp-4242-7" yields process 4242 and number 7,
// while a missing number or trailing text leaves the file alone. Errors while listing the folder
// simply end the sweep.
void removeAbandonedTemporaries(const fs::path& target) {
    const fs::path folder = folderOf(target);
    const std::string prefix = temporaryPrefix(target);
    const pid_t self = ::getpid();
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;

        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        pid_t pid = 0;
        const auto [afterPid, pidError] = std::from_chars(first, last, pid);
        if (pidError != std::errc() || afterPid == last || *afterPid != '-' || pid <= 0) continue;
        unsigned number = 0;
        const auto [afterNumber, numberError] = std::from_chars(afterPid + 1, last, number);
        if (numberError != std::errc() || afterNumber != last) continue;

        // Another thread of this process may be writing it right now.
        if (pid == self) continue;
        // Signal 0 sends nothing and only tests whether the process exists. Only ESRCH means it is
        // gone; a permission error means it is running, so its file stays.
        if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
}

// On success the result holds the new path; on failure the path is empty and the message says why.
// The stamp is in UTC to the second, so further files within the same second get "-2", "-3" and so
// on.
SetAsideResult setFileAside(const fs::path& file) {
    constexpr int kMaxAsideAttempts = 1000;
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
    const std::string base = file.string() + ".corrupt-" + stamp;
    for (int attempt = 1; attempt <= kMaxAsideAttempts; ++attempt) {
        fs::path candidate = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        std::error_code ec;
        // Looks at the link itself, so a dangling symbolic link also counts as taken; rename would
        // silently replace it.
        if (fs::exists(fs::symlink_status(candidate, ec))) continue;
        if (::rename(file.c_str(), candidate.c_str()) != 0) return {{}, std::system_category().message(errno)};
        return {std::move(candidate), {}};
    }
    return {{}, "no free name was found"};
}

const char* describe(FileWriteError error) {
    switch (error) {
        case FileWriteError::None:
            return "no error";
        case FileWriteError::NoSpace:
            return "the disk is full";
        case FileWriteError::ReadOnly:
            return "the folder is read-only";
        case FileWriteError::PermissionDenied:
            return "the game is not allowed to write to the folder";
        case FileWriteError::Other:
            return "the file could not be written";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new kind is not handled.
    return "the file could not be written";
}

}  // namespace tq
