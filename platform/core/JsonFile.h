#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/FileReader.h"

namespace tq {

class Log;

// Who reads a JSON file, and how its problems are told: one style for every file of the game,
// naming the file, the key, what was expected and what is used instead:
//   Services 'data/services.json' could not be read (it is a named pipe, not a file); using the built-in defaults.
//   Services 'data/services.json': key 'ads.fillRate' should be a share from 0 to 1; using 1.
// File names and keys come from outside and are printed escaped (see printable).
struct JsonSource {
    std::string subject;  // "Services", "Vehicle data", "Controls", ...
    std::string file;     // the file as messages name it
    Log& log;

    // The file as a whole, at error level: all of its values are replaced by `instead`.
    void fileProblem(std::string_view problem, std::string_view instead) const;
    // One key, at warning level: the rest of the file still counts.
    void keyProblem(std::string_view key, std::string_view problem, std::string_view instead) const;
    // A key the reader does not use: "...: key 'mouse' is not known; it is ignored."
    void keyIgnored(std::string_view key, std::string_view problem) const;
};

// Reads `file` through readFile and parses it as a JSON object. A refused, empty or malformed
// file, or one that holds something other than an object, gives one fileProblem and nullopt. A
// missing file gives nullopt, with a message ("does not exist") only when `reportMissing`.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, const JsonSource& source,
                                           std::string_view instead, bool reportMissing,
                                           std::size_t maxBytes = kDefaultMaxFileBytes);
// The same for text already read.
std::optional<nlohmann::json> parseJsonObject(std::string_view text, const JsonSource& source,
                                              std::string_view instead);
// Where and why `text` is not JSON, in plain words: "line 1, column 19: unexpected end of input;
// expected '}'"; quoted input that is not plain text shows as '?'.
std::string jsonSyntaxProblem(std::string_view text);
// What a value is, for "should be a number, not text": "null", "text", "a list", "3.5", ...
std::string describeJsonValue(const nlohmann::json& value);

// One object of a JSON file: typed reads checked against ranges. A bad value is told with the
// key's full name ("ads.units.banner") and keeps the value the caller passed in, which the message
// names. Returns say whether the value was read.
class JsonSection {
  public:
    enum class Absent { Allowed, Reported };

    // `object` must outlive the section; a value that is not an object reads as an empty one.
    JsonSection(const nlohmann::json& object, const JsonSource& source, std::string prefix = {},
                Absent absent = Absent::Allowed);

    // The value under `key`, or null when absent (then told when absent keys are reported).
    // Marks the key as known.
    const nlohmann::json* find(std::string_view key);
    bool number(std::string_view key, double& value, double min, double max, std::string_view expected = {});
    bool number(std::string_view key, float& value, float min, float max, std::string_view expected = {});
    bool integer(std::string_view key, int& value, int min, int max);
    bool boolean(std::string_view key, bool& value);
    // A text that is not empty.
    bool text(std::string_view key, std::string& value);
    bool texts(std::string_view key, std::vector<std::string>& value);
    // The object under `key`; absent gives an empty section, anything else is told.
    JsonSection section(std::string_view key);
    // Keys nobody asked for are most likely misspelt; says so for each rather than ignore it.
    void reportUnknownKeys();
    // Tells that `key` should be `expected`; `instead` is what the game uses.
    void bad(std::string_view key, std::string_view expected, std::string_view instead = "the default");
    std::string fullName(std::string_view key) const { return prefix_ + std::string(key); }
    const JsonSource& source() const { return source_; }
    const nlohmann::json& object() const { return object_; }

  private:
    const nlohmann::json& object_;
    const JsonSource& source_;
    std::string prefix_;
    Absent absent_;
    std::set<std::string, std::less<>> known_;
};

// A number as messages print it: the shortest text that reads back as the same value.
std::string numberText(double value);
std::string numberText(float value);

}  // namespace tq
