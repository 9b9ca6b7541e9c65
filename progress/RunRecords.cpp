/*
 * Keeps the fastest win time per level and quad in a table in memory and mirrors it to a JSON
 * file. The constructor's load is the only read of the file; from then on best_ is what counts,
 * and save writes the whole table out each time recordWin improves a time. Loading is all or
 * nothing: load fills a local table and takes it over only once every entry has passed, and
 * setAside moves a bad file out of the way so the records start at zero. A failed write leaves the
 * time in memory.
 */
#include "progress/RunRecords.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/AtomicFile.h"
#include "platform/core/FileReader.h"
#include "platform/core/JsonFile.h"
#include "platform/core/PrintableText.h"

namespace tq {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Shared by load and save: a changed spelling would make load see no records in files already
// written.
constexpr const char* kBestKey = "best";
// A hundred best times and a flag are a few kilobytes.
constexpr std::size_t kMaxRecordsBytes = 1 << 20;

bool levelOrQuadIn(int value, int low, int high) { return value >= low && value <= high; }

// A whole number from low to high, read without wrapping a huge one into range.
bool wholeIn(const json& value, int low, int high) {
    if (!value.is_number_integer()) return false;
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high)) return false;
    // Compared in 64 bits: -4294967295 cut to a 32-bit int would be 1 and pass for a level.
    const std::int64_t number = value.get<std::int64_t>();
    return number >= low && number <= high;
}

}  // namespace

RunRecords::RunRecords(fs::path file, Log& log) : file_(std::move(file)), log_(log) { load(); }

// Levels count from 1 and quads from 0, so level 1 with quad 4 is best_[0][4]; the range check
// must come before the indexing, which has none of its own.
std::optional<double> RunRecords::best(int level, int quad) const {
    if (!levelOrQuadIn(level, 1, kLevelCount) || !levelOrQuadIn(quad, 0, kQuadCount - 1)) return std::nullopt;
    const double seconds = best_[static_cast<std::size_t>(level - 1)][static_cast<std::size_t>(quad)];
    if (seconds <= 0.0) return std::nullopt;
    return seconds;
}

std::optional<double> RunRecords::bestOfLevel(int level) const {
    std::optional<double> fastest;
    for (int quad = 0; quad < kQuadCount; ++quad) {
        if (const std::optional<double> seconds = best(level, quad); seconds && (!fastest || *seconds < *fastest))
            fastest = seconds;
    }
    return fastest;
}

RunRecords::WinResult RunRecords::recordWin(int level, int quad, double seconds) {
    WinResult result;
    if (!levelOrQuadIn(level, 1, kLevelCount) || !levelOrQuadIn(quad, 0, kQuadCount - 1) || !std::isfinite(seconds) ||
        seconds <= 0.0) {
        return result;
    }
    result.counted = true;
    double& best = best_[static_cast<std::size_t>(level - 1)][static_cast<std::size_t>(quad)];
    if (best <= 0.0 || seconds < best) {
        best = seconds;
        result.newBest = true;
        save();
    }
    result.bestSeconds = best;
    return result;
}

// Rounds to whole hundredths before splitting, so the carry reaches every field: 59.999 becomes
// 6000 and shows 01:00.00, not 00:60.00. Minutes are not folded into hours and widen past 99;
// zero, negative and non-finite times show 00:00.00.
std::string RunRecords::clockText(double seconds) {
    const long long hundredths = std::isfinite(seconds) && seconds > 0.0 ? std::llround(seconds * 100.0) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

void RunRecords::load() {
    if (file_.empty()) return;  // no data folder: the best times hold for this run only
    removeAbandonedTemporaries(file_);
    const FileReadResult read = readFile(file_, kMaxRecordsBytes);
    if (read.missing()) return;
    if (!read) {
        setAside("the file could not be read: " + read.problem);
        return;
    }
    if (read.text.empty()) {
        setAside("the file is empty");
        return;
    }
    const json root = json::parse(read.text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        setAside(jsonSyntaxProblem(read.text));
        return;
    }
    if (!root.is_object()) {
        setAside("the contents are not a JSON object");
        return;
    }
    decltype(best_) best{};
    if (const auto it = root.find(kBestKey); it != root.end()) {
        if (!it->is_array()) {
            setAside("\"best\" should be a list, not " + describeJsonValue(*it));
            return;
        }
        for (const json& entry : *it) {
            // For an entry that is not an object these iterators are empty ones; is_object comes
            // first in the test below so that they are never compared or dereferenced.
            const auto level = entry.is_object() ? entry.find("level") : json::const_iterator{};
            const auto quad = entry.is_object() ? entry.find("quad") : json::const_iterator{};
            const auto seconds = entry.is_object() ? entry.find("seconds") : json::const_iterator{};
            const bool whole = entry.is_object() && level != entry.end() && quad != entry.end() &&
                               seconds != entry.end() && wholeIn(*level, 1, kLevelCount) &&
                               wholeIn(*quad, 0, kQuadCount - 1) && seconds->is_number();
            if (!whole || !std::isfinite(seconds->get<double>()) || seconds->get<double>() <= 0.0) {
                setAside("a best time should be {\"level\": 1-" + std::to_string(kLevelCount) + ", \"quad\": 0-" +
                         std::to_string(kQuadCount - 1) + ", \"seconds\": above 0}, not " +
                         printable(entry.dump(-1, ' ', false, json::error_handler_t::replace)));
                return;
            }
            double& slot = best[static_cast<std::size_t>(level->get<int>() - 1)]
                               [static_cast<std::size_t>(quad->get<int>())];
            const double value = seconds->get<double>();
            // Of two entries for the same level and quad the faster is kept, whatever their order.
            if (slot <= 0.0 || value < slot) slot = value;
        }
    }
    best_ = best;
}

void RunRecords::setAside(const std::string& problem) {
    const std::string opening =
        "Best times in " + printable(file_.string()) + " could not be read (" + problem + ")";
    const SetAsideResult aside = setFileAside(file_);
    if (aside) {
        log_.warning(opening + "; it was kept as " + printable(aside.aside.string()) +
                     " and the best times start afresh.");
        return;
    }
    log_.warning(opening + " and could not be moved aside (" + aside.problem + "); the best times start afresh.");
}

void RunRecords::save() {
    json best = json::array();
    for (int level = 1; level <= kLevelCount; ++level) {
        for (int quad = 0; quad < kQuadCount; ++quad) {
            const double seconds = best_[static_cast<std::size_t>(level - 1)][static_cast<std::size_t>(quad)];
            if (seconds > 0.0) best.push_back({{"level", level}, {"quad", quad}, {"seconds", seconds}});
        }
    }
    const json root = {{kBestKey, std::move(best)}};
    std::string text = root.dump(2);
    text += '\n';
    // Without a file nothing is written; that counts as unsaved but is not logged.
    if (file_.empty()) {
        lastWriteSucceeded_ = false;
        return;
    }
    const FileWriteResult result = writeFileAtomically(file_, text);
    lastWriteSucceeded_ = static_cast<bool>(result);
    if (result) {
        reportedWriteFailure_ = false;
        return;
    }
    // One error line per run of failures: further failing saves stay quiet until a write succeeds
    // and clears the flag.
    if (reportedWriteFailure_) return;
    reportedWriteFailure_ = true;
    std::string line = "Best times could not be saved to " + printable(file_.string()) + ": " + describe(result.error);
    if (result.error == FileWriteError::Other) line += " (" + result.message + ")";
    line += ". They are kept while the game runs and saved again with the next change.";
    log_.error(line);
}

}  // namespace tq
