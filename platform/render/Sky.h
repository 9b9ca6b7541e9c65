#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "platform/core/RegisteredComponent.h"

namespace tq {

// The look of the sky: a gradient from the horizon to the zenith, the ground colour below the
// horizon and a sun disc in the direction of the scene's sun.
struct SkyMaterial {
    glm::vec3 zenithColour{0.24f, 0.45f, 0.78f};
    glm::vec3 horizonColour{0.72f, 0.80f, 0.88f};
    glm::vec3 groundColour{0.42f, 0.42f, 0.40f};
    float sunSizeDegrees = 2.5f;
    float ambientIntensity = 0.45f;  // how much the sky lights surfaces in shadow
};

using SkyMaterialRef = std::shared_ptr<SkyMaterial>;

// The scene's sky; a scene swaps the look by assigning another material.
class Sky : public RegisteredComponent<Sky> {
public:
    SkyMaterialRef material = std::make_shared<SkyMaterial>();
};

// Distance fog: surfaces fade into `colour` from `startMeters` to `endMeters` from the camera.
class Fog : public RegisteredComponent<Fog> {
public:
    glm::vec3 colour{0.72f, 0.80f, 0.88f};
    float startMeters = 60.0f;
    float endMeters = 400.0f;
};

}  // namespace tq
