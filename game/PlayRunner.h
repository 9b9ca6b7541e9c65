#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/PlayScript.h"
#include "platform/core/Engine.h"

namespace tq {

class DrivePlanPlayer;
class Services;
class SdlBackend;

// What a play needs from the backend the run is on.
struct PlayHost {
    // One frame of the run (drawn and shown where there is a window).
    std::function<void()> frame;
    // One frame of the given length instead of the run's own (a frame-times step).
    std::function<void(float frameSeconds)> timedFrame;
    // A keyboard key by the keyboard's name for it, pressed or let go, as the player's keyboard
    // gives it.
    std::function<void(const std::string& keyboardName, bool down)> keyboardKey;
    // Draws a frame and saves it as a PNG; false when it cannot be written. Empty without a window.
    std::function<bool(const std::filesystem::path& file)> screenshot;
};

// The host of a headless run: frames of `frameSeconds`, keys as the keyboard's default meaning.
PlayHost headlessPlayHost(Engine& engine, float frameSeconds);
// The host of a run in a window (builds with a window only): frames of `frameSeconds` drawn as
// fast as they come, keys through the player's controls file, screenshots of the window.
PlayHost windowPlayHost(Engine& engine, SdlBackend& backend, float frameSeconds);

// Plays the steps of a play file on a run whose first scene is built, frame by frame and in the
// game's time, as a player would: clicks go through the UI's pointer routing, keys through the
// input, the services' controls through the services. The run's log must be captured from its
// start (EngineConfig::captureLog), since waits and expectations read it.
class PlayRunner {
public:
    PlayRunner(Engine& engine, const PlayScript& script, PlayHost host);

    // Plays every step; 0 when all passed (or at `quit`), 1 at the first that failed.
    int run();
    // "play FILE:LINE: <step>: <why>" of the step that failed; empty while none has.
    const std::string& failure() const { return failure_; }
    // Told of each step that acts on the services (ad fill, ad fail, ad close, consent, offline,
    // background, foreground) once it has: a recording of the run keeps them.
    std::function<void(const PlayStep&)> onServiceStep;

private:
    enum class Outcome { Done, NextFrame, Failed, Quit };
    struct Watched {
        Handle<SceneObject> object;
        glm::vec3 firstSeenAt{0.0f};
    };
    struct Held {
        int fingerId = 0;
        glm::vec2 at{0.0f};
    };

    // Plays one step for this frame: chooses its handler by the step's kind.
    Outcome perform(const PlayStep& step);
    Outcome fail(std::string why);

    // Waits and the lengths of frames.
    Outcome queueFrameTimes(const PlayStep& step);
    Outcome waitSeconds(const PlayStep& step);
    Outcome waitUntilScene(const PlayStep& step);
    Outcome waitUntilLog(const PlayStep& step);
    Outcome waitUntilVisible(const PlayStep& step);
    // A wait-until step: done once `reached`, failed at its limit.
    Outcome waitUntil(const PlayStep& step, bool reached, const std::string& notYet);

    // The player's hands.
    Outcome click(const PlayStep& step);
    Outcome press(const PlayStep& step);
    Outcome release(const PlayStep& step);
    Outcome key(const PlayStep& step);
    Outcome drive(const PlayStep& step);
    Outcome autopilot(const PlayStep& step);

    // The services' controls.
    Outcome scriptAdLoad(const PlayStep& step);
    Outcome closeAd(const PlayStep& step);
    Outcome answerConsent(const PlayStep& step);
    Outcome setOffline(const PlayStep& step);
    Outcome raiseAppState(const PlayStep& step);
    // The run's services; none with the reason.
    Services* runServices();
    // A step on the services that has acted is told to whoever records the run.
    Outcome acted(const PlayStep& step);

    // Expectations.
    Outcome expectLog(const PlayStep& step);
    Outcome expectNoLog(const PlayStep& step);
    Outcome expectStore(const PlayStep& step);
    Outcome expectScene(const PlayStep& step);
    Outcome expectVisible(const PlayStep& step);
    Outcome expectHidden(const PlayStep& step);
    Outcome expectActive(const PlayStep& step);
    Outcome expectInactive(const PlayStep& step);
    Outcome expectText(const PlayStep& step);
    Outcome expectMoved(const PlayStep& step);
    Outcome screenshot(const PlayStep& step);

    // Whether an object NAME is shown to the player; false with the reason.
    bool shownObjectNamed(const std::string& name, std::string& why) const;
    bool activeObjectNamed(const std::string& name) const;
    bool anyObjectNamed(const std::string& name) const;
    // The first captured log line from `from` on that contains `fragment`.
    std::optional<std::size_t> logIndexSince(std::size_t from, const std::string& fragment) const;
    void watch();
    double now() const;
    // Game seconds since the step being played began.
    double stepSeconds() const;

    Engine& engine_;
    const PlayScript& script_;
    PlayHost host_;
    std::string failure_;
    std::string why_;

    // The step being played: its phase, when it began, how far it has looked.
    int phase_ = 0;
    double stepStartedAt_ = 0.0;
    Handle<DrivePlanPlayer> drive_;
    glm::vec2 clickAt_{0.0f};
    std::size_t logScanned_ = 0;
    // expect-log looks from here: after the line the previous one found.
    std::size_t logMark_ = 0;
    int logMarkLine_ = 0;
    std::map<std::string, Held> held_;
    int nextFingerId_ = 1;
    std::map<std::string, Watched> watched_;
    // Lengths of the frames to come, from frame-times steps; empty: the run's own.
    std::deque<float> frameTimes_;
};

// Plays `script` on the run; prints the failing step's one line to `err`. Returns the exit status.
// `onServiceStep`, when given, is told of the steps that act on the services.
int playSteps(Engine& engine, const PlayScript& script, PlayHost host, std::ostream& err,
              std::function<void(const PlayStep&)> onServiceStep = {});

}  // namespace tq
