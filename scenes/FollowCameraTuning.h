#pragma once

#include <glm/vec3.hpp>

#include "cameras/JSFollowCamera.h"

namespace tq {

// How the driving scenes' follow camera trails the quad. The spring is stiff and nearly
// critically damped, so the camera keeps up at top speed and does not swing past the quad when it
// brakes to a stop; the bounds hold it between 4.5 m behind (never over the quad) and the distance
// at which it would look at the quad from less than 16 degrees above its horizon (never so far
// that the quad is small or a crest hides it).
inline constexpr glm::vec3 kFollowCameraOffset{0.0f, 3.0f, -7.0f};

inline void tuneFollowCamera(JSFollowCamera& camera) {
    camera.offset = kFollowCameraOffset;
    camera.horizontalSpringConstant = 40.0f;
    camera.horizontalDampingConstant = 10.0f;
    camera.minimumDistanceMeters = 4.5f;
    camera.minimumElevationDegrees = 16.0f;
}

}  // namespace tq
