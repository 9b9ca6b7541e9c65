#include "scenes/WorldLook.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace tq {

void EnvironmentLook::onEnable() {
    // Colours only: the ground's layer weights stay as built, so nothing is rebuilt.
    if (TerrainRenderer* t = terrain.get()) {
        t->layers.grassColour = grass;
        t->layers.dirtColour = dirt;
        t->layers.rockColour = rock;
        t->layers.snowColour = snow;
        if (t->layers.snowAboveMeters != snowAboveMeters) {
            t->layers.snowAboveMeters = snowAboveMeters;
            t->markChanged();
        }
    }
    if (Fog* f = fog.get()) {
        f->colour = fogColour;
        f->startMeters = fogStartMeters;
        f->endMeters = fogEndMeters;
    }
    if (water) water->colour = waterColour;
    for (const Handle<ParticleEmitter>& dust : wheelDust) {
        if (dust) dust->colour = dustColour;
    }
}

void SceneryDistance::onFrame() {
    Camera* camera = Camera::main(engine());
    if (camera == nullptr) return;
    const float fogEnd = fog ? fog->endMeters : 500.0f;
    camera->farMeters = fogEnd + 20.0f;
    const glm::vec3 eye = camera->node().position();
    const float farLimit = std::min(fogEnd, farMeters);
    const glm::vec2 eyeOnMap(eye.x, eye.z);
    // No patch can cross a distance before the camera has moved as far as the nearest patch is
    // from one; most frames go through none of them.
    if (shown_.size() == patches.size() && farLimit == checkedFarLimit_ && nearMeters == checkedNearMeters_ &&
        glm::distance(eyeOnMap, checkedEye_) < slackMeters_) {
        return;
    }
    checkedEye_ = eyeOnMap;
    checkedFarLimit_ = farLimit;
    checkedNearMeters_ = nearMeters;
    slackMeters_ = std::numeric_limits<float>::max();
    shown_.resize(patches.size(), kUnknown);
    for (std::size_t i = 0; i < patches.size(); ++i) {
        Patch& p = patches[i];
        const float d = glm::distance(eyeOnMap, glm::vec2(p.centre.x, p.centre.z));
        // Less a margin for the rounding of the distances.
        slackMeters_ = std::min({slackMeters_, std::fabs(d - nearMeters) - kRoundingMeters,
                                 std::fabs(d - farLimit) - kRoundingMeters});
        const bool near = d < nearMeters, far = !near && d < farLimit;
        // Only a patch that crossed a distance is gone through: a world has thousands of pieces.
        const int shown = (near ? kNear : 0) | (far ? kFar : 0);
        if (shown_[i] == shown) continue;
        shown_[i] = shown;
        for (const Handle<SceneObject>& o : p.near) {
            if (SceneObject* s = o.get(); s != nullptr && s->activeSelf() != near) s->setActive(near);
        }
        for (const Handle<SceneObject>& o : p.far) {
            if (SceneObject* s = o.get(); s != nullptr && s->activeSelf() != far) s->setActive(far);
        }
    }
}

void FollowMainCamera::onFrame() {
    const Camera* camera = Camera::main(engine());
    if (camera == nullptr) return;
    glm::vec3 ahead = camera->node().forward();
    ahead.y = 0.0f;
    ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) * aheadMeters : glm::vec3(0.0f);
    node().setPosition(camera->node().position() + ahead + glm::vec3(0.0f, aboveMeters, 0.0f));
}

}  // namespace tq
