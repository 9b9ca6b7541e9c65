/*
 * Collects each frame's fresh pointer press and newly begun touches, and sends their points one by
 * one through clickAt. There a control under the point ends the click first, then a missing
 * physics world or camera, and last a ray that meets nothing. ensure looks the instance up by
 * type, so repeated calls share one.
 */
#include "scenes/ObjectClicks.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"

namespace tq {

namespace {
// Far enough for anything a player can see.
constexpr float kClickReachMeters = 100000.0f;
}  // namespace

ObjectClicks& ObjectClicks::ensure(Engine& engine) {
    if (ObjectClicks* existing = engine.findObjectOfType<ObjectClicks>()) return *existing;
    return engine.createObject("ObjectClicks").addComponent<ObjectClicks>();
}

void ObjectClicks::onFrame() {
    const Input& in = input();
    if (in.pointerPressed()) clickAt(in.pointerPosition());
    for (const Touch& t : in.touches()) {
        if (t.phase == TouchPhase::Began) clickAt(t.position);
    }
}

void ObjectClicks::clickAt(glm::vec2 screenPoint) {
    // A press on a control belongs to the control.
    if (pointerTargetAt(engine(), screenPoint) != nullptr) return;
    PhysicsWorld* world = engine().find<PhysicsWorld>();
    const Camera* camera = Camera::main(engine());
    if (world == nullptr || camera == nullptr) return;
    const glm::vec2 screen(static_cast<float>(app().screenWidth()), static_cast<float>(app().screenHeight()));
    RaycastHit hit;
    if (!world->raycast(camera->screenPointToRay(screenPoint, screen), kClickReachMeters, hit) || !hit.object) return;
    SceneObject* target = hit.object.get();
    for (ObjectClickHandler* handler : target->getComponents<ObjectClickHandler>()) {
        // The interface pointer is cast across to Component to learn whether the handler is
        // active; disabled handlers, and any that are no Component, are passed over.
        const auto* component = dynamic_cast<const Component*>(handler);
        if (component != nullptr && component->isActiveAndEnabled()) handler->onObjectClicked(screenPoint);
    }
}

}  // namespace tq
