/*
 * Each frame takes the first active vehicle as the centre and lays everything else out relative to
 * it, at one scale in panel units per metre. The world picture moves through its texture window,
 * while the heading tick and the dots move by their anchored positions. With no active vehicle the
 * centre falls back to the world origin and the tick keeps its last place.
 */
#include "level/MiniMap.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"

namespace tq {

void MiniMap::onFrame() {
    if (!map) return;
    const SceneObject* vehicle = nullptr;
    for (const Handle<SceneObject>& v : vehicles) {
        if (v && v->activeInHierarchy()) {
            vehicle = v.get();
            break;
        }
    }
    const glm::vec3 centre = vehicle != nullptr ? vehicle->node().position() : glm::vec3(0.0f);
    // The 6 units keep a dot on the rim inside the panel. A panel 212 wide gives a radius of 100,
    // and with a range of 250 m a scale of 0.4 units per metre.
    const float radius = map->sizeDelta.x * 0.5f - 6.0f;
    const float scale = radius / rangeMeters;
    if (picture && radius > 0.0f && worldHalfMeters > 0.0f) {
        // The panel's half width in world metres, as a part of the picture's width.
        const float half = map->sizeDelta.x * 0.5f / scale / (2.0f * worldHalfMeters);
        // Shifts world coordinates from -worldHalfMeters..worldHalfMeters to 0..1: x = 500 with a
        // half size of 1000 gives 0.75.
        const glm::vec2 middle = (glm::vec2(centre.x, centre.z) + worldHalfMeters) / (2.0f * worldHalfMeters);
        picture->uvRect = {middle.x - half, middle.y - half, 2.0f * half, 2.0f * half};
    }
    if (heading && vehicle != nullptr) {
        glm::vec2 f(vehicle->node().forward().x, vehicle->node().forward().z);
        // A vehicle pointing straight up or down has almost no horizontal direction, and
        // normalising a zero vector would give NaN.
        if (glm::length(f) > 1e-3f) heading->anchoredPosition = glm::normalize(f) * 10.0f;
    }
    // Screen y grows upwards, the world's north is +z; beyond the map's reach, on its rim.
    auto onMap = [&](const glm::vec3& p) {
        glm::vec2 offset = glm::vec2(p.x - centre.x, p.z - centre.z) * scale;
        const float length = glm::length(offset);
        // Shortens the offset but keeps its direction: a length of 200 with a radius of 100 is
        // halved.
        if (length > radius) offset *= radius / length;
        return offset;
    };
    if (Widget* dot = ghostDot.get()) {
        const SceneObject* g = ghost.get();
        const bool shown = g != nullptr && g->activeInHierarchy();
        if (dot->object().activeSelf() != shown) dot->object().setActive(shown);
        if (shown) dot->anchoredPosition = onMap(g->node().position());
    }
    const std::vector<SceneObject*> cubes = engine().findObjectsWithTag("cube");
    // Dots go by list position, not by checkpoint, so one may stand for another checkpoint next
    // frame. Checkpoints beyond the number of dots get none.
    for (std::size_t i = 0; i < dots.size(); ++i) {
        Widget* dot = dots[i].get();
        if (dot == nullptr) continue;
        const bool shown = i < cubes.size();
        if (dot->object().activeSelf() != shown) dot->object().setActive(shown);
        if (!shown) continue;
        dot->anchoredPosition = onMap(cubes[i]->node().position());
    }
}

}  // namespace tq
