#include "cameras/JSFollowCamera.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "vehicle/VehicleData.h"

namespace tq {

void JSFollowCamera::onFirstFrame() {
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

    velocity.x = velocity.x + (k * (desired.x - p.x) - c * velocity.x) * dt;
    velocity.z = velocity.z + (k * (desired.z - p.z) - c * velocity.z) * dt;
    glm::vec3 position(p.x + velocity.x * dt, p.y, p.z + velocity.z * dt);
    position.y = t.position().y + offset.y;
    node().setPosition(position);
    node().setRotation(lookRotation(t.position() - node().position(), glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace tq
