/*
 * Turns a click into a door movement in two steps: the click point is stored, then a ray cast
 * through it decides whether this door was hit. A hit flips the open flag, which then drives the
 * animator and picks the sound. A miss changes nothing but the stored point.
 */
#include "vehicle/JSVehicleDoor.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

namespace tq {

namespace {
// Far enough for anything a player can see.
constexpr float kRayReachMeters = 100000.0f;
}  // namespace

void JSVehicleDoor::onCreate() {
    if (!doorAnimator) doorAnimator = Handle<Animator>(object().getComponent<Animator>());
    if (doorAnimator) doorAnimator->setEnabled(false);
}

void JSVehicleDoor::onObjectClicked(glm::vec2 screenPoint) {
    clickPoint_ = screenPoint;
    if (!IsClickOnDoor()) return;
    if (doorAnimator) {
        // Needed for the first click, as onCreate switched the animator off.
        doorAnimator->setEnabled(true);
    }
    isOpen = !isOpen;
    if (doorAnimator) doorAnimator->setBool("IsOpen", isOpen);
    if (isOpen) {
        if (openSound) openSound->play();
    } else if (closeSound) {
        closeSound->play();
    }
}

bool JSVehicleDoor::IsClickOnDoor() {
    const Camera* camera = Camera::main(engine());
    PhysicsWorld* world = engine().find<PhysicsWorld>();
    const Collider* own = object().getComponent<Collider>();
    // Without a main camera, a physics world or a collider on this object the click counts as a
    // miss.
    if (camera == nullptr || world == nullptr || own == nullptr) return false;
    const glm::vec2 screen(static_cast<float>(app().screenWidth()), static_cast<float>(app().screenHeight()));
    RaycastHit hit;
    if (!world->raycast(camera->screenPointToRay(clickPoint_, screen), kRayReachMeters, hit)) return false;
    return hit.collider.get() == own;
}

}  // namespace tq
