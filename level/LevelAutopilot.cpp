#include "level/LevelAutopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsBody.h"
#include "vehicle/JSInputController.h"

namespace tq {

namespace {

// Speed below which the vehicle counts as making no headway, m/s.
constexpr float kStuckSpeed = 1.0f;
// How far the steering input may be from the wanted value before a key is pressed.
constexpr float kSteerSlack = 0.06f;

}  // namespace

SceneObject* LevelAutopilot::activeVehicle() const {
    for (const Handle<SceneObject>& v : vehicles) {
        if (v && v->activeInHierarchy()) return v.get();
    }
    return nullptr;
}

bool LevelAutopilot::findTarget(const glm::vec3& from) {
    for (const Handle<SceneObject>& checkpoint : route) {
        if (checkpoint && checkpoint->activeInHierarchy()) {
            target_ = checkpoint->node().position();
            return true;
        }
    }
    float nearest = std::numeric_limits<float>::infinity();
    bool found = false;
    for (const char* tag : {"cube", "win"}) {
        for (SceneObject* o : engine().findObjectsWithTag(tag)) {
            const float d = glm::distance(from, o->node().position());
            if (d < nearest) {
                nearest = d;
                target_ = o->node().position();
                found = true;
            }
        }
        // The finish only once every checkpoint is collected.
        if (found) break;
    }
    return found;
}

void LevelAutopilot::hold(std::vector<Key> keys) {
    Input& in = input();
    for (Key key : held_) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) in.queue({InputEvent::Type::KeyUp, key});
    }
    for (Key key : keys) {
        if (std::find(held_.begin(), held_.end(), key) == held_.end()) in.queue({InputEvent::Type::KeyDown, key});
    }
    held_ = std::move(keys);
}

void LevelAutopilot::onDisable() { hold({}); }

void LevelAutopilot::onFrame() {
    SceneObject* vehicle = activeVehicle();
    if (vehicle == nullptr || !findTarget(vehicle->node().position())) {
        hold({Key::Space});
        return;
    }
    const Node& n = vehicle->node();
    const glm::vec3 position = n.position();
    const glm::vec3 forward = n.forward();
    glm::vec3 flatForward(forward.x, 0.0f, forward.z);
    glm::vec3 toTarget(target_.x - position.x, 0.0f, target_.z - position.z);
    if (glm::length(flatForward) < 1e-3f || glm::length(toTarget) < 1e-3f) {
        hold({});
        return;
    }
    flatForward = glm::normalize(flatForward);
    toTarget = glm::normalize(toTarget);
    const double now = time().timeSeconds;
    if (now < detourUntil_) {
        // Round the obstacle: aim off the straight line, to the side of this attempt.
        const float off = glm::radians(detourDegrees) * (stuckCount_ % 2 == 1 ? 1.0f : -1.0f);
        toTarget = glm::vec3(toTarget.x * std::cos(off) + toTarget.z * std::sin(off), 0.0f,
                             -toTarget.x * std::sin(off) + toTarget.z * std::cos(off));
    }
    // Positive: the target lies to the right.
    const float side = flatForward.z * toTarget.x - flatForward.x * toTarget.z;
    const float error = glm::degrees(std::atan2(side, glm::dot(flatForward, toTarget)));

    const PhysicsBody* body = vehicle->getComponent<PhysicsBody>();
    const float speed = body != nullptr ? glm::dot(body->velocity(), forward) : 0.0f;
    // Looked up once: a search through every component each frame was most of a headless run.
    if (!driver_ || driver_->destroyRequested() || !driver_->object().activeInHierarchy()) {
        driver_ = Handle<JSInputController>(engine().findObjectOfType<JSInputController>());
    }
    const JSInputController* driver = driver_.get();
    const float steering = driver != nullptr ? driver->GetHorizontalInput() : 0.0f;

    std::vector<Key> keys;
    if (now < reverseUntil_) {
        // Backing out: steer the other way, so the nose swings towards the target.
        // Slowly: a quad backing out fast on full lock rolls over.
        if (speed > -maxReverseSpeed) keys.push_back(Key::S);
        if (reverseSteer_ > 0.0f) keys.push_back(Key::D);
        if (reverseSteer_ < 0.0f) keys.push_back(Key::A);
        hold(std::move(keys));
        slowSince_ = -1.0;
        return;
    }

    // Less lock the faster it goes, so a sharp turn does not roll it over.
    // The sideways pull grows with the square of the speed.
    const float ratio = fullLockSpeed / std::max(std::abs(speed), 0.1f);
    const float lock = std::clamp(ratio * ratio, minimumLock, 1.0f);
    const float want = std::clamp(error / fullSteerDegrees, -lock, lock);
    if (want > steering + kSteerSlack) keys.push_back(Key::D);
    else if (want < steering - kSteerSlack) keys.push_back(Key::A);

    const float turn = std::min(std::abs(error) / 45.0f, 1.0f);
    float desired = cruiseSpeed + (turnSpeed - cruiseSpeed) * turn;
    // Nose down on a steep slope: keep it slow.
    if (forward.y < -0.2f) desired = std::min(desired, descentSpeed);
    if (speed < desired) keys.push_back(Key::W);
    else if (speed > desired + 3.0f) keys.push_back(Key::Space);

    if (speed < kStuckSpeed) {
        if (slowSince_ < 0.0) slowSince_ = now;
        if (now - slowSince_ > stuckSeconds) {
            ++stuckCount_;
            reverseUntil_ = now + reverseSeconds;
            detourUntil_ = reverseUntil_ + detourSeconds;
            reverseSteer_ = error > 0.0f ? -1.0f : 1.0f;
            slowSince_ = -1.0;
        }
    } else {
        slowSince_ = -1.0;
    }
    hold(std::move(keys));
}

}  // namespace tq
