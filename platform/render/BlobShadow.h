#pragma once

#include <glm/vec3.hpp>

#include "platform/core/RegisteredComponent.h"

namespace tq {

// The sun's shadow of a box at its object, for where no shadow map is drawn (see
// QualitySettings::shadowMapSize): a vehicle keeps its shadow on the ground and on what stands
// near it, sharp close by and softer the further the sunlight runs from the box.
class BlobShadow : public RegisteredComponent<BlobShadow> {
public:
    glm::vec3 centreMeters{0.0f};     // the box's centre, in the object's space
    glm::vec3 halfSizeMeters{0.5f};   // half its width, height and length, along the object's axes
    float softnessMeters = 0.12f;     // how wide its shadow's edge fades close by
};

}  // namespace tq
