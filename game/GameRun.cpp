#include "game/GameRun.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "game/PlayRunner.h"
#include "game/RunRecorder.h"
#include "platform/app/Paths.h"
#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/backends/headless/HeadlessBackend.h"
#ifdef TQ_HAS_WINDOW
#include "platform/backends/sdl/SdlBackend.h"
#endif
#include "platform/core/Engine.h"
#include "platform/core/PrintableText.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/Services.h"
#include "progress/GameConstants.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "progress/RunRecords.h"
#include "scenes/DriveSandbox.h"
#include "scenes/Scenes.h"

namespace tq {

namespace {

std::filesystem::path dataDirOf(const Options& options) {
    return options.dataDir ? *options.dataDir : defaultDataDir();
}

// Without a home (HOME unset and none in the password database) and no --data-dir, nothing is
// saved rather than progress landing in whatever folder the game was started from.
constexpr const char* kNoHomeMessage =
    "Progress cannot be saved: no home folder was found (HOME is not set and the password database gives "
    "none for this user); start the game with --data-dir FOLDER to keep it.";

// A file of the data folder; none without a folder.
std::filesystem::path inDataDir(const std::filesystem::path& dataDir, const char* name) {
    return dataDir.empty() ? std::filesystem::path() : dataDir / name;
}

// A --data-dir that names something other than a folder is a bad command line, not a store to
// set aside; a folder that does not exist yet is made at the first write.
bool checkDataDir(const Options& options, std::ostream& err) {
    if (!options.dataDir) return true;
    std::error_code ec;
    const auto status = std::filesystem::status(*options.dataDir, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        err << "trailquads: --data-dir: '" << printable(options.dataDir->string()) << "' is not a folder\n";
        return false;
    }
    return true;
}

std::string formatFloat(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Opens the log sink the options ask for; false (with a message) when the file cannot be opened.
// Without one, warnings and errors still reach the player on standard error.
bool attachLog(Log& log, const Options& options, std::ostream& err) {
    if (options.logTarget.empty()) {
        log.setSink(stderr, false, LogLevel::Warning);
        return true;
    }
    if (options.logTarget == "-") {
        log.setSink(stdout);
        return true;
    }
    std::FILE* file = std::fopen(options.logTarget.c_str(), "w");
    if (file == nullptr) {
        err << "trailquads: --log: cannot write '" << printable(options.logTarget) << "': " << std::strerror(errno)
            << "\n";
        return false;
    }
    log.setSink(file, true);
    return true;
}

std::filesystem::path servicesFileOf(const Options& options) {
    if (options.servicesFile) return *options.servicesFile;
    return gameDataDir() / "services.json";
}

// The simulated services of a run, headless or windowed, from the services file.
void createServices(Engine& engine, const Options& options) {
    ServicesSetup setup;
    setup.configFile = servicesFileOf(options);
    setup.offline = options.offline;
    setup.automaticPolicy = servicesActForThePlayer(options);
    setup.installCrashReporter = true;
    installServices(engine, setup);
}

SceneOptions sceneOptionsOf(const Options& options) {
    SceneOptions scene;
    scene.vehicle = options.vehicle;
    scene.drivePlan = options.drivePlan;
    scene.reportJson = options.report == "json";
    scene.autopilot = options.autopilot;
    if (options.sandbox == "drive-dusk") scene.driveLight = DriveLight::Dusk;
    if (options.sandbox == "drive-snow") scene.driveLight = DriveLight::Snow;
    return scene;
}

// The head of a recording: what replays it, and the saved state it started from.
std::vector<std::string> recordingHeader(const Options& options, const EngineConfig& config, const std::string& first,
                                         const ProgressStore& store, const RunRecords& records) {
    std::vector<std::string> header;
    header.push_back(std::string("Trail Quads ") + TQ_VERSION + ": a run recorded as a play file.");
    header.push_back("Seed " + std::to_string(config.seed) + ", frame time " + formatFloat(options.frameSeconds) +
                     " s, first scene " + first + ".");
    std::string replay = "trailquads --headless --seed " + std::to_string(config.seed) + " --frame-dt " +
                         formatFloat(options.frameSeconds);
    if (!options.scene.empty()) replay += " --scene " + printable(options.scene);
    if (!options.sandbox.empty()) replay += " --sandbox " + printable(options.sandbox);
    if (options.vehicle) replay += " --vehicle " + std::to_string(*options.vehicle);
    if (options.servicesFile) replay += " --services '" + printable(options.servicesFile->string()) + "'";
    if (options.offline) replay += " --offline";
    header.push_back("Replay it on a copy of the data folder it started from:");
    header.push_back("  " + replay + " --play THIS_FILE --data-dir COPY");
    std::string keys = "Saved progress at the start:";
    for (std::string_view k : ProgressKeys::intKeys) keys += " " + std::string(k) + " " + std::to_string(store.getInt(k));
    for (std::string_view k : ProgressKeys::floatKeys) keys += " " + std::string(k) + " " + formatFloat(store.getFloat(k));
    header.push_back(keys + ".");
    std::string bests;
    for (int level = 1; level <= kLevelCount; ++level) {
        for (int quad = 0; quad < RunRecords::kQuadCount; ++quad) {
            if (const auto best = records.best(level, quad))
                bests += " level " + std::to_string(level) + " quad " + std::to_string(quad) + " " +
                         RunRecords::clockText(*best) + ";";
        }
    }
    header.push_back("Best times at the start:" + (bests.empty() ? std::string(" none.") : bests));
    return header;
}

}  // namespace

// A benchmark measures the game being played, not a form waiting over it. A play file is the
// player: its steps close the ads and answer the forms, headless as in a window.
bool servicesActForThePlayer(const Options& options) {
    return (options.headless || options.benchmarkSeconds) && options.playFile.empty();
}

// The command line's render scale, else the player's stored choice, else automatic where a
// player plays in a window; pictures, benchmarks and play files keep the full size unless asked.
void applyRenderScale(const Options& options, int stored) {
    RenderScaleChoice choice;
    if (options.renderScale) {
        choice = *options.renderScale;
    } else if (stored == ProgressKeys::kRenderScaleAutomatic) {
        choice.automatic = true;
    } else if (stored >= RenderScaleChoice::kMinPercent && stored <= RenderScaleChoice::kMaxPercent) {
        choice.percent = stored;
    } else {
        choice.automatic = !options.headless && options.screenshotFile.empty() && !options.benchmarkSeconds &&
                           options.playFile.empty();
    }
    QualitySettings::setAutomaticRenderScale(choice.automatic);
    QualitySettings::setRenderScale(static_cast<float>(choice.percent) / 100.0f);
}

namespace {

// A play file is read whole before the run starts, so one that does not parse runs nothing.
bool loadPlay(const Options& options, PlayScript& play, std::ostream& err) {
    if (options.playFile.empty()) return true;
    std::string error;
    if (loadPlayScript(options.playFile, play, error)) return true;
    err << error << "\n";
    return false;
}

EngineConfig engineConfigOf(const Options& options) {
    EngineConfig config;
    config.seed = options.seed ? *options.seed : std::random_device{}();
    config.dataDir = dataDirOf(options);
    config.configDir = defaultConfigDir();
    // A play's waits and expectations read the log from the start.
    config.captureLog = !options.playFile.empty();
    return config;
}

// The saved progress and best times of the run, and the graphics settings the player chose.
void provideSavedState(Engine& engine, const Options& options) {
    const std::filesystem::path& dataDir = engine.config().dataDir;
    ProgressStore& store =
        engine.provide(std::make_unique<ProgressStore>(inDataDir(dataDir, ProgressStore::kFileName), engine.log()));
    engine.provide(std::make_unique<RunRecords>(inDataDir(dataDir, RunRecords::kFileName), engine.log()));
    // The chosen graphics quality holds from the first frame, before the menu applies it again.
    if (const int quality = store.getInt(ProgressKeys::QualityLvl); quality >= 1 && quality <= 3)
        QualitySettings::setQualityLevel(quality);
    applyRenderScale(options, store.getInt(ProgressKeys::RenderScale));
}

std::string firstSceneOf(const Options& options) {
    if (!options.scene.empty()) return options.scene;
    return !options.sandbox.empty() ? kDriveSandboxScene : kStartupScene;
}

// The recording --record asks for, attached to the run; none (with a message) when it cannot be
// written.
std::unique_ptr<RunRecorder> startRecording(Engine& engine, const Options& options, const std::string& first,
                                            std::ostream& err) {
    RunRecorder::Setup setup;
    setup.file = options.recordFile;
    setup.header = recordingHeader(options, engine.config(), first, engine.require<ProgressStore>(),
                                   engine.require<RunRecords>());
    setup.defaultFrameSeconds = options.frameSeconds;
    setup.servicesAct = servicesActForThePlayer(options);
    setup.firstScene = first;
    std::string error;
    std::unique_ptr<RunRecorder> recorder = RunRecorder::open(setup, engine.config().dataDir, error);
    if (!recorder) {
        err << "trailquads: " << error << "\n";
        return nullptr;
    }
    recorder->attach(engine);
    return recorder;
}

// What the ways of playing a run share once its scenes are registered.
struct ReadyRun {
    Engine& engine;
    const Options& options;
    const PlayScript& play;
    std::string firstScene;
    // Told of the play file's steps on the services (a recording keeps them); may be empty.
    std::function<void(const PlayStep&)> onServiceStep;
};

int playHeadless(const ReadyRun& run, std::ostream& err) {
    const Options& options = run.options;
    HeadlessOptions headless;
    headless.frameSeconds = options.frameSeconds;
    headless.seconds = options.seconds ? *options.seconds : Options::kDefaultHeadlessSeconds;
    headless.screenWidth = options.width;
    headless.screenHeight = options.height;
    headless.offline = options.offline;
    HeadlessBackend backend(headless);
    backend.attach(run.engine);
    run.engine.startScene(run.firstScene);
    if (!options.playFile.empty())
        return playSteps(run.engine, run.play, headlessPlayHost(run.engine, options.frameSeconds), err,
                         run.onServiceStep);
    backend.run(run.engine);
    return 0;
}

#ifdef TQ_HAS_WINDOW
int playWindowed(const ReadyRun& run, std::ostream& out, std::ostream& err) {
    const Options& options = run.options;
    WindowedOptions windowed;
    windowed.window.width = options.width;
    windowed.window.height = options.height;
    windowed.window.fullScreen = options.fullscreen;
    windowed.screenshotFile = options.screenshotFile;
    windowed.afterSeconds = options.afterSeconds;
    windowed.benchmarkSeconds = options.benchmarkSeconds;
    windowed.warmUpSeconds = options.warmUpSeconds;
    windowed.seconds = options.seconds;
    if (options.frameSecondsGiven) windowed.fixedFrameSeconds = options.frameSeconds;
    // Window focus is the app state the ads follow (app-open ad on return, and so on).
    Services& services = run.engine.require<Services>();
    windowed.onFocusChanged = [&services](bool focused) {
        services.ads().appStateNotifier().raise(focused ? AppState::Foreground : AppState::Background);
    };
    if (!options.playFile.empty()) {
        // As fast as the frames come, each a fixed step of game time as in a headless run.
        windowed.driver = [&run, &err](SdlBackend& backend) {
            return playSteps(run.engine, run.play, windowPlayHost(run.engine, backend, run.options.frameSeconds),
                             err, run.onServiceStep);
        };
    }
    return playInWindow(run.engine, windowed, run.firstScene, out, err);
}
#endif

}  // namespace

int runGame(const Options& options, std::ostream& out, std::ostream& err) {
    if (!checkDataDir(options, err)) return 2;
    PlayScript play;
    if (!loadPlay(options, play, err)) return 2;
    auto engine = std::make_unique<Engine>(engineConfigOf(options));
    if (!attachLog(engine->log(), options, err)) return 2;
    if (engine->config().dataDir.empty()) engine->log().error(kNoHomeMessage);
    provideSavedState(*engine, options);
    createServices(*engine, options);
    installPhysics(*engine);
    registerScenes(*engine, sceneOptionsOf(options), out);

    ReadyRun run{*engine, options, play, firstSceneOf(options), {}};
    if (!engine->hasScene(run.firstScene)) {
        err << "trailquads: --scene: there is no scene '" << printable(run.firstScene) << "'\n";
        return 2;
    }
    std::unique_ptr<RunRecorder> recorder;
    if (!options.recordFile.empty()) {
        recorder = startRecording(*engine, options, run.firstScene, err);
        if (!recorder) return 2;
        run.onServiceStep = [&recorder](const PlayStep& step) { recorder->serviceStep(step); };
    }
    // What is left of the recording and the end state, once the run is over.
    auto finished = [&recorder](int status) {
        if (recorder) recorder->finish();
        return status;
    };

    if (options.headless) return finished(playHeadless(run, err));
#ifdef TQ_HAS_WINDOW
    return finished(playWindowed(run, out, err));
#else
    err << "trailquads: this build has no window; run it with --headless\n";
    return 1;
#endif
}

namespace {

const ProgressKeys::KeyRange* rangeOf(std::string_view key) {
    for (const ProgressKeys::KeyRange& range : ProgressKeys::ranges) {
        if (range.key == key) return &range;
    }
    return nullptr;
}

// "0 to 3", "0 to 1" for a volume, "0 up" where only the store's numbers limit it.
std::string rangeText(const ProgressKeys::KeyRange& range, bool whole) {
    if (whole && range.max == ProgressKeys::kMostCoins) return "0 up";
    if (whole) return std::to_string(static_cast<long long>(range.min)) + " to " +
                      std::to_string(static_cast<long long>(range.max));
    return formatFloat(static_cast<float>(range.min)) + " to " + formatFloat(static_cast<float>(range.max));
}

// Whether everything printed reached the output (a full disk or a closed pipe fails it).
int finishOutput(std::ostream& out, std::ostream& err, const char* command) {
    out.flush();
    if (out) return 0;
    err << "trailquads: progress " << command << ": the output could not be written\n";
    return 1;
}

int showProgress(const ProgressStore& store, std::ostream& out, std::ostream& err) {
    for (std::string_view k : ProgressKeys::intKeys) out << k << " " << store.getInt(k) << "\n";
    for (std::string_view k : ProgressKeys::floatKeys) out << k << " " << formatFloat(store.getFloat(k)) << "\n";
    return finishOutput(out, err, "show");
}

int getProgress(const ProgressStore& store, const std::string& key, std::ostream& out, std::ostream& err) {
    if (ProgressKeys::isIntKey(key)) {
        out << store.getInt(key) << "\n";
    } else if (ProgressKeys::isFloatKey(key)) {
        out << formatFloat(store.getFloat(key)) << "\n";
    } else {
        err << "trailquads: progress get: '" << printable(key) << "' is not a progress key\n";
        return 2;
    }
    return finishOutput(out, err, "get");
}

// Sets a whole-number key to `text`; false (with a message) when it is not one the key can hold.
bool setWholeValue(ProgressStore& store, const std::string& key, const std::string& text, std::ostream& err) {
    const char* end = text.data() + text.size();
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        err << "trailquads: progress set " << printable(key) << ": '" << printable(text) << "' is not a whole number\n";
        return false;
    }
    const ProgressKeys::KeyRange* range = rangeOf(key);
    if (range != nullptr && (value < range->min || value > range->max)) {
        err << "trailquads: progress set " << printable(key) << ": " << value << " is outside its range, "
            << rangeText(*range, true) << "\n";
        return false;
    }
    store.setInt(key, value);
    return true;
}

// Sets a fractional key (a volume) to `text`; false (with a message) when it is not one the key
// can hold.
bool setFractionalValue(ProgressStore& store, const std::string& key, const std::string& text, std::ostream& err) {
    const char* end = text.data() + text.size();
    float value = 0.0f;
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        err << "trailquads: progress set " << printable(key) << ": '" << printable(text) << "' is not a number\n";
        return false;
    }
    const ProgressKeys::KeyRange* range = rangeOf(key);
    if (range != nullptr && !(value >= range->min && value <= range->max)) {
        err << "trailquads: progress set " << printable(key) << ": " << formatFloat(value) << " is outside its range, "
            << rangeText(*range, false) << "\n";
        return false;
    }
    store.setFloat(key, value);
    return true;
}

int setProgress(ProgressStore& store, const std::string& key, const std::string& text, std::ostream& err) {
    if (ProgressKeys::isIntKey(key)) {
        if (!setWholeValue(store, key, text, err)) return 2;
    } else if (ProgressKeys::isFloatKey(key)) {
        if (!setFractionalValue(store, key, text, err)) return 2;
    } else {
        err << "trailquads: progress set: '" << printable(key) << "' is not a progress key\n";
        return 2;
    }
    return store.lastWriteSucceeded() ? 0 : 1;
}

int printRecords(const RunRecords& records, std::ostream& out, std::ostream& err) {
    bool any = false;
    for (int level = 1; level <= kLevelCount; ++level) {
        for (int quad = 0; quad < RunRecords::kQuadCount; ++quad) {
            const std::optional<double> best = records.best(level, quad);
            if (!best) continue;
            if (!any) out << "level quad best\n";
            any = true;
            out << level << " " << quad << " " << RunRecords::clockText(*best) << "\n";
        }
    }
    if (!any) out << "No best times yet.\n";
    return finishOutput(out, err, "records");
}

}  // namespace

int runProgressCommand(const Options& options, std::ostream& out, std::ostream& err) {
    Log log;
    log.setSink(stderr, false, LogLevel::Warning);
    if (!checkDataDir(options, err)) return 2;
    const std::filesystem::path dataDir = dataDirOf(options);
    if (dataDir.empty()) {
        err << "trailquads: progress: " << kNoHomeMessage << "\n";
        return 1;
    }
    ProgressStore store(dataDir / ProgressStore::kFileName, log);
    switch (options.command) {
        case Options::Command::ProgressShow: return showProgress(store, out, err);
        case Options::Command::ProgressGet: return getProgress(store, options.progressKey, out, err);
        case Options::Command::ProgressSet: return setProgress(store, options.progressKey, options.progressValue, err);
        case Options::Command::ProgressRecords:
            return printRecords(RunRecords(dataDir / RunRecords::kFileName, log), out, err);
        case Options::Command::Play: break;
    }
    return 0;
}

}  // namespace tq
