#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/backends/sdl/AlAudio.h"
#include "platform/backends/sdl/GlRenderer.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/backends/sdl/UiRenderer.h"

namespace tq {

class SdlBackend;

struct WindowedOptions {
    WindowOptions window;
    std::filesystem::path screenshotFile;  // empty: none
    double afterSeconds = 3.0;             // when the screenshot is taken, then the game quits
    std::optional<double> benchmarkSeconds;
    double warmUpSeconds = 1.0;            // played before the benchmark measures: shaders and buffers settle
    std::optional<double> seconds;         // quit after this long
    bool fpsOverlay = false;
    // Frames of a fixed duration instead of the measured one (tests, reproducible screenshots).
    std::optional<float> fixedFrameSeconds;
    AlAudio::Device audioDevice = AlAudio::Device::Default;
    bool audio = true;
    // Told when the window gains or loses focus: the app state the services follow.
    SdlWindow::FocusListener onFocusChanged;
    // Plays the run instead of the real-time loop (a play file), once the first scene is
    // built; what it returns is the exit status.
    std::function<int(SdlBackend&)> driver;
};

// Frame-time figures of a benchmark run.
struct BenchmarkFigures {
    double seconds = 0.0;
    long frames = 0;
    double medianMilliseconds = 0.0;
    double p99Milliseconds = 0.0;
    double framesPerSecond = 0.0;
    int medianDrawCalls = 0;
    int maxDrawCalls = 0;
    long medianTriangles = 0;
    // When some frames had lamps lit and others none: the median of each kind, so the lamps'
    // cost comes from one run under the same load.
    std::optional<double> medianMillisecondsLampsOn;
    std::optional<double> medianMillisecondsLampsOff;
    // The render scale at the end, when it is not the full size or moves by itself.
    std::optional<double> renderScale;
    // What the scene and the UI asked of the driver in a median frame (each figure its own median).
    std::optional<DriverWork> sceneWork, uiWork;
    std::string toJson() const;
};

// Summarises frame times (milliseconds) and draw calls per frame.
BenchmarkFigures summariseFrames(std::vector<double> frameMilliseconds, std::vector<int> drawCalls,
                                 std::vector<long> triangles);
// Adds the lamps-on and lamps-off medians when both kinds of frame occur (lampsLit[i]: frame i
// had a lamp lit).
void splitByLamps(BenchmarkFigures& figures, const std::vector<double>& frameMilliseconds,
                  const std::vector<bool>& lampsLit);
// Adds the median driver work per frame of the scene and of the UI.
void addDriverWork(BenchmarkFigures& figures, const std::vector<DriverWork>& scene, const std::vector<DriverWork>& ui);

// The windowed run: the window and devices, the renderer, the UI, the audio, and the loop that
// plays the engine's frames in real time until the player closes the window or the game quits.
class SdlBackend {
public:
    SdlBackend() = default;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;
    ~SdlBackend();

    // False, with the reason in `error`, when no window can be opened (no display): the caller
    // should point the player at --headless.
    [[nodiscard]] bool open(Engine& engine, const WindowedOptions& options, std::string& error);
    // Plays until the end; writes the benchmark line to `out`. Returns the exit status.
    int run(Engine& engine, std::ostream& out);
    // One frame: events, the engine's frame (with drawing), audio, the screen.
    void frame(Engine& engine, float frameSeconds);
    [[nodiscard]] bool saveScreenshot(const std::filesystem::path& file, Log& log);

    SdlWindow& window() { return window_; }
    GlRenderer& renderer() { return renderer_; }
    UiRenderer& ui() { return ui_; }
    AlAudio& audio() { return audio_; }
    const FrameFigures& figures() const { return figures_; }
    // Keeps each frame's pixels (RGBA, bottom row first) before they are shown, for checks.
    void keepPixels(bool on) { keepPixels_ = on; }
    const std::vector<std::uint8_t>& lastPixels() const { return lastPixels_; }

private:
    WindowedOptions options_;
    SdlWindow window_;
    GlRenderer renderer_;
    UiRenderer ui_;
    AlAudio audio_;
    FrameFigures figures_;
    bool pendingScreenshot_ = false;
    std::vector<std::uint8_t> lastPixels_;
    bool keepPixels_ = false;
    bool firstFrameShown_ = false;
};

// The whole windowed run of the game: opens the window, starts `firstScene` and plays. Where no
// window can be opened it says so in one line naming --headless and returns 1.
int playInWindow(Engine& engine, const WindowedOptions& options, const std::string& firstScene, std::ostream& out,
                 std::ostream& err);

}  // namespace tq
