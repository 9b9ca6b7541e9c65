#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"

namespace tq {

// Spins its object at a constant rate about an axis in the object's own coordinates (a windmill,
// a turning sign).
class JSObjectRotator : public Behaviour {
public:
    glm::vec3 rotationAxis{0.0f, 1.0f, 0.0f};
    // Degrees per second.
    float rotationSpeed = 10.0f;

    void onFrame() override;
};

}  // namespace tq
