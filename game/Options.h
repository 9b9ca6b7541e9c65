#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/render/RenderScale.h"
#include "scenes/DrivePlan.h"

namespace tq {

// Everything the command line can ask of a run of the game.
struct Options {
    enum class Command { Play, ProgressShow, ProgressGet, ProgressSet, ProgressRecords };
    static constexpr float kDefaultFrameSeconds = 1.0f / 60.0f;
    static constexpr double kDefaultHeadlessSeconds = 60.0;
    static constexpr double kShortestFrameSeconds = 1e-4;
    // Frames a headless run may make in all: far more than any test or replay needs.
    static constexpr double kMostFrames = 1e8;

    Command command = Command::Play;
    std::string progressKey;
    std::string progressValue;

    bool headless = false;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::uint64_t> seed;
    std::string logTarget;  // empty: no log output; "-": standard output; else a file
    std::optional<std::filesystem::path> servicesFile;
    bool offline = false;
    std::string scene;  // first scene; empty: the start-up scene
    std::optional<double> seconds;
    float frameSeconds = kDefaultFrameSeconds;
    bool frameSecondsGiven = false;  // --frame-dt on the command line: windows step by it too
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string screenshotFile;
    double afterSeconds = 3.0;
    std::optional<double> benchmarkSeconds;
    double warmUpSeconds = 1.0;  // played before a benchmark's frames are measured
    std::optional<RenderScaleChoice> renderScale;  // none: the full size
    std::string sandbox;  // "drive", "drive-dusk", "drive-snow" or empty
    std::optional<int> vehicle;
    DrivePlan drivePlan;  // no steps: none
    std::string report;  // "json" or empty
    std::string playFile;  // a play file of steps and expectations, as named on the command line
    bool autopilot = false;
    std::filesystem::path recordFile;  // where the run is written as a play file; empty: not recorded
};

}  // namespace tq
