/*
 * Turns a level's JSON file into a checked LevelRoute. readLevel finds the path, lets
 * readLevelRoute parse and check the content, then compares the number inside with the one asked
 * for. Each of the two fills a local route and moves it to the caller's after the last check, so a
 * failure leaves the caller's route as it was and sets only the error.
 */
#include "scenes/LevelFile.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/core/FileReader.h"

namespace tq {

namespace {

using nlohmann::json;

// The world is 10 km across; a point beyond it is a typing error.
constexpr double kMaxCoordinateMeters = 5000.0;

// The output can be partly written on failure: [1, 2, "x"] sets x and y before it returns false.
// The callers here pass parts of a local route or a local point, so nothing half read gets out.
bool readPoint(const json& v, glm::vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!v[i].is_number()) return false;
        const double d = v[i].get<double>();
        // The limit itself is allowed: 5000 passes and 5000.1 does not. The test is made on the
        // double, before it is narrowed to float.
        if (!std::isfinite(d) || std::abs(d) > kMaxCoordinateMeters) return false;
        out[static_cast<glm::length_t>(i)] = static_cast<float>(d);
    }
    return true;
}

// Finite as the float the game keeps: 1e39 is a finite double but an infinite float.
bool readFiniteFloat(const json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    const float f = static_cast<float>(d);
    if (!std::isfinite(d) || !std::isfinite(f)) return false;
    out = f;
    return true;
}

}  // namespace

// Pads the number to two digits, so 3 gives level03.json and 12 gives level12.json.
std::filesystem::path levelFile(const std::filesystem::path& levelsDir, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.json", number);
    return levelsDir / name;
}

bool readLevelRoute(const std::filesystem::path& file, LevelRoute& route, std::string& error) {
    const std::string name = file.string();
    auto fail = [&](const std::string& problem) {
        error = "Level file " + name + ": " + problem;
        return false;
    };
    const FileReadResult read = readFile(file);
    if (read.missing()) return fail("cannot be read");
    if (!read) return fail(read.problem);
    // With false as the last argument, bad JSON gives a discarded value instead of an exception.
    const json root = json::parse(read.text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return fail("not a JSON object");
    LevelRoute parsed;
    // Each key is tested with contains() first, as reading a missing key of a const object is
    // undefined. The range is checked as long long, so 4294967297 is refused rather than narrowed
    // to 1.
    if (!root.contains("level") || !root["level"].is_number_integer() || root["level"].get<long long>() < 1 ||
        root["level"].get<long long>() > kLevelCount) {
        return fail("'level' must be a whole number from 1 to " + std::to_string(kLevelCount));
    }
    parsed.number = root["level"].get<int>();
    if (!root.contains("start") || !root["start"].is_object()) return fail("'start' must be an object with 'position' and 'yaw'");
    const json& start = root["start"];
    if (!start.contains("position") || !readPoint(start["position"], parsed.startPosition)) {
        return fail("'start.position' must be a list of three numbers [x, y, z]");
    }
    if (!start.contains("yaw") || !readFiniteFloat(start["yaw"], parsed.startYawDegrees)) {
        return fail("'start.yaw' must be a number of degrees");
    }
    if (!root.contains("checkpoints") || !root["checkpoints"].is_array()) return fail("'checkpoints' must be a list of points");
    const json& points = root["checkpoints"];
    if (points.size() < 5 || points.size() > 20) {
        return fail("'checkpoints' must hold 5 to 20 points, not " + std::to_string(points.size()));
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        glm::vec3 p;
        if (!readPoint(points[i], p)) return fail("checkpoint " + std::to_string(i + 1) + " must be a list of three numbers [x, y, z]");
        parsed.checkpoints.push_back(p);
    }
    // A file without a finish is valid and leaves it empty, but a finish that is present and
    // wrong, null included, fails the whole file.
    if (root.contains("finish")) {
        glm::vec3 p;
        if (!readPoint(root["finish"], p)) return fail("'finish' must be a list of three numbers [x, y, z]");
        parsed.finish = p;
    }
    route = std::move(parsed);
    return true;
}

bool readLevel(const std::filesystem::path& levelsDir, int number, LevelRoute& route, std::string& error) {
    LevelRoute read;
    if (!readLevelRoute(levelFile(levelsDir, number), read, error)) return false;
    // Catches a copied file: level04.json that still says 3 is refused when level 4 is asked for.
    if (read.number != number) {
        error = "Level file " + levelFile(levelsDir, number).string() + ": 'level' is " + std::to_string(read.number) +
                ", not " + std::to_string(number);
        return false;
    }
    route = std::move(read);
    return true;
}

}  // namespace tq
