/*
 * Enters the collider into the physics world while it is enabled, and leaves that same world on
 * disable.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace tq {

void Collider::onEnable() {
    world_ = engine().find<PhysicsWorld>();
    if (world_ != nullptr) world_->addCollider(*this);
}

void Collider::onDisable() {
    if (world_ != nullptr) world_->removeCollider(*this);
    world_ = nullptr;
}

}  // namespace tq
