#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/core/TerrainHeights.h"

namespace tq {

class PhysicsWorld;

enum class ColliderKind { Box, Sphere, Capsule, ConvexHull, TriangleMesh, Heightfield };

// A collision shape on a scene object. A collider belongs to the nearest PhysicsBody on its
// object or an ancestor (and moves with it); without one it is static and stays where its node
// was when it entered the world. A trigger collider never pushes anything back; it reports
// onTriggerEnter / onTriggerExit to the behaviours of its own object and of the other object.
// Shape fields are read when the collider enters the world (when it is enabled); node scale is
// not applied to shapes.
class Collider : public Component {
public:
    bool isTrigger = false;
    int layer = PhysicsLayer::Default;
    // Offset of the shape in its object's local frame, metres.
    glm::vec3 centerMeters{0.0f};
    // Coulomb friction coefficient against other colliders (not used by wheels, which have tyres).
    float friction = 0.8f;
    // Share of the approaching speed kept after a bounce, 0 .. 1.
    float restitution = 0.0f;

    virtual ColliderKind kind() const = 0;

    void onEnable() override;
    void onDisable() override;

private:
    PhysicsWorld* world_ = nullptr;
};

class BoxCollider : public Collider {
public:
    // Full edge lengths along local x, y, z, metres.
    glm::vec3 sizeMeters{1.0f};
    ColliderKind kind() const override { return ColliderKind::Box; }
};

class SphereCollider : public Collider {
public:
    float radiusMeters = 0.5f;
    ColliderKind kind() const override { return ColliderKind::Sphere; }
};

// A capsule along local y.
class CapsuleCollider : public Collider {
public:
    float radiusMeters = 0.5f;
    // Full height including both caps, metres (at least twice the radius).
    float heightMeters = 2.0f;
    ColliderKind kind() const override { return ColliderKind::Capsule; }
};

// The convex hull of a point cloud in the object's local frame, metres.
class ConvexHullCollider : public Collider {
public:
    std::vector<glm::vec3> pointsMeters;
    ColliderKind kind() const override { return ColliderKind::ConvexHull; }
};

// A triangle mesh in the object's local frame (static objects only; on a body it is ignored
// with a warning). `indices` holds three vertex indices per triangle.
class MeshCollider : public Collider {
public:
    std::vector<glm::vec3> verticesMeters;
    std::vector<std::uint32_t> indices;
    ColliderKind kind() const override { return ColliderKind::TriangleMesh; }
};

// Terrain from the same height grid the terrain renderer draws, laid out in the collider's object
// frame as TerrainHeights::samplePosition gives it (the world, for an object at the origin that
// is not turned); static only.
class HeightfieldCollider : public Collider {
public:
    TerrainHeightsRef heights;
    ColliderKind kind() const override { return ColliderKind::Heightfield; }
};

}  // namespace tq
