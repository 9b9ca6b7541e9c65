/*
 * Runs the game in a window and, on request, benchmarks it or saves a picture of it. playInWindow
 * opens the backend, starts the first scene, then hands over to run or to the caller's driver.
 * open brings up the window, renderer, UI and audio and gives the engine a callback that draws the
 * scene, then the UI. run repeats frame and gathers times and renderer stats, which the free
 * functions reduce to medians and percentiles for toJson. options_, figures_ and lastPixels_ carry
 * state between these steps, so open must succeed before run or frame is called.
 */
#include "platform/backends/sdl/SdlBackend.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>

#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/core/PrintableText.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderScale.h"

namespace tq {

namespace {

// Interpolates between the two samples around rank p * (n - 1); `sorted` must be ascending and p
// between 0 and 1. For {10, 12, 20, 30} and p = 0.5 the rank is 1.5, which gives 12 + 8 * 0.5 =
// 16.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    const double rank = p * static_cast<double>(sorted.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(rank));
    // Held at the last sample, so p = 1 or a list of one reads nothing past the end.
    const auto hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (rank - static_cast<double>(lo));
}

// Seconds since the process started, as the kernel counts it (its start in clock ticks since
// boot), so the loading of libraries before main counts too.
std::optional<double> processAgeSeconds() {
    std::ifstream file("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name in brackets may hold spaces: the fields are counted after its ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // Skipping the bracket and the space after it lands on field 3, which is why the loop counts
    // from there.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22; ++i) fields >> field;  // to the 22nd field, the start time
    unsigned long long startTicks = 0;
    timespec now{};
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    // Start ticks count from boot with time asleep included, so the clock must be CLOCK_BOOTTIME.
    // With 500.25 s since boot, 50000 start ticks and 100 ticks a second, the age is 0.25 s.
    if (!(fields >> startTicks) || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
           static_cast<double>(startTicks) / static_cast<double>(ticksPerSecond);
}

// SDL falls back to a driver without a screen when there is no display; a player would see
// nothing, so that counts as no display unless it was asked for.
bool onScreenDriver() {
    // An empty variable counts as unset, so a silent fallback is still noticed.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && *asked != '\0') return true;
    // SDL has no current driver until its video is started, so this can only answer after the
    // window was opened.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string(driver) != "offscreen" && std::string(driver) != "dummy";
}

// Looks at the environment alone and connects to nothing, so a missing display is reported before
// SDL starts.
bool displayNamed() {
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// Writes its own leading comma, so it has to follow another field inside an open JSON object.
void writeWork(std::ostream& s, const char* name, const DriverWork& w) {
    s << ",\"" << name << "\":{\"draw_calls\":" << w.drawCalls << ",\"uploads\":" << w.uploads
      << ",\"upload_bytes\":" << w.uploadBytes << ",\"program_switches\":" << w.programSwitches
      << ",\"texture_binds\":" << w.textureBinds << ",\"state_changes\":" << w.stateChanges << "}";
}

// `frames` must not be empty, as the middle element is read unchecked. An even count takes the
// upper of the two middle values: 3, 4, 7, 9 gives 7, with no averaging, so counts stay whole.
template <typename T>
T medianOf(const std::vector<DriverWork>& frames, T DriverWork::*field) {
    std::vector<T> values;
    values.reserve(frames.size());
    for (const DriverWork& w : frames) values.push_back(w.*field);
    const auto middle = values.begin() + static_cast<long>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The fields are ranked separately, so the result may match no single frame that was drawn.
DriverWork medianWork(const std::vector<DriverWork>& frames) {
    DriverWork m;
    m.drawCalls = medianOf(frames, &DriverWork::drawCalls);
    m.uploads = medianOf(frames, &DriverWork::uploads);
    m.uploadBytes = medianOf(frames, &DriverWork::uploadBytes);
    m.programSwitches = medianOf(frames, &DriverWork::programSwitches);
    m.textureBinds = medianOf(frames, &DriverWork::textureBinds);
    m.stateChanges = medianOf(frames, &DriverWork::stateChanges);
    return m;
}

}  // namespace

// Fixed notation with two decimals applies to the floating-point figures: 16.667 becomes 16.67.
// Optional figures are left out rather than written as null, so a reader must expect absent keys.
std::string BenchmarkFigures::toJson() const {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(2);
    s << "{\"seconds\":" << seconds << ",\"frames\":" << frames << ",\"median_ms\":" << medianMilliseconds
      << ",\"p99_ms\":" << p99Milliseconds << ",\"fps\":" << framesPerSecond << ",\"draw_calls\":" << medianDrawCalls
      << ",\"draw_calls_max\":" << maxDrawCalls << ",\"triangles\":" << medianTriangles;
    if (medianMillisecondsLampsOn && medianMillisecondsLampsOff) {
        s << ",\"median_ms_lamps_on\":" << *medianMillisecondsLampsOn << ",\"median_ms_lamps_off\":" << *medianMillisecondsLampsOff;
    }
    if (renderScale) s << ",\"render_scale\":" << *renderScale;
    if (sceneWork) writeWork(s, "scene", *sceneWork);
    if (uiWork) writeWork(s, "ui", *uiWork);
    s << "}";
    return s.str();
}

// Takes its lists by value because it reorders them; the caller's copies keep frame order, which
// splitByLamps relies on afterwards. Without frame times all figures stay zero.
BenchmarkFigures summariseFrames(std::vector<double> ms, std::vector<int> calls, std::vector<long> triangles) {
    BenchmarkFigures f;
    f.frames = static_cast<long>(ms.size());
    if (ms.empty()) return f;
    // The duration is the sum of the frame times, so the rate is a mean over them: frames of 10
    // and 30 ms make 0.04 s and 50 fps, while the median is 20 ms.
    for (double m : ms) f.seconds += m / 1000.0;
    f.framesPerSecond = f.seconds > 0.0 ? static_cast<double>(f.frames) / f.seconds : 0.0;
    std::sort(ms.begin(), ms.end());
    f.medianMilliseconds = percentile(ms, 0.5);
    f.p99Milliseconds = percentile(ms, 0.99);
    if (!calls.empty()) {
        f.maxDrawCalls = *std::max_element(calls.begin(), calls.end());
        // nth_element puts in place just the middle element, which is cheaper than a full sort and
        // enough for a median.
        std::nth_element(calls.begin(), calls.begin() + static_cast<long>(calls.size() / 2), calls.end());
        f.medianDrawCalls = calls[calls.size() / 2];
    }
    if (!triangles.empty()) {
        std::nth_element(triangles.begin(), triangles.begin() + static_cast<long>(triangles.size() / 2), triangles.end());
        f.medianTriangles = triangles[triangles.size() / 2];
    }
    return f;
}

void splitByLamps(BenchmarkFigures& figures, const std::vector<double>& ms, const std::vector<bool>& lampsLit) {
    std::vector<double> on, off;
    // Pairs the lists by index, so `ms` must still be in the order the frames were played, not
    // sorted.
    for (std::size_t i = 0; i < ms.size() && i < lampsLit.size(); ++i) (lampsLit[i] ? on : off).push_back(ms[i]);
    // With one kind of frame missing there is nothing to compare, so both optionals stay unset
    // together.
    if (on.empty() || off.empty()) return;
    std::sort(on.begin(), on.end());
    std::sort(off.begin(), off.end());
    figures.medianMillisecondsLampsOn = percentile(on, 0.5);
    figures.medianMillisecondsLampsOff = percentile(off, 0.5);
}

// The emptiness checks meet medianOf's need for at least one frame; a part without frames stays
// out of the JSON.
void addDriverWork(BenchmarkFigures& figures, const std::vector<DriverWork>& scene, const std::vector<DriverWork>& ui) {
    if (!scene.empty()) figures.sceneWork = medianWork(scene);
    if (!ui.empty()) figures.uiWork = medianWork(ui);
}

// Members are destroyed in reverse order of declaration: audio, UI and renderer go before the
// window, whose destructor deletes the OpenGL context.
SdlBackend::~SdlBackend() = default;

// The order matters: the renderer and the UI need the context that window_.open makes current. A
// failure returns at once and leaves what was already opened to the destructors.
bool SdlBackend::open(Engine& engine, const WindowedOptions& options, std::string& error) {
    options_ = options;
    // This also turns off the sleep in SdlWindow::swap, which follows the same option.
    if (options.benchmarkSeconds) options_.window.vsync = false;  // measure the game, not the display
    if (!displayNamed()) {
        error = "there is no display to open a window on (DISPLAY is not set)";
        return false;
    }
    if (!window_.open(options_.window, error)) return false;
    if (!onScreenDriver()) {
        error = "there is no display to open a window on";
        return false;
    }
    std::string glError;
    if (!renderer_.init(glError)) {
        error = "the OpenGL renderer could not start: " + glError;
        return false;
    }
    // No home, no settings folder: the default controls.
    const std::filesystem::path& settings = engine.config().configDir;
    window_.attach(engine, settings.empty() ? ControlsConfig::defaults() : loadControls(settings / "controls.json", engine.log()));
    if (!ui_.init(window_.handle(), window_.glContext(), engine.log())) {
        error = "the UI could not start";
        return false;
    }
    ui_.setFpsOverlay(options.fpsOverlay);
    // The UI sees events first; those it takes do not reach the game's input.
    window_.setEventFilter([this](const SDL_Event& e) { return ui_.takeEvent(e); });
    if (options.onFocusChanged) window_.setFocusListener(options.onFocusChanged);
    if (options.audio) audio_.open(engine, options.audioDevice);

    // The callback holds `this` and the engine by reference, so it may be called only while both
    // exist.
    engine.setRenderer([this, &engine] {
        const int w = window_.drawableWidth();
        const int h = window_.drawableHeight();
        renderer_.render(engine, w, h);
        const RenderStats& s = renderer_.stats();
        // Copied before the UI is drawn, because ui_.render receives these figures; the UI's own
        // work is added to the stats after that.
        figures_.drawCalls = s.drawCalls;
        figures_.triangles = s.triangles;
        figures_.particles = s.particles;
        renderer_.addUiWork(ui_.render(engine, w, h, figures_));
    });
    return true;
}

// Input is pumped first so that the engine's frame sees it, and the swap comes last because the
// engine draws during its frame.
void SdlBackend::frame(Engine& engine, float frameSeconds) {
    window_.pumpEvents();
    engine.frame(frameSeconds);
    // Read after the engine's frame has drawn, so a toggle shows from the next frame on.
    if (engine.input().getKeyDown(Key::F1)) ui_.toggleInspector();
    if (engine.input().getKeyDown(Key::F2)) ui_.toggleFpsOverlay();
    audio_.update(engine);
    // Pixels are read before the swap, since the back buffer's contents are undefined once it has
    // been shown.
    if (pendingScreenshot_ || keepPixels_) lastPixels_ = renderer_.readPixels(window_.drawableWidth(), window_.drawableHeight());
    window_.swap();
    if (!firstFrameShown_) {
        firstFrameShown_ = true;
        if (const auto age = processAgeSeconds()) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.3f", *age);
            engine.log().info(std::string("First frame drawn ") + seconds + " s after the process started");
        }
    }
}

// Saves the frame kept in lastPixels_ when its size fits the drawable area, at four bytes a pixel;
// otherwise it reads the framebuffer now.
bool SdlBackend::saveScreenshot(const std::filesystem::path& file, Log& log) {
    const int w = window_.drawableWidth();
    const int h = window_.drawableHeight();
    std::vector<std::uint8_t> pixels = lastPixels_.size() == static_cast<std::size_t>(w) * h * 4
                                           ? lastPixels_
                                           : renderer_.readPixels(w, h);
    // Sets alpha to opaque in the copy, so blending leftovers do not make parts of the picture
    // see-through.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    // The pixels come bottom row first, while a PNG starts at the top.
    stbi_flip_vertically_on_write(1);
    std::string png;
    // Encoding into memory keeps encoder failures apart from file errors, and no file is created
    // when encoding fails.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    const std::string name = printable(file.string());
    if (stbi_write_png_to_func(append, &png, w, h, 4, pixels.data(), w * 4) == 0) {
        log.error("Could not write the screenshot " + name + ": the picture could not be encoded");
        return false;
    }
    // Written in place, into a folder that must exist: a mistyped path makes no folders.
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        log.error("Could not write the screenshot " + name + ": " + std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    // Saved before fclose, which may overwrite errno. The close is checked as well, because
    // buffered data may fail to reach the disk only then.
    const int writeErrno = errno;
    if (std::fclose(out) != 0 || !written) {
        log.error("Could not write the screenshot " + name + ": " + std::strerror(written ? errno : writeErrno));
        return false;
    }
    log.info("Screenshot saved: " + name);
    return true;
}

// Each turn plays one frame with the duration of the one before, unless a fixed duration is set;
// the first assumes 1/60 s. The exit status is 1 only when a due screenshot could not be saved.
int SdlBackend::run(Engine& engine, std::ostream& out) {
    std::vector<double> frameMs;
    std::vector<int> drawCalls;
    std::vector<bool> lampsLit;
    std::vector<long> triangles;
    std::vector<DriverWork> sceneWork, uiWork;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double elapsed = 0.0;
    float frameSeconds = options_.fixedFrameSeconds.value_or(1.0f / 60.0f);
    const bool screenshot = !options_.screenshotFile.empty();
    RenderScaleGovernor governor;
    int status = 0;

    while (!engine.app().quitRequested()) {
        // Decided before the frame so that frame keeps its pixels. With fixed steps of 0.5 s and a
        // screenshot due at 3 s, the sixth frame is taken: 2.5 + 0.5 reaches 3.
        pendingScreenshot_ = screenshot && elapsed + frameSeconds >= options_.afterSeconds;
        frame(engine, frameSeconds);
        const Uint64 now = SDL_GetPerformanceCounter();
        const double measured = static_cast<double>(now - last) / static_cast<double>(frequency);
        last = now;
        figures_.frameMilliseconds = static_cast<float>(measured * 1000.0);
        figures_.framesPerSecond = measured > 0.0 ? static_cast<float>(1.0 / measured) : 0.0f;
        // With a fixed duration this counts game time, so the limits below fall on the same frame
        // in each run; the benchmark still records real times.
        elapsed += options_.fixedFrameSeconds ? *options_.fixedFrameSeconds : measured;
        if (!options_.fixedFrameSeconds) frameSeconds = static_cast<float>(measured);
        if (QualitySettings::automaticRenderScale()) QualitySettings::setRenderScale(governor.addFrame(measured * 1000.0));

        // One entry goes into each list per frame, which keeps their indices in step for
        // splitByLamps.
        if (options_.benchmarkSeconds && elapsed > options_.warmUpSeconds) {
            frameMs.push_back(measured * 1000.0);
            drawCalls.push_back(renderer_.stats().drawCalls);
            triangles.push_back(renderer_.stats().triangles);
            lampsLit.push_back(renderer_.stats().lamps > 0);
            sceneWork.push_back(renderer_.stats().scene);
            uiWork.push_back(renderer_.stats().ui);
        }
        if (pendingScreenshot_) {
            if (!saveScreenshot(options_.screenshotFile, engine.log())) status = 1;
            break;
        }
        // Warm-up comes on top of the benchmark time: 10 s after 1 s of warm-up ends at 11 s.
        if (options_.benchmarkSeconds && elapsed >= *options_.benchmarkSeconds + options_.warmUpSeconds) break;
        if (options_.seconds && elapsed >= *options_.seconds) break;
    }
    if (options_.benchmarkSeconds) {
        BenchmarkFigures figures = summariseFrames(frameMs, drawCalls, triangles);
        splitByLamps(figures, frameMs, lampsLit);
        addDriverWork(figures, sceneWork, uiWork);
        if (QualitySettings::automaticRenderScale() || QualitySettings::renderScale() < 1.0f)
            figures.renderScale = QualitySettings::renderScale();
        out << figures.toJson() << std::endl;
    }
    return status;
}

int playInWindow(Engine& engine, const WindowedOptions& options, const std::string& firstScene, std::ostream& out,
                 std::ostream& err) {
    SdlBackend backend;
    std::string error;
    if (!backend.open(engine, options, error)) {
        err << "trailquads: cannot open a window (" << error << "); run it with --headless to play without one\n";
        return 1;
    }
    // Started after open, so the window, renderer and audio are set up before the first scene is
    // built.
    if (!engine.startScene(firstScene)) {
        err << "trailquads: the scene '" << firstScene << "' could not be started\n";
        return 1;
    }
    return options.driver ? options.driver(backend) : backend.run(engine, out);
}

}  // namespace tq
