/*
 * Turns a JSON file into checked settings, putting a logged message and a fallback in place of an
 * exception when the contents are wrong. Text passes from readJsonFile to parseJsonObject, which
 * lets through nothing but an object. The caller wraps that object in a JsonSection and reads it
 * key by key, and the typed reads all go through find, which also records the key as known.
 * Sections refer to the parsed document and the JsonSource without copying them, so both must
 * outlive every section. reportUnknownKeys belongs after the last read.
 */
#include "platform/core/JsonFile.h"

#include <charconv>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/PrintableText.h"

namespace tq {

using nlohmann::json;

namespace {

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
    // Returning false ends the parse at the first error, so the message is about that one.
    bool parse_error(std::size_t, const std::string&, const json::exception& ex) override {
        message = ex.what();
        return false;
    }

    std::string message;
};

const json& emptyObject() {
    static const json object = json::object();
    return object;
}

std::string inQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

void JsonSource::fileProblem(std::string_view problem, std::string_view instead) const {
    log.error(subject + " '" + printable(file) + "' " + std::string(problem) + "; using " + std::string(instead) +
              ".");
}

void JsonSource::keyProblem(std::string_view key, std::string_view problem, std::string_view instead) const {
    log.warning(subject + " '" + printable(file) + "': key '" + printable(key) + "' " + std::string(problem) +
                "; using " + std::string(instead) + ".");
}

void JsonSource::keyIgnored(std::string_view key, std::string_view problem) const {
    log.warning(subject + " '" + printable(file) + "': key '" + printable(key) + "' " + std::string(problem) +
                "; it is ignored.");
}

// Parses the text a second time, since the parse without exceptions reports failure but not its
// reason; the library's wording is then cut down step by step, and a step whose marker is not
// found leaves the message as it is.
std::string jsonSyntaxProblem(std::string_view text) {
    ParseErrorCatcher catcher;
    json::sax_parse(text, &catcher);
    std::string message = catcher.message;
    // "[json.exception.parse_error.101] parse error at line 1, column 19: syntax error while
    // parsing object - unexpected end of input; expected '}'" becomes "line 1, column 19:
    // unexpected end of input; expected '}'".
    if (message.rfind("[json.exception.", 0) == 0) {
        if (const auto end = message.find("] "); end != std::string::npos) message.erase(0, end + 2);
    }
    constexpr std::string_view kLead = "parse error at ";
    if (const auto lead = message.find(kLead); lead != std::string::npos) message.erase(0, lead + kLead.size());
    constexpr std::string_view kDetail = ": syntax error while parsing ";
    if (const auto detail = message.find(kDetail); detail != std::string::npos) {
        if (const auto dash = message.find(" - ", detail); dash != std::string::npos)
            message.erase(detail + 2, dash + 3 - (detail + 2));
    }
    for (char& c : message) {
        if (c < 0x20 || c > 0x7e) c = '?';
    }
    return message.empty() ? std::string("the contents are not valid JSON") : message;
}

std::string describeJsonValue(const json& value) {
    switch (value.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return value.get<bool>() ? "true" : "false";
        case json::value_t::string: return "text";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "a group of values";
        // Numbers land here and are shown as written by dump, such as 3.5.
        default: return value.dump();
    }
}

std::optional<json> parseJsonObject(std::string_view text, const JsonSource& source, std::string_view instead) {
    // Tested before parsing so that an empty file gets its own message instead of a syntax error.
    if (text.empty()) {
        source.fileProblem("is empty", instead);
        return std::nullopt;
    }
    json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        source.fileProblem("is not valid JSON (" + jsonSyntaxProblem(text) + ")", instead);
        return std::nullopt;
    }
    if (!root.is_object()) {
        source.fileProblem("is not a JSON object (it holds " + describeJsonValue(root) + ")", instead);
        return std::nullopt;
    }
    return root;
}

std::optional<json> readJsonFile(const std::filesystem::path& file, const JsonSource& source,
                                 std::string_view instead, bool reportMissing, std::size_t maxBytes) {
    FileReadResult read = readFile(file, maxBytes);
    if (read.missing()) {
        if (reportMissing) source.fileProblem("does not exist", instead);
        return std::nullopt;
    }
    // Missing has been dealt with above, so a false result here means Refused and problem holds
    // the reason.
    if (!read) {
        source.fileProblem("could not be read (" + read.problem + ")", instead);
        return std::nullopt;
    }
    return parseJsonObject(read.text, source, instead);
}

std::string numberText(double value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// Kept apart from the double version: 0.1f prints as 0.1 here, but widened to double it would
// print as 0.10000000149011612.
std::string numberText(float value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

JsonSection::JsonSection(const json& object, const JsonSource& source, std::string prefix, Absent absent)
    : object_(object.is_object() ? object : emptyObject()), source_(source), prefix_(std::move(prefix)),
      absent_(absent) {}

// Records the key before looking it up, so asking for it is enough to keep reportUnknownKeys
// quiet. The pointer leads into the parsed document and is valid only while that lives.
const json* JsonSection::find(std::string_view key) {
    known_.emplace(key);
    const auto it = object_.find(key);
    if (it != object_.end()) return &*it;
    if (absent_ == Absent::Reported) source_.keyProblem(fullName(key), "is missing", "the default");
    return nullptr;
}

void JsonSection::bad(std::string_view key, std::string_view expected, std::string_view instead) {
    source_.keyProblem(fullName(key), "should be " + std::string(expected), instead);
}

namespace {

template <typename Number>
bool readNumber(JsonSection& section, std::string_view key, Number& value, Number min, Number max,
                std::string_view expected) {
    const json* v = section.find(key);
    if (v == nullptr) return false;
    // The type is tested first because get<double> throws on a value that is not a number. With
    // value 1 and a range of 0 to 1, a 1.5 in the file is told as "should be a number from 0 to 1;
    // using 1" and value stays 1.
    if (!v->is_number() || !(v->get<double>() >= min && v->get<double>() <= max)) {
        const std::string range = "a number from " + numberText(min) + " to " + numberText(max);
        section.bad(key, expected.empty() ? std::string_view(range) : expected, numberText(value));
        return false;
    }
    value = v->get<Number>();
    return true;
}

}  // namespace

bool JsonSection::number(std::string_view key, double& value, double min, double max, std::string_view expected) {
    return readNumber(*this, key, value, min, max, expected);
}

bool JsonSection::number(std::string_view key, float& value, float min, float max, std::string_view expected) {
    return readNumber(*this, key, value, min, max, expected);
}

bool JsonSection::integer(std::string_view key, int& value, int min, int max) {
    const json* v = find(key);
    if (v == nullptr) return false;
    // The parser stores non-negative whole numbers as unsigned and negative ones as signed, so
    // each is compared in its own type before narrowing to int: 3000000000 is refused rather than
    // wrapped. A min of zero or less needs no lower check for an unsigned value. 3.0 is a
    // floating-point number and is refused too.
    const bool inRange = v->is_number_unsigned()  ? v->get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                                                       (min <= 0 || v->get<std::uint64_t>() >= static_cast<std::uint64_t>(min))
                         : v->is_number_integer() ? v->get<std::int64_t>() >= min && v->get<std::int64_t>() <= max
                                                  : false;
    if (!inRange) {
        bad(key, "a whole number from " + std::to_string(min) + " to " + std::to_string(max), std::to_string(value));
        return false;
    }
    value = v->get<int>();
    return true;
}

bool JsonSection::boolean(std::string_view key, bool& value) {
    const json* v = find(key);
    if (v == nullptr) return false;
    if (!v->is_boolean()) {
        bad(key, "true or false", value ? "true" : "false");
        return false;
    }
    value = v->get<bool>();
    return true;
}

bool JsonSection::text(std::string_view key, std::string& value) {
    const json* v = find(key);
    if (v == nullptr) return false;
    if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
        bad(key, "a text that is not empty", value.empty() ? std::string("none") : inQuotes(printable(value)));
        return false;
    }
    value = v->get<std::string>();
    return true;
}

bool JsonSection::texts(std::string_view key, std::vector<std::string>& value) {
    const json* v = find(key);
    if (v == nullptr) return false;
    // Gathered apart from value, so one entry that is not text rejects the whole list and leaves
    // the caller's list untouched. An empty list is accepted and replaces it.
    std::vector<std::string> read;
    bool good = v->is_array();
    for (std::size_t i = 0; good && i < v->size(); ++i) {
        good = (*v)[i].is_string();
        if (good) read.push_back((*v)[i].get<std::string>());
    }
    if (!good) {
        bad(key, "a list of texts");
        return false;
    }
    value = std::move(read);
    return true;
}

// Under the prefix "ads.", the key "units" gives a section with the prefix "ads.units.", so its
// messages carry the full path. A value of the wrong type is told once here, then the constructor
// swaps it for the empty object. The new section inherits absent_, so when absent keys are
// reported, each key later asked of an empty section is reported as well.
JsonSection JsonSection::section(std::string_view key) {
    const json* v = find(key);
    if (v != nullptr && !v->is_object()) bad(key, "a group of values in braces", "the defaults");
    return JsonSection(v != nullptr ? *v : emptyObject(), source_, fullName(key) + ".", absent_);
}

// Covers this object's own keys only: a nested section keeps its own known_ set and needs its own
// call. Called before the reads are done, it would report valid keys as unknown.
void JsonSection::reportUnknownKeys() {
    for (const auto& [key, value] : object_.items()) {
        if (!known_.contains(key)) source_.keyIgnored(fullName(key), "is not known");
    }
}

}  // namespace tq
