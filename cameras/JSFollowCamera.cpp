/*
 * Resolves the vehicle once on the first frame, then integrates a spring and damper on x and z in
 * each physics step. The resulting position takes its height straight from the vehicle, passes
 * through the distance bounds, and only then reaches the node. Velocity persists between steps,
 * and the bounds may trim it.
 */
#include "cameras/JSFollowCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "vehicle/VehicleData.h"

namespace tq {

void JSFollowCamera::onFirstFrame() {
    // Without a store the choice falls back to 0.
    const ProgressStore* store = engine().find<ProgressStore>();
    const int stored = store != nullptr ? store->getInt(ProgressKeys::player) : 0;
    // A stored choice outside the vehicles must not leave the camera without a target.
    const auto v = static_cast<std::size_t>(vehicleIndexFromChoice(stored, log()));
    if (v < Truck.size()) {
        target = Truck[v];
    } else {
        log().warning("Follow camera: no vehicle " + std::to_string(v) + " in its list; it stays where it is");
    }
}

void JSFollowCamera::onPhysicsStep() {
    if (!target) return;
    const float dt = time().deltaSeconds;
    const float k = horizontalSpringConstant;
    const float c = horizontalDampingConstant;
    const Node& t = target->node();
    const glm::vec3 desired = t.transformPoint(offset);
    const glm::vec3 p = node().position();

    // Velocity is updated before the position uses it. From rest, 4 m off, with k = 0.5 and a 0.02
    // s step, it becomes 0.04 m/s and the camera moves 0.0008 m.
    velocity.x = velocity.x + (k * (desired.x - p.x) - c * velocity.x) * dt;
    velocity.z = velocity.z + (k * (desired.z - p.z) - c * velocity.z) * dt;
    glm::vec3 position(p.x + velocity.x * dt, p.y, p.z + velocity.z * dt);
    position.y = t.position().y + offset.y;
    keepWithinDistance(position, t);
    node().setPosition(position);
    // Aims from the position just set, so the bounded point is the one the view is computed from.
    node().setRotation(lookRotation(t.position() - node().position(), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void JSFollowCamera::keepWithinDistance(glm::vec3& position, const Node& vehicle) {
    const float nearest = std::max(0.0f, minimumDistanceMeters);
    float farthest = std::numeric_limits<float>::infinity();
    // The range test keeps the tangent positive and finite. At an offset height of 3 m and 30
    // degrees, farthest is about 5.2 m; nearest wins if it is larger, which keeps the later
    // clamp's limits in order.
    if (minimumElevationDegrees > 0.0f && minimumElevationDegrees < 90.0f && offset.y > 0.0f)
        farthest = std::max(nearest, offset.y / std::tan(glm::radians(minimumElevationDegrees)));
    const glm::vec3 at = vehicle.position();
    glm::vec2 away(position.x - at.x, position.z - at.z);
    const float distance = glm::length(away);
    if (distance >= nearest && distance <= farthest) return;
    if (distance > 1e-4f) {
        away /= distance;
    } else {
        // Right over the vehicle: back away behind it.
        const glm::vec3 forward = vehicle.forward();
        const glm::vec2 flat(forward.x, forward.z);
        // A vehicle pointing straight up or down has no horizontal heading to normalize, so world
        // -z is used.
        away = glm::length(flat) > 1e-4f ? -glm::normalize(flat) : glm::vec2(0.0f, -1.0f);
    }
    const float bounded = std::clamp(distance, nearest, farthest);
    position.x = at.x + away.x * bounded;
    position.z = at.z + away.y * bounded;
    // The spring no longer pushes past the bound it was stopped at.
    const float outward = velocity.x * away.x + velocity.z * away.y;
    // Only the component that pushes further past the bound is removed; sideways motion and motion
    // back into range survive.
    if ((distance < nearest && outward < 0.0f) || (distance > farthest && outward > 0.0f)) {
        velocity.x -= outward * away.x;
        velocity.z -= outward * away.y;
    }
}

}  // namespace tq
