/*
 * Plays a script of steps against a running engine and stops at the first one that fails, with a
 * message naming its line. The loop in run performs the current step over and over, making one
 * frame between calls for as long as the step asks for another. phase_ tells a step how far it has
 * got and returns to 0 once it is done. Frames, key strokes and screenshots go through a PlayHost,
 * so the same steps serve runs with and without a window. Held fingers, the log mark, queued frame
 * times and watched objects carry over between steps.
 */
#include "game/PlayRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include <glm/geometric.hpp>

#ifdef TQ_HAS_WINDOW
#include "platform/backends/sdl/SdlBackend.h"
#endif
#include "platform/input/Key.h"
#include "platform/services/Services.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PlayerView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Selectable.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "scenes/DriveSandbox.h"
#include "scenes/Scenes.h"

namespace tq {

namespace {

using Kind = PlayStep::Kind;

// Time steps compare against, so a wait of S ends on the frame that reaches S.
constexpr double kTimeEpsilon = 1e-9;
// How much longer than its own length a drive plan may take (a paused game holds it).
constexpr double kDriveGraceSeconds = 30.0;

// A text as a one-line message shows it.
std::string shown(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else out += c;
    }
    return out + "\"";
}

std::string metres(double value) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(2);
    s << value << " m";
    return s.str();
}

std::string seconds(double value) {
    std::ostringstream s;
    s << value << " s";
    return s.str();
}

// The unit id a play file means: a unit's name in the services file ("interstitialHigh") or
// the id itself.
std::optional<std::string> adUnitId(const AdUnitIds& units, const std::string& name) {
    const std::pair<const char*, const std::string*> named[] = {
        {"interstitialHigh", &units.interstitialHigh}, {"interstitialLow", &units.interstitialLow},
        {"rewardedHigh", &units.rewardedHigh},         {"rewardedLow", &units.rewardedLow},
        {"banner", &units.banner},                     {"mrec", &units.mrec},
        {"appOpen", &units.appOpen},
    };
    for (const auto& [unitName, id] : named) {
        // Either form yields the id, and no match yields nullopt, which scriptAdLoad turns into a
        // failure. Its message lists these names, so a unit added here belongs there too.
        if (name == unitName || name == *id) return *id;
    }
    return std::nullopt;
}

}  // namespace

// The functions hold the engine by reference, so it must outlive the host. screenshot is not set
// here, which the screenshot step takes as a run without a window.
PlayHost headlessPlayHost(Engine& engine, float frameSeconds) {
    PlayHost host;
    host.frame = [&engine, frameSeconds] { engine.frame(frameSeconds); };
    host.timedFrame = [&engine](float seconds) { engine.frame(seconds); };
    host.keyboardKey = [&engine](const std::string& name, bool down) {
        engine.input().queue({down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, keyForKeyboardName(name)});
    };
    return host;
}

#ifdef TQ_HAS_WINDOW
// Engine and backend are both held by reference and must outlive the host. Key strokes enter at
// the window, not at the engine's input queue as in a headless run.
PlayHost windowPlayHost(Engine& engine, SdlBackend& backend, float frameSeconds) {
    PlayHost host;
    host.frame = [&engine, &backend, frameSeconds] { backend.frame(engine, frameSeconds); };
    host.timedFrame = [&engine, &backend](float seconds) { backend.frame(engine, seconds); };
    host.keyboardKey = [&backend](const std::string& name, bool down) { backend.window().keyboardKey(name, down); };
    host.screenshot = [&engine, &backend, frameSeconds](const std::filesystem::path& file) {
        // The pixels of a frame are read before it is shown, so the picture is of a new frame.
        backend.keepPixels(true);
        // This frame is made inside the step, not by run, so it uses up no queued frame time and
        // lasts the ordinary frameSeconds.
        backend.frame(engine, frameSeconds);
        backend.keepPixels(false);
        return backend.saveScreenshot(file, engine.log());
    };
    return host;
}
#endif

int playSteps(Engine& engine, const PlayScript& script, PlayHost host, std::ostream& err,
              std::function<void(const PlayStep&)> onServiceStep) {
    PlayRunner runner(engine, script, std::move(host));
    runner.onServiceStep = std::move(onServiceStep);
    const int status = runner.run();
    if (status != 0) err << runner.failure() << "\n";
    return status;
}

PlayRunner::PlayRunner(Engine& engine, const PlayScript& script, PlayHost host)
    : engine_(engine), script_(script), host_(std::move(host)) {
    engine_.log().setCapture(true);
    for (const PlayStep& step : script_.steps) {
        // Makes an empty entry for each name an ExpectMoved step uses, so watch can note the
        // starting position long before that step is reached. Steps with the same name share one
        // entry.
        if (step.kind == Kind::ExpectMoved) watched_[step.name];
    }
}

double PlayRunner::now() const { return engine_.time().unscaledTimeSeconds; }

int PlayRunner::run() {
    // Objects already in the scene get their starting position before the first frame can move
    // them.
    watch();
    std::size_t index = 0;
    while (index < script_.steps.size()) {
        const PlayStep& step = script_.steps[index];
        Outcome outcome = Outcome::Failed;
        // Asked at the start of a step; a quit in the middle of one is caught below. A quit after
        // the last step is no failure, since the loop ends without looking again.
        if (phase_ == 0 && engine_.app().quitRequested()) {
            why_ = "the game quit before this step";
        } else {
            // Set on each call while phase_ is 0. A step that asks for another frame must
            // therefore leave 0 first, or its clock would restart every frame and its time limit
            // would never come.
            if (phase_ == 0) stepStartedAt_ = now();
            outcome = perform(step);
        }
        if (outcome == Outcome::NextFrame && engine_.app().quitRequested()) {
            why_ = "the game quit during this step";
            outcome = Outcome::Failed;
        }
        switch (outcome) {
            case Outcome::Done:
                ++index;
                phase_ = 0;
                break;
            case Outcome::NextFrame:
                // Each frame takes one queued time, in order, until they run out. Times of 0.5 and
                // 0.25 before a click make the frame of its press half a second long and that of
                // its release a quarter.
                if (!frameTimes_.empty() && host_.timedFrame) {
                    host_.timedFrame(frameTimes_.front());
                    frameTimes_.pop_front();
                } else {
                    host_.frame();
                }
                watch();
                break;
            case Outcome::Failed:
                failure_ = playMessage(script_.file, step.line, step.source, why_);
                return 1;
            case Outcome::Quit:
                return 0;
        }
    }
    return 0;
}

PlayRunner::Outcome PlayRunner::fail(std::string why) {
    why_ = std::move(why);
    return Outcome::Failed;
}

void PlayRunner::watch() {
    for (auto& [name, w] : watched_) {
        SceneObject* found = nullptr;
        for (const auto& o : engine_.objects()) {
            // Objects on their way out are passed over, so a successor of the same name can be
            // found at once. Of several with the name, the first in the engine's order counts.
            if (!o->destroyRequested() && o->name() == name) {
                found = o.get();
                break;
            }
        }
        // A different object under the name starts a new measurement from where it is now; while
        // the same one stays, its first position is kept.
        if (found != nullptr && w.object.get() != found) {
            w.object = found;
            w.firstSeenAt = found->node().position();
        }
    }
}

bool PlayRunner::activeObjectNamed(const std::string& name) const {
    return engine_.findByName(name) != nullptr;
}

bool PlayRunner::anyObjectNamed(const std::string& name) const {
    return std::any_of(engine_.objects().begin(), engine_.objects().end(),
                       [&](const auto& o) { return !o->destroyRequested() && o->name() == name; });
}

// The index counts from the start of the log, not from the given position, so callers can use it
// as a mark. A position at the end of the log finds nothing.
std::optional<std::size_t> PlayRunner::logIndexSince(std::size_t from, const std::string& fragment) const {
    const auto& lines = engine_.log().lines();
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].text.find(fragment) != std::string::npos) return i;
    }
    return std::nullopt;
}

bool PlayRunner::shownObjectNamed(const std::string& name, std::string& why) const {
    bool named = false;
    for (const auto& o : engine_.objects()) {
        if (o->destroyRequested() || o->name() != name) continue;
        if (shownToPlayer(engine_, *o, why)) return true;
        named = true;
    }
    if (!named) why = "there is no object named " + name;
    return false;
}

double PlayRunner::stepSeconds() const { return now() - stepStartedAt_; }

// Called again for the same step after each frame it asked for. Where two kinds share a method, it
// tells them apart by step.kind.
PlayRunner::Outcome PlayRunner::perform(const PlayStep& step) {
    switch (step.kind) {
        case Kind::FrameTimes: return queueFrameTimes(step);
        case Kind::Wait: return waitSeconds(step);
        case Kind::WaitUntilScene: return waitUntilScene(step);
        case Kind::WaitUntilLog: return waitUntilLog(step);
        case Kind::WaitUntilVisible: return waitUntilVisible(step);
        case Kind::Click: return click(step);
        case Kind::Press: return press(step);
        case Kind::Release: return release(step);
        case Kind::Key: return key(step);
        case Kind::Drive: return drive(step);
        case Kind::Autopilot: return autopilot(step);
        case Kind::AdFill:
        case Kind::AdFail: return scriptAdLoad(step);
        case Kind::AdClose: return closeAd(step);
        case Kind::Consent: return answerConsent(step);
        case Kind::Offline: return setOffline(step);
        case Kind::Background:
        case Kind::Foreground: return raiseAppState(step);
        case Kind::ExpectLog: return expectLog(step);
        case Kind::ExpectNoLog: return expectNoLog(step);
        case Kind::ExpectStore: return expectStore(step);
        case Kind::ExpectScene: return expectScene(step);
        case Kind::ExpectVisible: return expectVisible(step);
        case Kind::ExpectHidden: return expectHidden(step);
        case Kind::ExpectActive: return expectActive(step);
        case Kind::ExpectInactive: return expectInactive(step);
        case Kind::ExpectText: return expectText(step);
        case Kind::ExpectMoved: return expectMoved(step);
        case Kind::Screenshot: return screenshot(step);
        case Kind::Quit: return Outcome::Quit;
    }
    return Outcome::Done;
}

PlayRunner::Outcome PlayRunner::queueFrameTimes(const PlayStep& step) {
    // Added behind times still waiting. No frame is made here, so they are used up by the steps
    // that follow.
    frameTimes_.insert(frameTimes_.end(), step.frameTimes.begin(), step.frameTimes.end());
    return Outcome::Done;
}

PlayRunner::Outcome PlayRunner::waitSeconds(const PlayStep& step) {
    phase_ = 1;
    // With frames of 0.25 s, a wait of 0.5 s is asked at 0, 0.25 and 0.5 and so takes two frames;
    // a wait of 0 takes none. The epsilon absorbs rounding in the summed frame times, which could
    // otherwise cost one more frame.
    return stepSeconds() + kTimeEpsilon >= step.seconds ? Outcome::Done : Outcome::NextFrame;
}

PlayRunner::Outcome PlayRunner::waitUntil(const PlayStep& step, bool reached, const std::string& notYet) {
    // Looked at before the time limit, so a condition met on the very last frame still passes.
    // step.seconds is the limit here, and a limit of 0 means a single look with no frame.
    if (reached) return Outcome::Done;
    if (stepSeconds() + kTimeEpsilon >= step.seconds) return fail(notYet + " after " + seconds(step.seconds));
    return Outcome::NextFrame;
}

PlayRunner::Outcome PlayRunner::waitUntilScene(const PlayStep& step) {
    phase_ = 1;
    return waitUntil(step, engine_.sceneName() == step.name,
                     "the scene is still " + engine_.sceneName() + ", not " + step.name);
}

PlayRunner::Outcome PlayRunner::waitUntilLog(const PlayStep& step) {
    // Each frame looks only at the lines that are new since the last.
    if (phase_ == 0) logScanned_ = 0;
    phase_ = 1;
    const bool found = logIndexSince(logScanned_, step.name).has_value();
    // Moved up after the search, or the newest lines would be skipped. The first search begins at
    // the start of the log, so a line written before this step counts too; logMark_ is left alone.
    logScanned_ = engine_.log().lines().size();
    return waitUntil(step, found, "no log line contains " + shown(step.name));
}

PlayRunner::Outcome PlayRunner::waitUntilVisible(const PlayStep& step) {
    phase_ = 1;
    std::string why;
    return waitUntil(step, shownObjectNamed(step.name, why), step.name + " is not shown");
}

PlayRunner::Outcome PlayRunner::click(const PlayStep& step) {
    // The mouse: moved there and pressed in one frame, released in the next.
    if (phase_ == 0) {
        // On failure the reason is already in why_, so fail is not called. The place is looked up
        // once, and the release goes to the same point even if the control has moved by then.
        if (!locatePressableControl(engine_, step.name, clickAt_, why_)) return Outcome::Failed;
        engine_.input().queue({InputEvent::Type::PointerMove, Key::Unknown, clickAt_});
        engine_.input().queue({InputEvent::Type::PointerDown, Key::Unknown, clickAt_});
        phase_ = 1;
        return Outcome::NextFrame;
    }
    if (phase_ == 1) {
        engine_.input().queue({InputEvent::Type::PointerUp, Key::Unknown, clickAt_});
        // One more frame lets the game handle the release before the next step looks at the
        // result, so a click costs two frames.
        phase_ = 2;
        return Outcome::NextFrame;
    }
    return Outcome::Done;
}

PlayRunner::Outcome PlayRunner::press(const PlayStep& step) {
    // A finger each, so several controls can be held at once, as on a touch screen.
    if (phase_ != 0) return Outcome::Done;
    // Fingers are kept by control name, so a second press would overwrite the first finger's id
    // and no release step could lift it.
    if (held_.count(step.name) != 0) return fail(step.name + " is already held");
    Held held;
    if (!locatePressableControl(engine_, step.name, held.at, why_)) return Outcome::Failed;
    held.fingerId = nextFingerId_++;
    engine_.input().queue({InputEvent::Type::TouchDown, Key::Unknown, held.at, 0.0f, held.fingerId});
    held_[step.name] = held;
    phase_ = 1;
    return Outcome::NextFrame;
}

PlayRunner::Outcome PlayRunner::release(const PlayStep& step) {
    if (phase_ != 0) return Outcome::Done;
    auto it = held_.find(step.name);
    if (it == held_.end()) return fail(step.name + " is not held (press it first)");
    // The finger lifts with the id and at the place it went down with, so no lookup is needed and
    // the control may have moved or gone.
    engine_.input().queue({InputEvent::Type::TouchUp, Key::Unknown, it->second.at, 0.0f, it->second.fingerId});
    held_.erase(it);
    phase_ = 1;
    return Outcome::NextFrame;
}

PlayRunner::Outcome PlayRunner::key(const PlayStep& step) {
    if (phase_ == 0) {
        host_.keyboardKey(step.name, step.keyAction != PlayStep::KeyAction::Up);
        // Down and up end at once without a frame, so several such steps in a row are passed on
        // before the next frame. A tap goes on: down, a frame, up, a frame.
        if (step.keyAction != PlayStep::KeyAction::Tap) return Outcome::Done;
        phase_ = 1;
        return Outcome::NextFrame;
    }
    if (phase_ == 1) {
        host_.keyboardKey(step.name, false);
        phase_ = 2;
        return Outcome::NextFrame;
    }
    return Outcome::Done;
}

PlayRunner::Outcome PlayRunner::drive(const PlayStep& step) {
    if (phase_ == 0) {
        // Kept over scene loads, like the player's hands.
        SceneObject& holder = engine_.createObject("PlayDrivePlan");
        holder.markPersistent();
        DrivePlanPlayer& player = holder.addComponent<DrivePlanPlayer>();
        player.plan = step.plan;
        drive_ = player;
        phase_ = 1;
        return Outcome::NextFrame;
    }
    if (drive_ && !drive_->finished()) {
        double planSeconds = 0.0;
        for (const DrivePlan::Step& s : step.plan.steps) planSeconds += s.seconds;
        // Steps of 2 s and 3 s make a plan of 5 s, which is given up at 5 + 30 = 35 s.
        if (stepSeconds() < planSeconds + kDriveGraceSeconds) return Outcome::NextFrame;
        engine_.destroy(drive_->object());
        return fail("the plan had not ended after " + seconds(planSeconds + kDriveGraceSeconds) +
                    " (is the game paused?)");
    }
    if (phase_ == 1) {
        // The plan has let go of its keys; one more frame brings that to the game.
        if (drive_) engine_.destroy(drive_->object());
        drive_.reset();
        phase_ = 2;
        return Outcome::NextFrame;
    }
    return Outcome::Done;
}

PlayRunner::Outcome PlayRunner::autopilot(const PlayStep& step) {
    if (!setAutopilot(engine_, step.on)) return fail("there is no autopilot in this scene");
    return Outcome::Done;
}

Services* PlayRunner::runServices() {
    Services* services = engine_.find<Services>();
    if (services == nullptr) why_ = "this run has no services";
    return services;
}

PlayRunner::Outcome PlayRunner::acted(const PlayStep& step) {
    // Reached after the action has been carried out; service steps that fail return earlier and
    // are not reported to the handler.
    if (onServiceStep) onServiceStep(step);
    return Outcome::Done;
}

PlayRunner::Outcome PlayRunner::scriptAdLoad(const PlayStep& step) {
    Services* services = runServices();
    if (services == nullptr) return Outcome::Failed;
    const AdNetworkConfig& config = services->config().ads;
    const auto id = adUnitId(config.units, step.name);
    if (!id) {
        return fail("'" + step.name +
                    "' is not an ad unit (interstitialHigh, interstitialLow, rewardedHigh, rewardedLow, "
                    "banner, mrec, appOpen, or a unit id of the services file)");
    }
    ScriptedLoad load;
    if (step.kind == Kind::AdFail) {
        load.outcome = ScriptedLoad::Outcome::Error;
        load.error.code = step.code;
        // The codes configured for no fill and for a network error get the messages configured
        // with them, and other codes the general one. If both codes were the same, the no-fill
        // message would win.
        load.error.message = step.code == config.noFillError.code    ? config.noFillError.message
                             : step.code == config.networkError.code ? config.networkError.message
                                                                     : std::string("Load failed.");
    }
    services->ads().scriptNextLoad(*id, load);
    return acted(step);
}

PlayRunner::Outcome PlayRunner::closeAd(const PlayStep& step) {
    Services* services = runServices();
    if (services == nullptr) return Outcome::Failed;
    if (!services->ads().closeShownAd()) return fail("no ad is shown");
    return acted(step);
}

PlayRunner::Outcome PlayRunner::answerConsent(const PlayStep& step) {
    Services* services = runServices();
    if (services == nullptr) return Outcome::Failed;
    if (!services->consent().answerForm(step.on)) return fail("no consent form is shown");
    return acted(step);
}

PlayRunner::Outcome PlayRunner::setOffline(const PlayStep& step) {
    Services* services = runServices();
    if (services == nullptr) return Outcome::Failed;
    services->ads().setOffline(step.on);
    return acted(step);
}

PlayRunner::Outcome PlayRunner::raiseAppState(const PlayStep& step) {
    Services* services = runServices();
    if (services == nullptr) return Outcome::Failed;
    services->ads().appStateNotifier().raise(step.kind == Kind::Background ? AppState::Background
                                                                           : AppState::Foreground);
    return acted(step);
}

PlayRunner::Outcome PlayRunner::expectLog(const PlayStep& step) {
    // The next one looks after the line this one found, so a run of them checks an order.
    const auto found = logIndexSince(logMark_, step.name);
    if (!found) {
        return fail("no log line contains " + shown(step.name) + " since " +
                    (logMarkLine_ == 0 ? std::string("the start")
                                       : "the line found by the expect-log of line " + std::to_string(logMarkLine_)));
    }
    // With lines a, b and c in the log, finding b at index 1 sets the mark to 2: a search for c
    // then passes and one for a fails.
    logMark_ = *found + 1;
    logMarkLine_ = step.line;
    return Outcome::Done;
}

PlayRunner::Outcome PlayRunner::expectNoLog(const PlayStep& step) {
    // Searches from the mark to the present end and leaves the mark alone, so lines up to the last
    // one found by an expect-log do not count.
    if (const auto found = logIndexSince(logMark_, step.name))
        return fail("the log has " + shown(engine_.log().lines()[*found].text));
    return Outcome::Done;
}

PlayRunner::Outcome PlayRunner::expectStore(const PlayStep& step) {
    const ProgressStore* store = engine_.find<ProgressStore>();
    if (store == nullptr) return fail("this run has no progress store");
    if (ProgressKeys::isIntKey(step.name)) {
        int expected = 0;
        std::from_chars(step.text.data(), step.text.data() + step.text.size(), expected);
        const int held = store->getInt(step.name);
        if (held != expected) return fail("the store holds " + std::to_string(held) + " under " + step.name);
        return Outcome::Done;
    }
    float expected = 0.0f;
    std::from_chars(step.text.data(), step.text.data() + step.text.size(), expected);
    const float held = store->getFloat(step.name);
    // Compared exactly: "0.1" parsed as a float is the same value as a stored 0.1f, since both are
    // rounded to the nearest float.
    if (held != expected) {
        char buffer[32];
        // to_chars gives the shortest digits that read back as the same float. It writes no
        // terminator, so the string is built up to end.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, held);
        return fail("the store holds " + std::string(buffer, ec == std::errc() ? end : buffer) + " under " +
                    step.name);
    }
    return Outcome::Done;
}

PlayRunner::Outcome PlayRunner::expectScene(const PlayStep& step) {
    if (engine_.sceneName() != step.name) return fail("the scene is " + engine_.sceneName());
    return Outcome::Done;
}

PlayRunner::Outcome PlayRunner::expectVisible(const PlayStep& step) {
    std::string why;
    if (shownObjectNamed(step.name, why)) return Outcome::Done;
    return fail(why);
}

PlayRunner::Outcome PlayRunner::expectHidden(const PlayStep& step) {
    std::string why;
    if (shownObjectNamed(step.name, why)) return fail(step.name + " is shown");
    // Without this a misspelt name would pass as hidden.
    if (!anyObjectNamed(step.name)) return fail("there is no object named " + step.name);
    return Outcome::Done;
}

PlayRunner::Outcome PlayRunner::expectActive(const PlayStep& step) {
    if (activeObjectNamed(step.name)) return Outcome::Done;
    return fail(anyObjectNamed(step.name) ? step.name + " is not active" : "there is no object named " + step.name);
}

PlayRunner::Outcome PlayRunner::expectInactive(const PlayStep& step) {
    if (activeObjectNamed(step.name)) return fail(step.name + " is active");
    if (!anyObjectNamed(step.name)) return fail("there is no object named " + step.name);
    return Outcome::Done;
}

PlayRunner::Outcome PlayRunner::expectText(const PlayStep& step) {
    const Text* label = nullptr;
    for (const auto& o : engine_.objects()) {
        if (o->destroyRequested() || o->name() != step.name) continue;
        if (const Text* t = o->getComponent<Text>()) {
            label = t;
            // An active label ends the search; an inactive one is kept as a fallback, so its text
            // can still be checked when no active label has the name. Objects without a Text are
            // passed over.
            if (o->activeInHierarchy()) break;
        }
    }
    if (label == nullptr) return fail("there is no text label named " + step.name);
    if (label->text != step.text) return fail(step.name + " reads " + shown(label->text));
    return Outcome::Done;
}

PlayRunner::Outcome PlayRunner::expectMoved(const PlayStep& step) {
    const Watched& w = watched_[step.name];
    if (!w.object) return fail("there is no object named " + step.name);
    // The straight line from the first position, not the path driven, so a round trip counts as
    // nothing. Not-a-number makes a less-than comparison false, so without the check that follows
    // it would pass the distance test.
    const double moved = glm::length(w.object->node().position() - w.firstSeenAt);
    // A position that is not a number has not moved anywhere a player could see.
    if (!std::isfinite(moved)) return fail(step.name + " is at no finite position");
    // For this kind of step, step.seconds holds a distance in metres.
    if (moved + kTimeEpsilon < step.seconds) {
        return fail(step.name + " moved " + metres(moved) + " since it was first seen, less than " +
                    metres(step.seconds));
    }
    return Outcome::Done;
}

PlayRunner::Outcome PlayRunner::screenshot(const PlayStep& step) {
    // Passing with a note instead of failing lets one play file serve runs with and without a
    // window.
    if (!host_.screenshot) {
        engine_.log().info("Play: no screenshot " + step.name + " in a run without a window");
        return Outcome::Done;
    }
    if (!host_.screenshot(step.name)) return fail("the picture could not be saved");
    return Outcome::Done;
}

}  // namespace tq
