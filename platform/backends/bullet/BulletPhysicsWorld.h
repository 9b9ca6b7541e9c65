#pragma once

#include <memory>

#include "platform/physics/PhysicsWorld.h"

namespace tq {

class Engine;

// The physics world on Bullet: one fixed step per call, our raycast wheels applied as forces
// before it, trigger enter/exit raised after it. Objects are kept in the order they joined, so
// two runs with the same inputs give bit-identical results.
class BulletPhysicsWorld : public PhysicsWorld {
public:
    explicit BulletPhysicsWorld(Engine& engine);
    ~BulletPhysicsWorld() override;
    BulletPhysicsWorld(const BulletPhysicsWorld&) = delete;
    BulletPhysicsWorld& operator=(const BulletPhysicsWorld&) = delete;

    void stepPhysics(float fixedDeltaSeconds) override;
    bool raycast(const Ray& ray, float maxDistanceMeters, RaycastHit& hit, std::uint32_t layerMask,
                 TriggerQuery triggers) override;

    void addBody(PhysicsBody& body) override;
    void removeBody(PhysicsBody& body) override;
    void addCollider(Collider& collider) override;
    void removeCollider(Collider& collider) override;
    void addWheel(PhysicsWheel& wheel) override;
    void removeWheel(PhysicsWheel& wheel) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tq
