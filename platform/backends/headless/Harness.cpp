/*
 * Builds an engine on a fresh temporary folder, attaches the headless backend and the simulated
 * services, and drives it frame by frame. Input calls only queue events, which wait for a frame,
 * while pressing, releasing or clicking a control by name also runs the frames itself. Named
 * presses go through one routine that finds the control, remembers where it was held and sends
 * mouse or touch events. The engine takes its paths from the folder, so the folder is made first
 * and removed last.
 */
#include "platform/backends/headless/Harness.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/ui/PlayerView.h"

namespace tq {

namespace {

std::filesystem::path makeTemporaryDir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "trailquads-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so after success the pattern string itself is the path of
    // the new folder.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("trailquads test harness: cannot create a temporary data folder");
        std::abort();
    }
    return pattern;
}

}  // namespace

Harness::Harness(HarnessOptions options)
    : dataDir_(makeTemporaryDir()), frameSeconds_(options.frameSeconds) {
    EngineConfig config;
    config.seed = options.seed;
    config.dataDir = dataDir_ / "data";
    config.configDir = dataDir_ / "config";
    config.captureLog = true;
    engine_ = std::make_unique<Engine>(std::move(config));
    HeadlessOptions headless;
    headless.frameSeconds = options.frameSeconds;
    headless.offline = options.offline;
    // The backend object is only needed for this call: frames are driven from here with
    // frameSeconds_, not by its run().
    HeadlessBackend(headless).attach(*engine_);
    ServicesSetup setup;
    setup.config = options.services ? *options.services : ServiceConfig{};
    setup.offline = options.offline;
    setup.automaticPolicy = options.automaticServices;
    services_ = &installServices(*engine_, setup);
}

Harness::~Harness() {
    // The engine goes first, so nothing of it still uses the folder while it is deleted. The error
    // code overload keeps a failed removal from throwing out of the destructor.
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

void Harness::runFrames(long count) {
    for (long i = 0; i < count; ++i) engine_->frame(frameSeconds_);
}

void Harness::runGameSeconds(double seconds) {
    // The small slack absorbs rounding in the summed frame times; without it a total a hair short
    // of the target would cost one extra frame.
    const double end = engine_->time().timeSeconds + seconds - 1e-9;
    // A time scale of 0 would never get there; stop after a day of frames rather than hang.
    const long limit = static_cast<long>(86400.0 / frameSeconds_);
    for (long i = 0; engine_->time().timeSeconds < end && i < limit; ++i) engine_->frame(frameSeconds_);
}

void Harness::runRealSeconds(double seconds) {
    // Rounds to the nearest whole frame: at 1/60 s, 0.1 s gives 6 frames, 0.02 s gives 1 and 0.005
    // s gives none.
    runFrames(static_cast<long>(std::llround(seconds / frameSeconds_)));
}

void Harness::pressKey(Key key) { engine_->input().queue({InputEvent::Type::KeyDown, key}); }

void Harness::releaseKey(Key key) { engine_->input().queue({InputEvent::Type::KeyUp, key}); }

void Harness::pointerMove(glm::vec2 position) {
    engine_->input().queue({InputEvent::Type::PointerMove, Key::Unknown, position});
}

void Harness::pointerDown(glm::vec2 position) {
    engine_->input().queue({InputEvent::Type::PointerDown, Key::Unknown, position});
}

void Harness::pointerUp(glm::vec2 position) {
    engine_->input().queue({InputEvent::Type::PointerUp, Key::Unknown, position});
}

void Harness::scroll(float notches) {
    engine_->input().queue({InputEvent::Type::Scroll, Key::Unknown, {}, notches});
}

void Harness::touchDown(int fingerId, glm::vec2 position) {
    engine_->input().queue({InputEvent::Type::TouchDown, Key::Unknown, position, 0.0f, fingerId});
}

void Harness::touchMove(int fingerId, glm::vec2 position) {
    engine_->input().queue({InputEvent::Type::TouchMove, Key::Unknown, position, 0.0f, fingerId});
}

void Harness::touchUp(int fingerId, glm::vec2 position) {
    engine_->input().queue({InputEvent::Type::TouchUp, Key::Unknown, position, 0.0f, fingerId});
}

std::optional<glm::vec2> Harness::controlCentre(std::string_view controlName) {
    glm::vec2 at{0.0f};
    // Cleared before each lookup, so an earlier refusal does not linger after a success.
    lastRefusal_.clear();
    if (!locatePressableControl(*engine_, controlName, at, lastRefusal_)) return std::nullopt;
    return at;
}

bool Harness::pressOrRelease(std::string_view controlName, int fingerId, bool down) {
    // A finger or the mouse held on a control lets go where it went down, whatever the
    // control has become since; a press needs a control a player could press.
    const auto key = std::make_pair(std::string(controlName), fingerId);
    std::optional<glm::vec2> at;
    if (auto held = held_.find(key); !down && held != held_.end()) {
        at = held->second;
        held_.erase(held);
    } else {
        // Presses come here, and so does a release with no remembered press under this name and
        // finger; that release can be refused like a press.
        at = controlCentre(controlName);
    }
    if (!at) return false;
    if (down) held_[key] = *at;
    if (fingerId < 0) {
        // The pointer moves onto the control first, so the button event arrives with the mouse
        // already there.
        pointerMove(*at);
        down ? pointerDown(*at) : pointerUp(*at);
    } else {
        down ? touchDown(fingerId, *at) : touchUp(fingerId, *at);
    }
    runFrames(1);
    return true;
}

bool Harness::press(std::string_view controlName, int fingerId) { return pressOrRelease(controlName, fingerId, true); }

bool Harness::release(std::string_view controlName, int fingerId) {
    return pressOrRelease(controlName, fingerId, false);
}

bool Harness::click(std::string_view controlName, int fingerId) {
    // A refused press skips the release. After a successful press the release uses the remembered
    // position, so it goes through even if the press hid the control; a full click takes two
    // frames.
    return press(controlName, fingerId) && release(controlName, fingerId);
}

void Harness::fillNextLoad(const std::string& adUnitId, std::optional<double> latencySeconds) {
    services_->ads().scriptNextLoad(adUnitId, {ScriptedLoad::Outcome::Fill, {}, latencySeconds});
}

void Harness::failNextLoad(const std::string& adUnitId, std::optional<AdError> error) {
    // With an error given the load fails with it; without one it ends as a no-fill.
    if (error) services_->ads().scriptNextLoad(adUnitId, {ScriptedLoad::Outcome::Error, *error, std::nullopt});
    else services_->ads().scriptNextLoad(adUnitId, {ScriptedLoad::Outcome::NoFill, {}, std::nullopt});
}

}  // namespace tq
