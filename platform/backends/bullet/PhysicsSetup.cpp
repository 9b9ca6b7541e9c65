/*
 * Creates the Bullet world for an engine that has no PhysicsWorld yet and makes it the stepper; a
 * repeat call returns the existing world unchanged.
 */
#include "platform/backends/bullet/PhysicsSetup.h"

#include <memory>

#include "platform/backends/bullet/BulletPhysicsWorld.h"
#include "platform/core/Engine.h"

namespace tq {

PhysicsWorld& installPhysics(Engine& engine) {
    if (PhysicsWorld* existing = engine.find<PhysicsWorld>()) return *existing;
    PhysicsWorld& world = engine.provide<PhysicsWorld>(std::make_unique<BulletPhysicsWorld>(engine));
    engine.setPhysicsStepper(&world);
    return world;
}

}  // namespace tq
