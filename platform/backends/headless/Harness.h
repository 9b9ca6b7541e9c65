#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <glm/vec2.hpp>

#include "platform/core/Engine.h"
#include "platform/input/Key.h"
#include "platform/services/Services.h"

namespace tq {

struct HarnessOptions {
    std::uint64_t seed = 1;
    float frameSeconds = 1.0f / 60.0f;
    bool offline = false;
    // The simulated services' behaviour; built-in defaults when not set.
    std::optional<ServiceConfig> services;
    // Shown ads close themselves and consent forms answer themselves, as in a headless run.
    bool automaticServices = false;
};

// A headless run of the game for tests: a fresh temporary data folder (removed afterwards), a
// fresh engine with the log captured, frames advanced by count or by seconds, and keys, pointer
// and touches fed in as a backend would.
class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;
    ~Harness();

    Engine& engine() { return *engine_; }
    Log& log() { return engine_->log(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    float frameSeconds() const { return frameSeconds_; }
    void setFrameSeconds(float seconds) { frameSeconds_ = seconds; }

    void runFrames(long count);
    // Frames until at least `seconds` more of game time (scaled) have passed.
    void runGameSeconds(double seconds);
    // Frames of the current duration for `seconds` of real time, whatever the time scale.
    void runRealSeconds(double seconds);

    void pressKey(Key key);
    void releaseKey(Key key);
    void pointerMove(glm::vec2 position);
    void pointerDown(glm::vec2 position);
    void pointerUp(glm::vec2 position);
    void scroll(float notches);
    void touchDown(int fingerId, glm::vec2 position);
    void touchMove(int fingerId, glm::vec2 position);
    void touchUp(int fingerId, glm::vec2 position);

    // The run's simulated services and their controls, as a player or the network would act.
    Services& services() { return *services_; }
    void fillNextLoad(const std::string& adUnitId, std::optional<double> latencySeconds = std::nullopt);
    void failNextLoad(const std::string& adUnitId, std::optional<AdError> error = std::nullopt);
    bool closeShownAd() { return services_->ads().closeShownAd(); }
    // Answers the consent form (or privacy options) on screen; false when none is shown.
    bool answerConsent(bool grant) { return services_->consent().answerForm(grant); }
    void setOffline(bool offline) { services_->ads().setOffline(offline); }
    void raiseAppState(AppState state) { services_->ads().appStateNotifier().raise(state); }

    // UI controls by object name, hit at their centre with the mouse (fingerId -1) or a touch
    // through the same routing as real input; each runs one frame. False, and nothing pressed,
    // where a player could not press it (as a play file's click is refused: hidden, not
    // interactable, off the screen or covered); `refusal()` then says why.
    bool press(std::string_view controlName, int fingerId = -1);
    bool release(std::string_view controlName, int fingerId = -1);
    // A press, then a release on the same control.
    bool click(std::string_view controlName, int fingerId = -1);
    const std::string& refusal() const { return lastRefusal_; }

private:
    std::optional<glm::vec2> controlCentre(std::string_view controlName);
    bool pressOrRelease(std::string_view controlName, int fingerId, bool down);

    std::filesystem::path dataDir_;
    float frameSeconds_;
    std::unique_ptr<Engine> engine_;
    Services* services_ = nullptr;
    std::string lastRefusal_;
    // Where each control pressed by name is held, by name and finger, until its release.
    std::map<std::pair<std::string, int>, glm::vec2> held_;
};

}  // namespace tq
