#include "progress/ProgressStore.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/FileReader.h"
#include "platform/core/FolderLock.h"
#include "platform/core/JsonFile.h"
#include "platform/core/PrintableText.h"

namespace tq {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kIntSection = "int";
constexpr const char* kFloatSection = "float";
// A store of the game's keys is well under a kilobyte; anything this big is not one, and reading
// it whole would only waste memory.
constexpr std::size_t kMaxFileBytes = 1 << 20;

std::string inQuotes(std::string_view key) {
    std::string out = "\"";
    out += key;
    out += '"';
    return out;
}

// Fills the maps from a parsed file; returns the first problem in plain words, or "" when valid.
std::string readValues(const json& root, std::map<std::string, int, std::less<>>& ints,
                       std::map<std::string, float, std::less<>>& floats) {
    if (!root.is_object()) return "the contents are not a JSON object";
    for (const auto& [section, values] : root.items()) {
        if (section != kIntSection && section != kFloatSection) {
            return "unexpected entry " + inQuotes(section);
        }
        if (!values.is_object()) return inQuotes(section) + " is not a JSON object";
    }
    if (const auto section = root.find(kIntSection); section != root.end()) {
        for (const auto& [key, value] : section->items()) {
            if (!value.is_number_integer()) {
                return inQuotes(key) + " should hold a whole number, not " + describeJsonValue(value);
            }
            // Non-negative numbers parse as unsigned, so the upper bound is checked on those.
            const bool inRange =
                value.is_number_unsigned()
                    ? value.get<std::uint64_t>() <=
                          static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                    : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                          value.get<std::int64_t>() <= std::numeric_limits<int>::max();
            if (!inRange) {
                return inQuotes(key) + " holds " + value.dump() +
                       ", outside the whole numbers the game keeps (-2147483648 to 2147483647)";
            }
            ints.emplace(key, value.get<int>());
        }
    }
    if (const auto section = root.find(kFloatSection); section != root.end()) {
        for (const auto& [key, value] : section->items()) {
            if (!value.is_number()) {
                return inQuotes(key) + " should hold a number, not " + describeJsonValue(value);
            }
            const double number = value.get<double>();
            if (!(std::abs(number) <= std::numeric_limits<float>::max())) {
                return inQuotes(key) + " holds a number too large for the game";
            }
            if (ints.count(key) != 0) {
                return inQuotes(key) + " is stored both as a whole number and as a decimal number";
            }
            floats.emplace(key, static_cast<float>(number));
        }
    }
    return {};
}

// The double that the file holds for `value`. The writer prints doubles in their shortest form that
// reads back identical, so the float must come back bit for bit from the double. The float's own
// shortest decimal ("0.1" rather than 0.10000000149011612) keeps the file readable; for a few
// floats (7.038531e-26) it rounds differently once read as a double, and near the largest float it
// leaves the float range, so those are written as the exact double.
double asWritten(float value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    double shortest = 0.0;
    if (error == std::errc() && std::from_chars(text, end, shortest).ec == std::errc() &&
        std::abs(shortest) <= std::numeric_limits<float>::max() &&
        std::bit_cast<std::uint32_t>(static_cast<float>(shortest)) ==
            std::bit_cast<std::uint32_t>(value)) {
        return shortest;
    }
    return static_cast<double>(value);
}

}  // namespace

ProgressStore::ProgressStore(fs::path file, Log& log) : file_(std::move(file)), log_(log) {
    load();
}

int ProgressStore::getInt(std::string_view key) const {
    refresh();
    const auto it = ints_.find(key);
    return it == ints_.end() ? 0 : it->second;
}

float ProgressStore::getFloat(std::string_view key) const {
    refresh();
    const auto it = floats_.find(key);
    return it == floats_.end() ? 0.0f : it->second;
}

void ProgressStore::setInt(std::string_view key, int value) { setInts({{key, value}}); }

void ProgressStore::setInts(std::initializer_list<IntChange> changes) {
    for (const IntChange& change : changes) {
        if (!acceptKey(change.key)) return;
    }
    const FolderLock lock(file_);
    refresh();
    bool changed = !lastWriteSucceeded_;
    for (const IntChange& change : changes) {
        if (const auto it = ints_.find(change.key); it != ints_.end()) {
            if (it->second == change.value) continue;
            it->second = change.value;
        } else {
            ints_.emplace(std::string(change.key), change.value);
        }
        if (const auto other = floats_.find(change.key); other != floats_.end()) floats_.erase(other);
        unsaved_.emplace(change.key);
        changed = true;
    }
    if (changed) save();
}

void ProgressStore::setFloat(std::string_view key, float value) {
    if (!acceptKey(key)) return;
    if (!std::isfinite(value)) {
        log_.error("The value for " + inQuotes(key) + " was not saved: it is not a finite number.");
        lastWriteSucceeded_ = false;
        return;
    }
    const FolderLock lock(file_);
    refresh();
    if (const auto it = floats_.find(key); it != floats_.end()) {
        // Bitwise, so that 0.0 and -0.0 count as different values.
        if (std::bit_cast<std::uint32_t>(it->second) == std::bit_cast<std::uint32_t>(value) &&
            lastWriteSucceeded_) {
            return;
        }
        it->second = value;
    } else {
        floats_.emplace(std::string(key), value);
    }
    if (const auto other = ints_.find(key); other != ints_.end()) ints_.erase(other);
    unsaved_.emplace(key);
    save();
}

bool ProgressStore::acceptKey(std::string_view key) {
    if (isValidUtf8(key)) return true;
    log_.error("A progress key that is not valid UTF-8 text was not saved.");
    lastWriteSucceeded_ = false;
    return false;
}

void ProgressStore::load() {
    if (file_.empty()) return;
    removeAbandonedTemporaries(file_);
    // Stamped before reading: a change in between only costs one more read later.
    stamp_ = stampOf(file_);
    readFileInto(ints_, floats_);
}

bool ProgressStore::readFileInto(std::map<std::string, int, std::less<>>& ints,
                                 std::map<std::string, float, std::less<>>& floats) const {
    const FileReadResult read = readFile(file_, kMaxFileBytes);
    if (read.missing()) return true;
    if (!read) {
        setAside("the file could not be read: " + read.problem);
        return false;
    }
    const std::string& text = read.text;
    if (text.empty()) {
        setAside("the file is empty");
        return false;
    }
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        setAside(jsonSyntaxProblem(text));
        return false;
    }
    const std::string problem = readValues(root, ints, floats);
    if (!problem.empty()) {
        ints.clear();
        floats.clear();
        setAside(problem);
        return false;
    }
    return true;
}

void ProgressStore::refresh() const {
    std::optional<FileStamp> now = stampOf(file_);
    if (now == stamp_) return;
    stamp_ = now;
    // Removed by someone else: what this store holds is all there is, and the next write puts it back.
    if (!now) return;
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, float, std::less<>> floats;
    // A file that has gone bad is set aside and what was last read stands.
    if (!readFileInto(ints, floats)) {
        stamp_ = std::nullopt;
        return;
    }
    for (const std::string& key : unsaved_) {
        ints.erase(key);
        floats.erase(key);
        if (const auto it = ints_.find(key); it != ints_.end()) ints.emplace(key, it->second);
        if (const auto it = floats_.find(key); it != floats_.end()) floats.emplace(key, it->second);
    }
    ints_ = std::move(ints);
    floats_ = std::move(floats);
}

void ProgressStore::setAside(std::string_view problem) const {
    const std::string opening = "Saved progress in " + printable(file_.string()) + " could not be read (" +
                                std::string(problem) + ")";
    const SetAsideResult aside = setFileAside(file_);
    if (aside) {
        log_.warning(opening + "; it was kept as " + printable(aside.aside.string()) +
                     " and the game starts from the beginning.");
        return;
    }
    log_.warning(opening + " and could not be moved aside (" + aside.problem +
                 "); the game starts from the beginning.");
}

void ProgressStore::save() {
    // Without a file the values live in memory only; the run said so once when it began.
    if (file_.empty()) {
        lastWriteSucceeded_ = false;
        return;
    }
    json intValues = json::object();
    for (const auto& [key, value] : ints_) intValues[key] = value;
    json floatValues = json::object();
    for (const auto& [key, value] : floats_) floatValues[key] = asWritten(value);
    const json root = {{kIntSection, std::move(intValues)},
                       {kFloatSection, std::move(floatValues)}};
    // Keys are checked to be UTF-8 when set, so `replace` never alters one; it only rules out a
    // throw.
    std::string text = root.dump(2, ' ', false, json::error_handler_t::replace);
    text += '\n';

    const FileWriteResult result = writeFileAtomically(file_, text);
    lastWriteSucceeded_ = static_cast<bool>(result);
    if (result) {
        reportedFailures_ = 0;
        unsaved_.clear();
        stamp_ = stampOf(file_);
        return;
    }
    const std::uint32_t kind = 1u << static_cast<unsigned>(result.error);
    if ((reportedFailures_ & kind) != 0) return;
    reportedFailures_ |= kind;
    std::string line =
        "Progress could not be saved to " + file_.string() + ": " + describe(result.error);
    if (result.error == FileWriteError::Other) line += " (" + result.message + ")";
    line += ". It is kept while the game runs and saved again with the next change.";
    log_.error(line);
}

}  // namespace tq
