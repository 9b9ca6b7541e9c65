#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/input/Key.h"
#include "scenes/DrivePlan.h"
#include "scenes/SceneOptions.h"

namespace tq {

class Engine;
class JSInputController;
class JsVehicleController;

inline constexpr const char* kDriveSandboxScene = "DriveSandbox";

// Holds the plan's keys as a player would, starting on its first frame; after the last step
// nothing is held.
class DrivePlanPlayer : public Behaviour {
public:
    DrivePlan plan;

    void onFirstFrame() override;
    void onFrame() override;
    bool finished() const { return finished_; }

private:
    void hold(const std::vector<Key>& keys);

    std::size_t step_ = 0;
    double stepEndsAt_ = 0.0;
    std::vector<Key> held_;
    bool finished_ = false;
};

// Prints one JSON object per game second about the quad: t, speed_mps, gear, rpm_fl, pos and
// grounded (one flag per wheel: front left, front right, rear left, rear right).
class DriveReporter : public Behaviour {
public:
    std::ostream* out = nullptr;
    Handle<JsVehicleController> vehicle;

    void onFrame() override;

private:
    int reported_ = 0;
};

struct DriveSandboxSettings {
    // The quad to drive; empty: the stored "player" choice.
    std::optional<int> vehicle;
    DriveLight light = DriveLight::Day;
    DrivePlan plan;
    std::ostream* report = nullptr;
};

// Where things are on the test ground (world metres; the quad starts facing +z).
namespace DriveSandboxLayout {
inline constexpr glm::vec3 kStart{0.0f, 0.8f, 0.0f};
// The foot of each slope, which rises towards +z from there.
inline constexpr glm::vec3 kSlope15Foot{-40.0f, 0.0f, 20.0f};
inline constexpr glm::vec3 kSlope25Foot{-80.0f, 0.0f, 20.0f};
inline constexpr float kSlopeLengthMeters = 60.0f;
// The bumpy heightfield runs along +z from here, 30 m wide, 400 m long.
inline constexpr glm::vec3 kBumpsStart{40.0f, 0.0f, 0.0f};
inline constexpr float kBumpsLengthMeters = 400.0f;
inline constexpr float kBumpsWidthMeters = 30.0f;
// The foot of the jump's ramp, which rises towards +z.
inline constexpr glm::vec3 kJumpFoot{80.0f, 0.0f, 40.0f};
// A cabin whose door opens when clicked, a gate that swings on the G key, and a windmill, all
// facing the start. Positions are the middle of the cabin's front wall, the gate's hinge post and
// the windmill's foot.
inline constexpr glm::vec3 kCabinFront{11.0f, 0.0f, 22.0f};
inline constexpr glm::vec3 kGateHinge{-14.0f, 0.0f, 22.0f};
inline constexpr Key kGateKey = Key::G;
inline constexpr glm::vec3 kWindmillFoot{-24.0f, 0.0f, 50.0f};
// How far below a ramp's driving surface the top of its solid body lies.
inline constexpr float kRampSurfaceDropMeters = 0.05f;
}  // namespace DriveSandboxLayout

// The driver input on an object "DrivingControls" with its nine on-screen state buttons
// (Accelerate, Reverse, Left, Right, Brake, HeadLights, Siren, SignalLights, ExtraLights), which
// dressDrivingButtons then draws.
JSInputController& addDriverInput(Engine& engine);

// The drive test ground: flat ground, a 15 degree and a 25 degree slope, a bumpy heightfield
// stretch and a jump, a cabin, a gate and a windmill, with one quad, the driver input, the follow
// and orbit cameras (keys 1 and 2 switch the driving camera between following and orbiting),
// Escape to quit and Page Up for full screen and, when asked, a drive plan and a report. The
// physics world must be installed before it is built.
void buildDriveSandbox(Engine& engine, const DriveSandboxSettings& settings);

}  // namespace tq
