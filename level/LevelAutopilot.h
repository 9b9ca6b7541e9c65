#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Key.h"

namespace tq {

class JSInputController;

// Drives the active vehicle through the level with the keys a player would press: it steers for
// the next checkpoint of its route, or the nearest remaining one (the finish when none is left), slows for turns and steep
// descents, and when it has been stuck for a while backs out and goes round to one side. Switched on and off by
// enabling it; switched off it lets go of every key it holds.
class LevelAutopilot : public Behaviour {
public:
    // The vehicles of the scene; the active one is driven.
    std::vector<Handle<SceneObject>> vehicles;
    // The checkpoints in the order the level is meant to be driven; the first one still there is
    // the target. Empty: the nearest remaining checkpoint.
    std::vector<Handle<SceneObject>> route;
    // Metres a second.
    float cruiseSpeed = 12.0f;
    float turnSpeed = 4.0f;
    float descentSpeed = 9.0f;
    // Heading error (degrees) that asks for full steering.
    float fullSteerDegrees = 45.0f;
    // Full lock only below this speed (m/s); above it the lock shrinks with the speed, down to
    // `minimumLock`.
    float fullLockSpeed = 3.5f;
    float minimumLock = 0.08f;
    float maxReverseSpeed = 3.0f;
    // Seconds without headway before it backs out, and how long it backs out.
    float stuckSeconds = 3.0f;
    float reverseSeconds = 3.0f;
    // After backing out it drives this far off the straight line for a while, to the left and
    // the right by turns, so it goes round what stopped it.
    float detourDegrees = 60.0f;
    float detourSeconds = 4.0f;

    void onFrame() override;
    void onDisable() override;

private:
    SceneObject* activeVehicle() const;
    bool findTarget(const glm::vec3& from);
    void hold(std::vector<Key> keys);

    std::vector<Key> held_;
    glm::vec3 target_{0.0f};
    double slowSince_ = -1.0;
    double reverseUntil_ = -1.0;
    float reverseSteer_ = 0.0f;
    double detourUntil_ = -1.0;
    int stuckCount_ = 0;
    Handle<JSInputController> driver_;
};

}  // namespace tq
