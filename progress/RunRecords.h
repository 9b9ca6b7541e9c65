#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "progress/GameConstants.h"

namespace tq {

// The best win time of each numbered level with each quad, in `records.json` beside the progress store (never inside it: the
// store's keys stay as they are). Every change replaces the file atomically; a file that cannot be
// read is moved aside (never deleted), reported, and the records start empty.
class RunRecords {
  public:
    static constexpr const char* kFileName = "records.json";
    static constexpr int kQuadCount = 5;

    // What a win did to the records.
    struct WinResult {
        bool counted = false;  // a numbered level (1-20) with a quad 0-4, and a time that can be one
        bool newBest = false;  // faster than the best so far, or the first win
        double bestSeconds = 0.0;  // the best after this win (when counted)
    };

    // Loads `file` at once; `log` must outlive the records.
    RunRecords(std::filesystem::path file, Log& log);
    RunRecords(const RunRecords&) = delete;
    RunRecords& operator=(const RunRecords&) = delete;

    // The best win time of `level` with `quad`, when there is one.
    std::optional<double> best(int level, int quad) const;
    // The best win time of `level` with any quad.
    std::optional<double> bestOfLevel(int level) const;
    // Counts a won run of `seconds`; the free mode (level 0) and anything out of range count nothing.
    WinResult recordWin(int level, int quad, double seconds);

    const std::filesystem::path& path() const { return file_; }
    // Whether the latest change reached the file.
    bool lastWriteSucceeded() const { return lastWriteSucceeded_; }

    // A run's time as the clocks show it: "01:02.34" (minutes, seconds, hundredths).
    static std::string clockText(double seconds);

  private:
    void load();
    void setAside(const std::string& problem);
    void save();

    std::filesystem::path file_;
    Log& log_;
    // Seconds; 0 where there is no best yet (no won run takes no time).
    std::array<std::array<double, kQuadCount>, kLevelCount> best_{};
    bool lastWriteSucceeded_ = true;
    bool reportedWriteFailure_ = false;
};

}  // namespace tq
