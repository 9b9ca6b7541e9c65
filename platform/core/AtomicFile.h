#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tq {

enum class FileWriteError { None, NoSpace, ReadOnly, PermissionDenied, Other };

struct FileWriteResult {
    FileWriteError error = FileWriteError::None;
    int errnoValue = 0;
    // For the developer: which step failed, on which path, and the system's words for it.
    std::string message;

    explicit operator bool() const { return error == FileWriteError::None; }
};

// Replaces `target` with `bytes` so that a reader (or a run after a crash or power loss) sees
// either the old file or the new one, never a mix: the bytes go to a temporary file in the same
// folder, are flushed to the device and then renamed over the target. The target's folder is
// created when missing. On failure the temporary is removed and the target is left as it was, with
// one exception: when only the final flush of the folder fails, the new contents are in place but
// may not survive a power cut, and the failure is still reported.
[[nodiscard]] FileWriteResult writeFileAtomically(const std::filesystem::path& target,
                                                  std::string_view bytes);

// Removes temporaries that writeFileAtomically left next to `target` in processes that have
// since died (killed mid-write). Temporaries of running processes are left alone.
void removeAbandonedTemporaries(const std::filesystem::path& target);

struct SetAsideResult {
    std::filesystem::path aside;  // where the file now is; empty when it could not be moved
    std::string problem;          // why not, in the system's words
    explicit operator bool() const { return !aside.empty(); }
};

// Moves a file that could not be read out of the way, to "<file>.corrupt-<UTC time>" (with "-2",
// "-3", ... when that name is taken), so that nothing is deleted and the next write starts afresh.
[[nodiscard]] SetAsideResult setFileAside(const std::filesystem::path& file);

// Plain words for a player: "the disk is full", "the folder is read-only", ...
const char* describe(FileWriteError error);

}  // namespace tq
