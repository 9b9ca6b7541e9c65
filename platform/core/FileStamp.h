#pragma once

#include <filesystem>
#include <optional>

namespace tq {

// What identifies one version of a file: a write by anyone replaces it with a new one, so a reader
// that keeps the stamp of what it read knows when to read again.
struct FileStamp {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `file` now; none when there is nothing there.
std::optional<FileStamp> stampOf(const std::filesystem::path& file);

}  // namespace tq
