#include "scenes/WorldLook.h"

#include <algorithm>
#include <cmath>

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
    if (Image* map = mapImage.get(); map != nullptr && paintMap) {
        if (!map_) map_ = paintMap();
        map->texture = map_;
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
    due_.clear();
    if (shown_.size() != patches.size() || farLimit != checkedFarLimit_ || nearMeters != checkedNearMeters_) {
        // Everything afresh: the patches or the distances changed.
        shown_.assign(patches.size(), kUnknown);
        checks_ = {};
        travelMeters_ = 0.0;
        checkedFarLimit_ = farLimit;
        checkedNearMeters_ = nearMeters;
        for (std::size_t i = 0; i < patches.size(); ++i) due_.push_back(i);
    } else {
        travelMeters_ += glm::distance(eyeOnMap, lastEye_);
        while (!checks_.empty() && checks_.top().atTravelMeters <= travelMeters_) {
            due_.push_back(checks_.top().patch);
            checks_.pop();
        }
        // In the patches' order, as a pass through them all would switch them.
        std::sort(due_.begin(), due_.end());
    }
    lastEye_ = eyeOnMap;
    for (const std::size_t i : due_) {
        Patch& p = patches[i];
        const float d = glm::distance(eyeOnMap, glm::vec2(p.centre.x, p.centre.z));
        // The patch cannot cross a distance before the camera has travelled as far as the patch
        // is from the nearer one (less a margin for rounding): until then it is not looked at.
        const float slack = std::min(std::fabs(d - nearMeters), std::fabs(d - farLimit)) - kRoundingMeters;
        checks_.push({travelMeters_ + std::max(slack, 0.0f), i});
        const bool near = d < nearMeters, far = !near && d < farLimit;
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
