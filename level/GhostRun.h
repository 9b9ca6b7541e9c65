#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec3.hpp>

#include "level/GhostFile.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace tq {

class PhysicsWheel;
class ProgressStore;
class RunClock;

// The ghost of a level: it records how the player's quad drives this run and, when the setting
// allows and this level with this quad has a best run on file, drives a see-through copy of the
// quad along that run. The copy has no body, collider or script, so it cannot touch the run;
// the recording only reads poses. A win that is a new best keeps this run as the ghost.
class GhostRun : public Behaviour {
public:
    // The five quads; the active one is recorded.
    std::vector<Handle<SceneObject>> vehicles;
    // The see-through copy and its wheels (front-left, front-right, rear-left, rear-right), each
    // wheel placed where its mount holds it at rest.
    Handle<SceneObject> ghost;
    std::array<Handle<SceneObject>, 4> ghostWheels;
    // The run's clock: recording stops when it does.
    Handle<RunClock> clock;

    // Whether the player wants to see ghosts (the settings' GHOST button; on unless switched off).
    static bool shown(const ProgressStore& store);
    static void setShown(ProgressStore& store, bool shown);

    void onFirstFrame() override;
    void onPhysicsStep() override;
    void onFrame() override;

    // Keeps this run, recorded up to the clock's stop, as the ghost of its level and quad.
    void KeepAsBest();

    // What this run recorded so far, and the ghost being driven (empty when none).
    const GhostTrack& recorded() const { return recorded_; }
    const GhostTrack& playing() const { return playing_; }

    // Poses `ghost` and its wheels as `pose` says.
    void placeGhost(const GhostPose& pose);

private:
    GhostPose livePose() const;
    void loadGhost(const std::filesystem::path& file);
    void hideGhost();

    Handle<SceneObject> live_;
    std::array<PhysicsWheel*, 4> liveWheels_{};
    std::array<glm::vec3, 4> wheelRest_{};
    std::filesystem::path file_;
    GhostTrack recorded_;
    GhostTrack playing_;
    bool recording_ = false;
    long long steps_ = 0;
    double startSeconds_ = 0.0;
    double previousSeconds_ = 0.0;
    GhostPose previous_;
};

}  // namespace tq
