#pragma once

#include <glm/vec3.hpp>

namespace tq {

// A half-line in world space: ray casts, and the ray from a camera through a screen point.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

}  // namespace tq
