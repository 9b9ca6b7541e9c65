/*
 * Turns one stat call into a stamp, folding each time into nanoseconds (2 s and 5 ns give
 * 2000000005); any stat failure, not just a missing file, gives none.
 */
#include "platform/core/FileStamp.h"

#include <sys/stat.h>

namespace tq {

std::optional<FileStamp> stampOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    FileStamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = static_cast<unsigned long long>(info.st_size);
    stamp.modifiedNs = info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
    stamp.changedNs = info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec;
    return stamp;
}

}  // namespace tq
