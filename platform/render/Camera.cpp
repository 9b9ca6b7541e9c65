#include "platform/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"

namespace tq {

glm::mat4 Camera::viewMatrix() const {
    // The world has x right, y up and z forward (left-handed); OpenGL's eye space looks along -z,
    // so the view mirrors z. Triangles counter-clockwise in the world then reach the screen
    // clockwise, which the renderer takes as front-facing.
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), node().position()) * glm::mat4_cast(node().rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfViewDegrees), aspect > 0.0f ? aspect : 1.0f,
                            nearMeters, farMeters);
}

Ray Camera::screenPointToRay(const glm::vec2& point, const glm::vec2& size) const {
    const glm::vec2 ndc = size.x > 0 && size.y > 0 ? point / size * 2.0f - 1.0f : glm::vec2(0.0f);
    const glm::mat4 inverse = glm::inverse(projectionMatrix(size.y > 0 ? size.x / size.y : 1.0f) * viewMatrix());
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world, const glm::vec2& size) const {
    const glm::vec4 clip = projectionMatrix(size.y > 0 ? size.x / size.y : 1.0f) * viewMatrix() *
                           glm::vec4(world, 1.0f);
    const float ahead = glm::dot(world - node().position(), node().forward());
    if (clip.w == 0.0f) return {0.0f, 0.0f, ahead};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc + 1.0f) * 0.5f * size, ahead};
}

std::vector<Camera*> Camera::drawingOrder(const Engine& engine) {
    std::vector<Camera*> cameras;
    for (Camera* c : engine.liveComponents<Camera>()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

// The last in drawing order, found without sorting: scripts ask for it every frame.
Camera* Camera::main(const Engine& engine) {
    Camera* last = nullptr;
    for (Camera* c : engine.liveComponents<Camera>()) {
        if (last == nullptr || !(c->depth < last->depth)) last = c;
    }
    return last;
}

}  // namespace tq
