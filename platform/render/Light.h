#pragma once

#include <glm/vec3.hpp>

#include "platform/core/RegisteredComponent.h"

namespace tq {

enum class LightType { Directional, Point, Spot };

// A light at its object: the sun (directional, shining along the object's forward axis, the
// only one that casts shadows), or a point or spot light (headlights, signals, sirens) that a
// script switches on and off by enabling the component.
class Light : public RegisteredComponent<Light> {
public:
    LightType type = LightType::Point;
    glm::vec3 colour{1.0f};
    float intensity = 1.0f;
    float rangeMeters = 10.0f;         // point and spot: no light beyond this distance
    float spotAngleDegrees = 45.0f;    // spot: full cone angle
    bool castShadows = false;          // directional only

    bool isOn() const { return isActiveAndEnabled(); }
};

}  // namespace tq
