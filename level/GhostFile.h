#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace tq {

// Where the quad was at one moment of a run, as the ghost needs it: the body's world pose and,
// for each wheel (front-left, front-right, rear-left, rear-right), its turn about its axle and
// how far it hangs below its mount. Both front wheels steer by `steerDegrees`.
struct GhostPose {
    glm::vec3 positionMeters{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float steerDegrees = 0.0f;
    std::array<float, 4> spinDegrees{};
    std::array<float, 4> dropMeters{};
};

// A won run as a ghost drives it again: poses at a fixed interval from the run's start, for
// one level (1-20) with one quad (0-4) on one layout of checkpoints.
struct GhostTrack {
    static constexpr std::uint16_t kVersion = 1;
    static constexpr float kSampleSeconds = 0.05f;  // 20 a second

    int level = 0;
    int quad = 0;
    std::uint64_t layout = 0;
    float sampleSeconds = kSampleSeconds;
    std::vector<GhostPose> samples;

    // The pose `seconds` after the start, between the two samples around it: positions, steer
    // and hang linearly, the body's rotation by slerp, wheel turns the short way round. Before
    // the start the first pose, after the end the last; an empty track gives a rest pose.
    GhostPose at(double seconds) const;
    double durationSeconds() const;
};

// The file's bytes: a header with the version, level, quad and layout, then the samples packed
// to 23 bytes each (a 5-minute run is about 140 KB), then a checksum of all that goes before.
std::string encodeGhost(const GhostTrack& track);

struct GhostDecode {
    std::optional<GhostTrack> track;
    std::string problem;  // why there is no track, for the log: "it was cut short", ...
};

// Reads a ghost back, only when it is whole and was made for `level`, `quad` and `layout`.
GhostDecode decodeGhost(std::string_view bytes, int level, int quad, std::uint64_t layout);

// A fingerprint of where a level's checkpoints stand (to the centimetre, in order): a ghost of
// another layout would drive past checkpoints that are not there.
std::uint64_t checkpointLayout(const std::vector<glm::vec3>& checkpointsMeters);

// The ghost of `level` with `quad` in the data folder: ghosts/level07-quad3.ghost (the quad
// counted from 1, as the shop counts them).
std::filesystem::path ghostPath(const std::filesystem::path& dataFolder, int level, int quad);

}  // namespace tq
