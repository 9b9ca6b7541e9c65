#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/AtomicFile.h"
#include "platform/core/FileStamp.h"
#include "platform/core/Log.h"

namespace tq {

// Everything the game remembers between runs: whole numbers (32-bit) and floats by case-sensitive
// key, in one JSON file. A key that was never written reads 0 / 0.0f. A key holds one value:
// writing it as the other kind replaces it.
//
// Every write replaces the file at once and atomically, so a killed game leaves the last complete
// store behind. Other processes may change the store too (the game and `trailquads progress set`):
// a read notices a file changed since it was last read and reads it again, and a write holds an
// advisory lock on the folder while it reads the file, changes the key and writes it back, so two
// writers of different keys keep both. A file that cannot be read is moved aside (never deleted), reported in the log, and
// the store starts empty. A write that fails is reported and the value stays in memory, so the game
// plays on and the next change saves everything again.
class ProgressStore {
  public:
    static constexpr const char* kFileName = "progress.json";

    // Loads `file` at once; `log` must outlive the store.
    ProgressStore(std::filesystem::path file, Log& log);
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    void setInt(std::string_view key, int value);
    // Several keys that change together (a price and what it buys, a win's coins and the next
    // level): one replacement of the file holds all of them, so a killed game keeps all the new
    // values or none. A key that is not valid UTF-8 refuses the whole change.
    struct IntChange {
        std::string_view key;
        int value;
    };
    void setInts(std::initializer_list<IntChange> changes);
    // A value that is not finite is refused (JSON cannot hold it) and logged; the old value stays.
    void setFloat(std::string_view key, float value);

    const std::filesystem::path& path() const { return file_; }
    const std::map<std::string, int, std::less<>>& ints() const {
        refresh();
        return ints_;
    }
    const std::map<std::string, float, std::less<>>& floats() const {
        refresh();
        return floats_;
    }
    // Whether the latest set reached the file (false also for a refused key or value).
    bool lastWriteSucceeded() const { return lastWriteSucceeded_; }

  private:
    void load();
    // Reads the file again when another process has replaced it since; keys this store changed
    // but could not save keep their value.
    void refresh() const;
    // Reads the file's values; a file that cannot be read is set aside (false).
    bool readFileInto(std::map<std::string, int, std::less<>>& ints,
                      std::map<std::string, float, std::less<>>& floats) const;
    void setAside(std::string_view problem) const;
    bool acceptKey(std::string_view key);
    void save();

    std::filesystem::path file_;
    Log& log_;
    // The file's values as last read or written; reads refresh them, hence mutable.
    mutable std::map<std::string, int, std::less<>> ints_;
    mutable std::map<std::string, float, std::less<>> floats_;
    mutable std::optional<FileStamp> stamp_;
    // Keys set since the last write that reached the file.
    std::set<std::string, std::less<>> unsaved_;
    bool lastWriteSucceeded_ = true;
    // Failure kinds already reported since the last successful write, one bit per FileWriteError.
    std::uint32_t reportedFailures_ = 0;
};

}  // namespace tq
