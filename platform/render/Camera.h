#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Ray.h"
#include "platform/core/RegisteredComponent.h"

namespace tq {

class Engine;

// A view into the scene from its object, looking along the object's forward (+z) axis. Every
// enabled camera draws, lowest `depth` first; a disabled camera does not draw.
class Camera : public RegisteredComponent<Camera> {
public:
    float fieldOfViewDegrees = 60.0f;  // vertical
    float nearMeters = 0.3f;
    float farMeters = 1000.0f;
    float depth = 0.0f;
    bool clearToSky = true;  // otherwise draws over what lower cameras drew

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;
    // A ray from the camera through a screen point (pixels, origin lower left) of a screen of
    // `screenSize` pixels.
    Ray screenPointToRay(const glm::vec2& screenPoint, const glm::vec2& screenSize) const;
    // Screen pixels (origin lower left) of a world point; z is the distance in front of the
    // camera in metres (negative behind it).
    glm::vec3 worldToScreenPoint(const glm::vec3& world, const glm::vec2& screenSize) const;

    // The enabled cameras of active objects, in drawing order (depth, then creation).
    static std::vector<Camera*> drawingOrder(const Engine& engine);
    // The camera drawn last: the one the player looks through; null when none is enabled.
    static Camera* main(const Engine& engine);
};

}  // namespace tq
