#pragma once

#include <filesystem>

namespace tq {

// Holds an advisory lock on the folder of `file` while it lives, so that processes which all take
// it around a read-change-write of a file there do not lose each other's changes. The folder is
// created when missing. A holder that cannot get the lock within a few seconds (another process
// stuck while holding it) goes on without it rather than lose its change; an empty path locks
// nothing.
class FolderLock {
  public:
    explicit FolderLock(const std::filesystem::path& file);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

  private:
    int fd_ = -1;
};

}  // namespace tq
