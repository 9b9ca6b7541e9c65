#pragma once

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/core/Handle.h"
#include "platform/core/PhysicsStepper.h"
#include "platform/core/Ray.h"
#include "platform/physics/PhysicsLayers.h"

namespace tq {

class Collider;
class PhysicsBody;
class PhysicsWheel;
class SceneObject;

struct RaycastHit {
    glm::vec3 pointMeters{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distanceMeters = 0.0f;
    Handle<Collider> collider;
    Handle<SceneObject> object;
    Handle<PhysicsBody> body;  // empty for static colliders
};

enum class TriggerQuery { Ignore, Collide };

// The simulated world of a run: bodies, colliders and wheels join it when they are enabled and
// leave it when they are disabled or destroyed. The engine steps it once per fixed step, after the
// behaviours' physics-step calls; trigger enter and exit are reported at the end of that step.
// A run provides it as a service (engine.find<PhysicsWorld>()), before its scene is built.
class PhysicsWorld : public PhysicsStepper {
public:
    // m/s^2, world coordinates.
    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& metersPerSecond2) { gravity_ = metersPerSecond2; }

    // The layer matrix: all pairs collide until told otherwise. Read when a collider enters the
    // world, so set it before the scene is built.
    void setLayersCollide(int layerA, int layerB, bool collide);
    // The layers that `layer` collides with, as bits.
    std::uint32_t collisionMask(int layer) const;

    // The nearest collider along the ray within `maxDistanceMeters`, on the layers of `layerMask`.
    virtual bool raycast(const Ray& ray, float maxDistanceMeters, RaycastHit& hit,
                         std::uint32_t layerMask = kAllPhysicsLayers,
                         TriggerQuery triggers = TriggerQuery::Ignore) = 0;

    virtual void addBody(PhysicsBody& body) = 0;
    virtual void removeBody(PhysicsBody& body) = 0;
    virtual void addCollider(Collider& collider) = 0;
    virtual void removeCollider(Collider& collider) = 0;
    virtual void addWheel(PhysicsWheel& wheel) = 0;
    virtual void removeWheel(PhysicsWheel& wheel) = 0;

private:
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, kPhysicsLayerCount> masks_ = [] {
        std::array<std::uint32_t, kPhysicsLayerCount> all{};
        all.fill(kAllPhysicsLayers);
        return all;
    }();
};

}  // namespace tq
