#include "progress/ProgressStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

namespace tq {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kIntSection = "int";
constexpr const char* kFloatSection = "float";
// A store of the game's keys is well under a kilobyte; anything this big is not one, and reading
// it whole would only waste memory.
constexpr std::size_t kMaxFileBytes = 1 << 20;
constexpr int kMaxAsideAttempts = 1000;

std::string systemMessage(int err) {
    return std::system_category().message(err);
}

enum class ReadOutcome { Missing, Read, Failed };

ReadOutcome readWholeFile(const fs::path& path, std::string& text, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadOutcome::Missing;
        problem = "the file could not be opened: " + systemMessage(errno);
        return ReadOutcome::Failed;
    }
    char buffer[16 * 1024];
    ReadOutcome outcome = ReadOutcome::Read;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            problem = "the file could not be read: " + systemMessage(errno);
            outcome = ReadOutcome::Failed;
            break;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > kMaxFileBytes) {
            problem = "the file is far too large to be saved progress";
            outcome = ReadOutcome::Failed;
            break;
        }
    }
    ::close(fd);
    return outcome;
}

// Collects the parser's description of a syntax error; only used once a parse has failed.
class ParseErrorCatcher final : public nlohmann::json_sax<json> {
  public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const json::exception& ex) override {
        message = ex.what();
        return false;
    }

    std::string message;
};

// Turns the parser's "[json.exception.parse_error.101] parse error at line 1, column 19: syntax
// error while parsing object - unexpected end of input; expected '}'" into "line 1, column 19:
// unexpected end of input; expected '}'", with bytes that are not plain text shown as '?' (the
// message quotes the offending input, which may be anything).
std::string syntaxProblem(const std::string& text) {
    ParseErrorCatcher catcher;
    json::sax_parse(text, &catcher);
    std::string message = catcher.message;
    if (message.rfind("[json.exception.", 0) == 0) {
        if (const auto end = message.find("] "); end != std::string::npos)
            message.erase(0, end + 2);
    }
    constexpr std::string_view kLead = "parse error at ";
    if (const auto lead = message.find(kLead); lead != std::string::npos) {
        message.erase(0, lead + kLead.size());
    }
    constexpr std::string_view kDetail = ": syntax error while parsing ";
    if (const auto detail = message.find(kDetail); detail != std::string::npos) {
        if (const auto dash = message.find(" - ", detail); dash != std::string::npos) {
            message.erase(detail + 2, dash + 3 - (detail + 2));
        }
    }
    for (char& c : message) {
        if (c < 0x20 || c > 0x7e) c = '?';
    }
    return message.empty() ? std::string("the contents are not valid JSON") : message;
}

std::string describeValue(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "true or false";
        case json::value_t::string:
            return "text";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "a group of values";
        default:
            return value.dump();
    }
}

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
                return inQuotes(key) + " should hold a whole number, not " + describeValue(value);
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
                return inQuotes(key) + " should hold a number, not " + describeValue(value);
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

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
    return stamp;
}

// Keys go into JSON, which holds only valid UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            extra = 1;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            extra = 2;
            if (lead == 0xe0) low = 0xa0;
            if (lead == 0xed) high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            extra = 3;
            if (lead == 0xf0) low = 0x90;
            if (lead == 0xf4) high = 0x8f;
        } else {
            return false;
        }
        if (text.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < low || next > high) return false;
            low = 0x80;
            high = 0xbf;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace

ProgressStore::ProgressStore(fs::path file, Log& log) : file_(std::move(file)), log_(log) {
    load();
}

int ProgressStore::getInt(std::string_view key) const {
    const auto it = ints_.find(key);
    return it == ints_.end() ? 0 : it->second;
}

float ProgressStore::getFloat(std::string_view key) const {
    const auto it = floats_.find(key);
    return it == floats_.end() ? 0.0f : it->second;
}

void ProgressStore::setInt(std::string_view key, int value) {
    if (!acceptKey(key)) return;
    if (const auto it = ints_.find(key); it != ints_.end()) {
        if (it->second == value && lastWriteSucceeded_) return;
        it->second = value;
    } else {
        ints_.emplace(std::string(key), value);
    }
    if (const auto other = floats_.find(key); other != floats_.end()) floats_.erase(other);
    save();
}

void ProgressStore::setFloat(std::string_view key, float value) {
    if (!acceptKey(key)) return;
    if (!std::isfinite(value)) {
        log_.error("The value for " + inQuotes(key) + " was not saved: it is not a finite number.");
        lastWriteSucceeded_ = false;
        return;
    }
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
    save();
}

bool ProgressStore::acceptKey(std::string_view key) {
    if (isValidUtf8(key)) return true;
    log_.error("A progress key that is not valid UTF-8 text was not saved.");
    lastWriteSucceeded_ = false;
    return false;
}

void ProgressStore::load() {
    removeAbandonedTemporaries(file_);

    std::string text;
    std::string problem;
    switch (readWholeFile(file_, text, problem)) {
        case ReadOutcome::Missing:
            return;
        case ReadOutcome::Failed:
            setAside(problem);
            return;
        case ReadOutcome::Read:
            break;
    }
    if (text.empty()) {
        setAside("the file is empty");
        return;
    }
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        setAside(syntaxProblem(text));
        return;
    }
    problem = readValues(root, ints_, floats_);
    if (!problem.empty()) {
        ints_.clear();
        floats_.clear();
        setAside(problem);
    }
}

void ProgressStore::setAside(std::string_view problem) {
    const std::string base = file_.string() + ".corrupt-" + utcStamp();
    fs::path aside;
    for (int attempt = 1; attempt <= kMaxAsideAttempts; ++attempt) {
        fs::path candidate = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec))) {
            aside = std::move(candidate);
            break;
        }
    }
    const std::string opening =
        "Saved progress in " + file_.string() + " could not be read (" + std::string(problem) + ")";
    std::string reason = "no free name was found";
    if (!aside.empty()) {
        if (::rename(file_.c_str(), aside.c_str()) == 0) {
            log_.warning(opening + "; it was kept as " + aside.string() +
                         " and the game starts from the beginning.");
            return;
        }
        reason = systemMessage(errno);
    }
    log_.warning(opening + " and could not be moved aside (" + reason +
                 "); the game starts from the beginning.");
}

void ProgressStore::save() {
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
