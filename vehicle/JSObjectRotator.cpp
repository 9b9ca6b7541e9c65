/*
 * Adds a turn to the local rotation each frame, scaled by the frame time.
 */
#include "vehicle/JSObjectRotator.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace tq {

void JSObjectRotator::onFrame() {
    const float length = glm::length(rotationAxis);
    // A zero axis has no direction and cannot be normalised below.
    if (length <= 0.0f) return;
    const float degrees = rotationSpeed * time().deltaSeconds;
    node().setLocalRotation(node().localRotation() * glm::angleAxis(glm::radians(degrees), rotationAxis / length));
}

}  // namespace tq
