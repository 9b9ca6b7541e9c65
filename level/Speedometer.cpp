/*
 * Takes the speed from the physics body of the first active vehicle.
 */
#include "level/Speedometer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "platform/physics/PhysicsBody.h"

namespace tq {

void Speedometer::onFrame() {
    const PhysicsBody* body = nullptr;
    for (const Handle<SceneObject>& v : vehicles) {
        if (v && v->activeInHierarchy()) {
            body = v->getComponent<PhysicsBody>();
            break;
        }
    }
    // Metres a second to km/h: 20 m/s gives 72, which fills 0.9 of the default bar. Without a body
    // it reads 0.
    const float kmh = body != nullptr ? glm::length(body->velocity()) * 3.6f : 0.0f;
    if (label) label->text = std::to_string(static_cast<int>(std::lround(kmh)));
    if (bar) bar->setFillAmount(std::clamp(kmh / fullScaleKmh, 0.0f, 1.0f));
}

}  // namespace tq
