#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"

namespace tq {

// Everything the game remembers between runs: whole numbers (32-bit) and floats by case-sensitive
// key, in one JSON file. A key that was never written reads 0 / 0.0f. A key holds one value:
// writing it as the other kind replaces it.
//
// Every write replaces the file at once and atomically, so a killed game leaves the last complete
// store behind. A file that cannot be read is moved aside (never deleted), reported in the log, and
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
    // A value that is not finite is refused (JSON cannot hold it) and logged; the old value stays.
    void setFloat(std::string_view key, float value);

    const std::filesystem::path& path() const { return file_; }
    const std::map<std::string, int, std::less<>>& ints() const { return ints_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    // Whether the latest set reached the file (false also for a refused key or value).
    bool lastWriteSucceeded() const { return lastWriteSucceeded_; }

  private:
    void load();
    void setAside(std::string_view problem);
    bool acceptKey(std::string_view key);
    void save();

    std::filesystem::path file_;
    Log& log_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
    bool lastWriteSucceeded_ = true;
    // Failure kinds already reported since the last successful write, one bit per FileWriteError.
    std::uint32_t reportedFailures_ = 0;
};

}  // namespace tq
