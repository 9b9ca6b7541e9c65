/*
 * Runs the engine's physics on Bullet: it mirrors registered bodies, colliders and wheels as
 * Bullet objects, steps them and answers raycasts. Adding something only records an entry and
 * marks the structure dirty; the next step or raycast builds the shapes and bodies. A step pushes
 * node poses and forces in, lets the wheels add theirs, runs Bullet once, writes the poses back to
 * the nodes and then raises trigger events. Bullet holds raw pointers to what the entries own, so
 * an object has to leave the world before it is destroyed, and a body's compound has to go before
 * its child shapes.
 */
#include "platform/backends/bullet/BulletPhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWheel.h"

namespace tq {

namespace {

btVector3 toBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
// The two libraries order the parts differently: Bullet's constructor takes w last, glm's takes it
// first.
btQuaternion toBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

btTransform poseOf(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

// Bullet's default pools hold 4,096 contact manifolds and pair algorithms (about 4 MB) from
// the start; a few hundred cover a quad among scenery, and past them Bullet allocates as it goes.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

struct BulletPhysicsWorld::Impl {
    struct BodyEntry;

    // A collider's shape, and for static and trigger colliders their own collision object.
    struct ColliderEntry {
        Collider* collider = nullptr;
        Handle<Collider> handle;
        // The nearest registered body at or above the collider's object, or null for a resting
        // one. Triggers have an owner too, though they never become part of its compound.
        BodyEntry* owner = nullptr;
        // Null when the collider's data could not make a shape. The entry then stays registered
        // but has no effect in the world.
        std::unique_ptr<btCollisionShape> shape;
        // Mesh colliders: their triangles, indexed in place by the shape (a triangle list of
        // Bullet's own keeps three 16-byte corners a triangle, however many it shares).
        std::unique_ptr<btTriangleIndexVertexArray> mesh;
        // Together with meshIndices this is the storage the shape reads, so neither may be resized
        // or refilled while the shape is in use.
        std::vector<btScalar> meshVertices;
        std::vector<int> meshIndices;
        TerrainHeightsRef grid;  // kept alive: the shape reads it in place
        // Pose of the shape in its collider's object frame.
        btTransform shapeInObject = btTransform::getIdentity();
        std::unique_ptr<btCollisionObject> object;  // static collider or trigger
        std::vector<Handle<SceneObject>> overlapping;  // triggers: inside at the last step
        // Set once a build has been tried, even a failed one, so that a bad collider is warned
        // about once and not at each rebuild. removeBody clears it to have the shape made again.
        bool built = false;
    };

    // A rigid body's origin in Bullet is its centre of mass, while the node's origin can be
    // elsewhere. Each pose that crosses between the two is therefore shifted by centerOfMass, one
    // way going in and the other way coming out.
    struct BodyEntry {
        PhysicsBody* body = nullptr;
        // Tells whether the body still exists; stepping tests it before it follows the raw
        // pointer.
        Handle<PhysicsBody> handle;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> rigid;
        std::vector<ColliderEntry*> parts;  // compound child i is parts[i]
        // The colliders this body owns, in the colliders' order, as of ownersGeneration.
        std::vector<ColliderEntry*> owned;
        // Starts below ownersGeneration, which begins at 1, so the first build collects the list.
        std::uint64_t ownedGeneration = 0;
        // The value the current rigid body was built with. pushBodies compares it with the body's
        // own to see whether a rebuild is needed.
        glm::vec3 centerOfMass{0.0f};
        // The node's local pose as last exchanged with Bullet. If the node differs from it at the
        // next step, something outside the simulation has moved the object.
        glm::vec3 writtenLocalPosition{0.0f};
        glm::quat writtenLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
        int layer = PhysicsLayer::Default;
        bool dirty = true;
        // The pose after the last step that left the body sound, to fall back on.
        btTransform lastGoodPose = btTransform::getIdentity();
        bool hasGoodPose = false;
        bool reportedNotFinite = false;  // one log line per body, however often it happens
    };

    struct WheelEntry {
        PhysicsWheel* wheel = nullptr;
        Handle<PhysicsWheel> handle;
        BodyEntry* owner = nullptr;  // resolved whenever the structure changes
    };

    // Things that never move (static colliders and triggers without a body) are marked with
    // user index kResting; two of them never make a pair, so no time goes into their contacts.
    static constexpr int kResting = 1;
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
            // Both sides have to agree: a pair is dropped as soon as either object's mask leaves
            // out the other's group.
            if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0) return false;
            if ((proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) return false;
            const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
            return !(a->getUserIndex() == kResting && b->getUserIndex() == kResting);
        }
    };

    Engine& engine;
    // Declared first so that they outlive the broadphase and the world.
    PairFilter pairFilter;
    btGhostPairCallback ghostPairCallback;
    btDefaultCollisionConfiguration configuration{poolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    // Entries are held by pointer so that their addresses survive when these vectors grow. Owners,
    // parts, the trigger list and Bullet's user pointers refer to them directly.
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<WheelEntry> wheels;
    // Counts changes of the colliders or their owners: a body rebuilt for a new centre of mass
    // need not look through every collider of the world for its own.
    std::uint64_t ownersGeneration = 1;
    // The colliders that stand as triggers of their own (in the colliders' order): every step goes
    // through them, and a world has hundreds of other colliders.
    std::vector<ColliderEntry*> triggers;
    bool triggersDirty = true;
    // Set when something is added or removed and cleared by rebuildStructure. Adding a hundred
    // colliders in a row thus costs one rebuild, at the next step or raycast.
    bool structureDirty = false;
    PhysicsWorld& owner;

    Impl(Engine& e, PhysicsWorld& o) : engine(e), owner(o) {
        // Ghost objects, which stand for the triggers, learn what overlaps them through this
        // callback; without it their pair lists would stay empty.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairCallback);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
        // Bullet then refreshes bounds only for active objects, so the sleeping static colliders
        // cost nothing here. Triggers are not put to sleep, so their bounds keep following them.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        // The objects are taken out while the world still exists. The entries are destroyed before
        // the world, whose own destructor would otherwise go through pointers to freed objects.
        for (auto& c : colliders) dropObject(*c);
        for (auto& b : bodies) dropBody(*b);
    }

    // ---- structure -------------------------------------------------------------------------

    void dropObject(ColliderEntry& c) {
        // Out of the world first, then destroyed. The trigger list may hold this entry, so it has
        // to be collected again before its next use.
        if (c.object) world.removeCollisionObject(c.object.get());
        c.object.reset();
        triggersDirty = true;
    }

    // Returns the cached list, collected again if an object was built or dropped since. Go through
    // this method and not the vector, which can hold pointers to removed entries while
    // triggersDirty is set.
    const std::vector<ColliderEntry*>& triggerEntries() {
        if (triggersDirty) {
            triggersDirty = false;
            triggers.clear();
            for (auto& c : colliders) {
                if (c->object && c->collider->isTrigger) triggers.push_back(c.get());
            }
        }
        return triggers;
    }

    void dropBody(BodyEntry& b) {
        // The rigid body points at the compound, so it goes first. The child shapes belong to the
        // collider entries and stay.
        if (b.rigid) world.removeRigidBody(b.rigid.get());
        b.rigid.reset();
        b.compound.reset();
    }

    BodyEntry* findBody(const PhysicsBody* body) {
        for (auto& b : bodies) {
            if (b->body == body) return b.get();
        }
        return nullptr;
    }

    // The nearest registered body on the collider's object or an ancestor.
    BodyEntry* ownerOf(const SceneObject& object) {
        for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
            for (const auto& component : o->components()) {
                if (auto* body = dynamic_cast<PhysicsBody*>(component.get())) {
                    // A body component that has not been added to this world is passed over, and
                    // the search goes on upwards.
                    if (BodyEntry* entry = findBody(body)) return entry;
                }
            }
        }
        return nullptr;
    }

    void warn(const std::string& text) { engine.log().warning(text); }

    // Makes the shape from the collider's data and sets where it sits in the object's frame. False
    // means there is no shape to use, and the caller leaves the collider out of the simulation.
    bool buildShape(ColliderEntry& c) {
        Collider& collider = *c.collider;
        c.shapeInObject = btTransform(btQuaternion::getIdentity(), toBt(collider.centerMeters));
        switch (collider.kind()) {
            case ColliderKind::Box: {
                const auto& box = static_cast<const BoxCollider&>(collider);
                // Bullet takes half sizes. The floor of 1 mm keeps a flat box solid: a size of (2,
                // 1, 0) becomes half sizes of (1, 0.5, 0.001).
                c.shape = std::make_unique<btBoxShape>(toBt(glm::max(box.sizeMeters * 0.5f, glm::vec3(1e-3f))));
                return true;
            }
            case ColliderKind::Sphere: {
                const auto& sphere = static_cast<const SphereCollider&>(collider);
                c.shape = std::make_unique<btSphereShape>(std::max(sphere.radiusMeters, 1e-3f));
                return true;
            }
            case ColliderKind::Capsule: {
                const auto& capsule = static_cast<const CapsuleCollider&>(collider);
                const float radius = std::max(capsule.radiusMeters, 1e-3f);
                // Bullet's capsule height is the cylinder between the two caps, not the whole. A
                // height of 1.8 with radius 0.3 leaves 1.2; a height of 0.5 leaves nothing, and
                // the capsule is a sphere.
                const float cylinder = std::max(capsule.heightMeters - 2.0f * radius, 0.0f);
                c.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
                return true;
            }
            case ColliderKind::ConvexHull: {
                const auto& hull = static_cast<const ConvexHullCollider&>(collider);
                if (hull.pointsMeters.size() < 4) {
                    warn("Physics: convex hull collider on '" + collider.object().name() +
                         "' needs at least 4 points; it is left out");
                    return false;
                }
                auto shape = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounds, which are worked out once after the last
                // point and not again for each.
                for (const glm::vec3& p : hull.pointsMeters) shape->addPoint(toBt(p), false);
                shape->recalcLocalAabb();
                c.shape = std::move(shape);
                return true;
            }
            case ColliderKind::TriangleMesh: {
                const auto& meshCollider = static_cast<const MeshCollider&>(collider);
                const auto& v = meshCollider.verticesMeters;
                const auto& idx = meshCollider.indices;
                if (idx.size() < 3 || idx.size() % 3 != 0) {
                    warn("Physics: mesh collider on '" + collider.object().name() +
                         "' needs whole triangles; it is left out");
                    return false;
                }
                // Bullet follows the indices straight into the vertex array, so an index past its
                // end would read foreign memory.
                for (std::uint32_t i : idx) {
                    if (i >= v.size()) {
                        warn("Physics: mesh collider on '" + collider.object().name() +
                             "' has an index past its vertices; it is left out");
                        return false;
                    }
                }
                c.meshVertices.clear();
                c.meshVertices.reserve(v.size() * 3);
                // Packed as three scalars a vertex, to match the stride given below. Both arrays
                // have to be complete before the mesh takes their data pointers.
                for (const glm::vec3& p : v) c.meshVertices.insert(c.meshVertices.end(), {p.x, p.y, p.z});
                c.meshIndices.assign(idx.begin(), idx.end());
                c.mesh = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(idx.size() / 3), c.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                    static_cast<int>(v.size()), c.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
                // Builds a search tree over the triangles. The flag stores its boxes in compressed
                // form, which saves memory.
                c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true);
                return true;
            }
            case ColliderKind::Heightfield: {
                const auto& field = static_cast<const HeightfieldCollider&>(collider);
                if (!field.heights || !field.heights->valid()) {
                    warn("Physics: heightfield collider on '" + collider.object().name() +
                         "' has no valid height grid; it is left out");
                    return false;
                }
                c.grid = field.heights;
                const TerrainHeights& g = *c.grid;
                const auto [lowest, highest] = std::minmax_element(g.heights.begin(), g.heights.end());
                // The range also decides where the field sits. With heights from 2 to 6 Bullet
                // lays them from -2 to 2 around the shape's origin, so the origin set below is
                // raised by 4 to bring them back.
                const float minH = *lowest;
                // A completely flat field would have a range of zero, so the top is put at least 1
                // mm above the bottom.
                const float maxH = std::max(*highest, minH + 1e-3f);
                auto shape = std::make_unique<btHeightfieldTerrainShape>(g.columns, g.rows, g.heights.data(), minH,
                                                                         maxH, 1, false);
                // Bullet spaces the grid points one unit apart, so the cell size is applied along
                // x and z. Heights are taken as they are.
                shape->setLocalScaling(btVector3(g.cellMeters, 1.0f, g.cellMeters));
                c.shape = std::move(shape);
                // Bullet centres the shape on its bounds.
                c.shapeInObject.setOrigin(toBt(collider.centerMeters + g.centre + glm::vec3(0.0f, (minH + maxH) * 0.5f, 0.0f)));
                return true;
            }
        }
        return false;
    }

    // The group says which layer an object is on, the mask which layers it meets. Both are handed
    // to Bullet when the object enters the world.
    int filterGroup(int layer) const { return static_cast<int>(physicsLayerBit(layer)); }
    int filterMask(int layer) const { return static_cast<int>(owner.collisionMask(layer)); }

    btTransform objectPose(const SceneObject& object) const {
        const Node& n = object.node();
        return poseOf(n.position(), n.rotation());
    }

    // Gives a collider its own collision object: a resting one, or a trigger even when it sits on
    // a body. The shape must exist and the owner must be set before the call, because the user
    // index is derived from the owner.
    void buildStandalone(ColliderEntry& c) {
        Collider& collider = *c.collider;
        std::unique_ptr<btCollisionObject> object;
        if (collider.isTrigger) {
            // A ghost object keeps the list of what overlaps it, which reportTriggers reads. The
            // flag lets contacts be found without pushing anything, and it is also how rays and
            // trigger reports recognise a trigger.
            object = std::make_unique<btPairCachingGhostObject>();
            object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        } else {
            object = std::make_unique<btCollisionObject>();
            object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
            // A static collider stays where it entered the world: asleep, its bounds are not
            // worked out again every step.
            object->setActivationState(ISLAND_SLEEPING);
        }
        object->setCollisionShape(c.shape.get());
        object->setWorldTransform(objectPose(collider.object()) * c.shapeInObject);
        object->setFriction(collider.friction);
        object->setRestitution(collider.restitution);
        // Leads from the Bullet object back to its entry in describe. Rigid bodies carry null
        // there instead.
        object->setUserPointer(&c);
        // A trigger on a body gets 0, so it still pairs with resting colliders as it moves among
        // them.
        object->setUserIndex(c.owner == nullptr ? kResting : 0);
        world.addCollisionObject(object.get(), filterGroup(collider.layer), filterMask(collider.layer));
        c.object = std::move(object);
        triggersDirty = true;
    }

    // Builds the rigid body anew from the colliders it owns and puts it in the world. The velocity
    // is taken from the PhysicsBody, so a caller that replaces a moving body has to store the
    // simulated velocity there first.
    void buildBody(BodyEntry& b) {
        dropBody(b);
        // Walks the world's colliders only if some owner has changed since the last build; a new
        // centre of mass alone reuses the list.
        if (b.ownedGeneration != ownersGeneration) {
            b.ownedGeneration = ownersGeneration;
            b.owned.clear();
            for (auto& c : colliders) {
                if (c->owner == &b) b.owned.push_back(c.get());
            }
        }
        b.parts.clear();
        for (ColliderEntry* c : b.owned) {
            // Triggers and colliders without a shape are left out here, which keeps compound child
            // i equal to parts[i]. The raycast result relies on that to name the collider.
            if (c->shape && !c->collider->isTrigger) b.parts.push_back(c);
        }
        PhysicsBody& body = *b.body;
        SceneObject& object = body.object();
        b.centerOfMass = body.centerOfMass();
        b.compound = std::make_unique<btCompoundShape>();
        // Each part goes from world space into the body's frame and then around the centre of
        // mass. With a centre of mass at (0, -0.2, 0), a shape at the body's origin becomes a
        // child at (0, 0.2, 0).
        const btTransform bodyInverse = objectPose(object).inverse();
        const btTransform shift(btQuaternion::getIdentity(), toBt(-b.centerOfMass));
        for (ColliderEntry* part : b.parts) {
            const btTransform local = bodyInverse * objectPose(part->collider->object()) * part->shapeInObject;
            b.compound->addChildShape(shift * local, part->shape.get());
        }
        // Bullet knows one group and one friction per rigid body, so the first part decides the
        // layer here, and the friction and restitution below, for the whole body.
        b.layer = b.parts.empty() ? PhysicsLayer::Default : b.parts.front()->collider->layer;

        // Bullet takes mass 0 as immovable. That suits a kinematic body; any other gets at least a
        // gram.
        const float mass = body.isKinematic ? 0.0f : std::max(body.massKg, 1e-3f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) {
            if (b.parts.empty()) {
                // With no shape to derive it from, inertia is a tenth of the mass on each axis:
                // 100 kg gives 10. Torques can then still turn the body.
                inertia = btVector3(1, 1, 1) * (0.1f * mass);
            } else {
                b.compound->calculateLocalInertia(mass, inertia);
            }
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), inertia);
        info.m_linearDamping = std::clamp(body.linearDamping, 0.0f, 1.0f);
        info.m_angularDamping = std::clamp(body.angularDamping, 0.0f, 1.0f);
        if (!b.parts.empty()) {
            info.m_friction = b.parts.front()->collider->friction;
            info.m_restitution = b.parts.front()->collider->restitution;
        }
        b.rigid = std::make_unique<btRigidBody>(info);
        b.rigid->setUserPointer(nullptr);
        if (body.isKinematic) {
            b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        // Sleeping would make a resting vehicle's wheels ignore their torques.
        b.rigid->setActivationState(DISABLE_DEACTIVATION);
        // The node's pose moved to the centre of mass, where Bullet expects the body's origin.
        // There is no motion state, so poses are set and read directly.
        b.rigid->setWorldTransform(objectPose(object) * shift.inverse());
        world.addRigidBody(b.rigid.get(), filterGroup(b.layer), filterMask(b.layer));
        if (!body.useGravity) {
            // Has to follow addRigidBody, which gives the body the world's gravity. The flag keeps
            // later world updates away, and the explicit zero removes what was just given.
            b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.rigid->setGravity(btVector3(0, 0, 0));
        }
        // A new rigid body starts at rest, so a rebuild has to hand the motion over.
        b.rigid->setLinearVelocity(toBt(body.velocity()));
        b.rigid->setAngularVelocity(toBt(body.angularVelocity()));
        // Noted as already exchanged, so that the next step does not take this pose for a move
        // from outside.
        b.writtenLocalPosition = object.node().localPosition();
        b.writtenLocalRotation = object.node().localRotation();
        b.dirty = false;
    }

    // Brings Bullet in line with the registered components. Colliders come first, since settling
    // their owners marks the bodies that must change; then the dirty bodies are built; wheels last
    // look up their body.
    void rebuildStructure() {
        structureDirty = false;
        for (auto& c : colliders) {
            BodyEntry* newOwner = ownerOf(c->collider->object());
            // Decides whether the collider needs an object of its own: yes without a body, and yes
            // for a trigger on one, since triggers are not part of the compound.
            const bool wantsStandalone = newOwner == nullptr || c->collider->isTrigger;
            if (!c->built) {
                c->built = true;
                if (!buildShape(*c)) c->shape.reset();
                // These shapes only work for things that stay put in Bullet, so on a body they are
                // dropped with a warning. A trigger is exempt because it never enters the
                // compound.
                if (c->shape && newOwner != nullptr && !c->collider->isTrigger &&
                    (c->collider->kind() == ColliderKind::TriangleMesh ||
                     c->collider->kind() == ColliderKind::Heightfield)) {
                    warn("Physics: a mesh or heightfield collider cannot move with the body of '" +
                         c->collider->object().name() + "'; it is left out");
                    c->shape.reset();
                }
                c->owner = newOwner;
                ++ownersGeneration;
                if (c->shape && wantsStandalone) buildStandalone(*c);
                if (newOwner != nullptr) newOwner->dirty = true;
            } else if (c->owner != newOwner) {
                // The collider leaves one compound and joins another, so both bodies have to be
                // built again.
                if (c->owner != nullptr) c->owner->dirty = true;
                if (newOwner != nullptr) newOwner->dirty = true;
                c->owner = newOwner;
                ++ownersGeneration;
                // Its own object goes even if the collider remains a trigger, because the resting
                // mark depends on having an owner.
                dropObject(*c);
                if (c->shape && wantsStandalone) buildStandalone(*c);
            }
        }
        for (auto& b : bodies) {
            if (b->dirty) buildBody(*b);
        }
        for (WheelEntry& w : wheels) w.owner = w.handle ? ownerOf(w.wheel->object()) : nullptr;
    }

    void sync() {
        // Both stepping and raycasting begin here, so a ray cast right after an addition already
        // meets the new collider.
        if (structureDirty) rebuildStructure();
    }

    // ---- stepping --------------------------------------------------------------------------

    void pushBodies(float dt) {
        for (auto& b : bodies) {
            if (!b->rigid || !b->handle) continue;
            PhysicsBody& body = *b->body;
            // Taken for kinematic bodies too, whose forces and velocity changes are then discarded
            // by the early continue below.
            PhysicsBody::Pending pending = body.takePending();
            if (pending.centerOfMassChanged && body.centerOfMass() != b->centerOfMass) {
                // buildBody destroys the rigid body and starts the new one from the stored
                // velocity, so the current one is saved first. Otherwise a change of the centre of
                // mass would set the body back to an older motion.
                body.storeSimulatedVelocity(toGlm(b->rigid->getLinearVelocity()),
                                            toGlm(b->rigid->getAngularVelocity()));
                buildBody(*b);
            }
            const Node& node = body.object().node();
            const btTransform shift(btQuaternion::getIdentity(), toBt(b->centerOfMass));
            // The comparison is exact and in local terms, so moving only a parent does not count
            // as moving the body.
            const bool moved = node.localPosition() != b->writtenLocalPosition ||
                               node.localRotation() != b->writtenLocalRotation;
            // A kinematic body follows its node at each step. Any other keeps the pose Bullet
            // computed unless the node was moved from outside, which spares it a lossy trip
            // through the node.
            if (body.isKinematic || moved) {
                b->rigid->setWorldTransform(objectPose(body.object()) * shift);
                b->writtenLocalPosition = node.localPosition();
                b->writtenLocalRotation = node.localRotation();
            }
            if (body.isKinematic) continue;
            if (pending.velocityWritten) {
                b->rigid->setLinearVelocity(toBt(body.velocity()));
                b->rigid->setAngularVelocity(toBt(body.angularVelocity()));
            }
            b->rigid->applyCentralForce(toBt(pending.forceN));
            b->rigid->applyTorque(toBt(pending.torqueNm));
            if (body.airDragNsPerM2 > 0.0f) {
                const btVector3 v = b->rigid->getLinearVelocity();
                // Applied over one whole step, drag may at most stop the body, never throw it
                // back: past m / dt the explicit force would reverse the velocity and, a step
                // later, grow it (a light quad thrown fast fell through the ground that way).
                const btScalar mostNsPerM = b->rigid->getInvMass() > 0 ? 1 / (b->rigid->getInvMass() * dt) : 0;
                // For 2 kg and a step of 0.02 s the limit is 100 N per m/s. At 50 m/s with a
                // coefficient of 4, drag would be 200 per m/s; held to 100 it gives 5000 N, which
                // takes off exactly 50 m/s in the step.
                b->rigid->applyCentralForce(-v * std::min<btScalar>(v.length() * body.airDragNsPerM2, mostNsPerM));
            }
            if (body.useGravity) b->rigid->setGravity(toBt(owner.gravity()));
        }
        // Triggers are placed at their node's pose at each step, with or without a body. Static
        // colliders are not moved here.
        for (ColliderEntry* c : triggerEntries()) {
            if (c->object && c->collider->isTrigger && c->handle) {
                c->object->setWorldTransform(objectPose(c->collider->object()) * c->shapeInObject);
            }
        }
    }

    // Keeps the nearest hit of a ray. Wheels and the public raycast share it and differ in what
    // they exclude.
    struct WheelRay : btCollisionWorld::RayResultCallback {
        const btCollisionObject* exclude = nullptr;
        std::uint32_t layerMask = kAllPhysicsLayers;
        bool hitTriggers = false;
        btVector3 from, to;
        btVector3 normal;
        int childIndex = -1;

        // Replaces Bullet's usual two-way test: only the layer of the object met counts, since a
        // ray has none of its own.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (object == exclude) return false;
            if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layerMask) == 0) return false;
            if (!hitTriggers && (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
                return false;
            }
            return true;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            // Bullet ignores anything beyond this fraction from now on, so each accepted hit is
            // nearer than the one before, and the last one stands.
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            normal = normalInWorldSpace
                         ? result.m_hitNormalLocal
                         : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
            // For a compound this is the number of the child that was hit, which describe turns
            // into a collider; -1 when Bullet gives no part.
            childIndex = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
            return result.m_hitFraction;
        }
    };

    bool castRay(const btVector3& from, const btVector3& to, WheelRay& ray) {
        ray.from = from;
        ray.to = to;
        // Bullet's default ray against convex shapes is approximate, off by centimetres on large
        // boxes: enough to make a resting quad's suspension shiver.
        ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        world.rayTest(from, to, ray);
        if (!ray.hasHit()) return false;
        // Only done after a hit, because on a miss the normal was never set.
        ray.normal.safeNormalize();
        return true;
    }

    // Which body and collider a Bullet object stands for.
    void describe(const btCollisionObject* object, int childIndex, Handle<Collider>& collider,
                  Handle<PhysicsBody>& body, Handle<SceneObject>& sceneObject) {
        // Static colliders and triggers lead straight to their entry. A rigid body has a null
        // pointer and is looked up among the bodies below. The results stay as they were if
        // nothing matches.
        if (const auto* c = static_cast<const ColliderEntry*>(object->getUserPointer())) {
            collider = c->handle;
            if (c->handle) sceneObject = Handle<SceneObject>(&c->collider->object());
            if (c->owner != nullptr) body = c->owner->handle;
            return;
        }
        for (auto& b : bodies) {
            if (b->rigid.get() != object) continue;
            body = b->handle;
            if (b->handle) sceneObject = Handle<SceneObject>(&b->body->object());
            if (!b->parts.empty()) {
                // A missing or out-of-range child number, such as the -1 sent for trigger reports,
                // falls back to the body's first part.
                const std::size_t i = childIndex >= 0 && static_cast<std::size_t>(childIndex) < b->parts.size()
                                          ? static_cast<std::size_t>(childIndex)
                                          : 0;
                collider = b->parts[i]->handle;
            }
            return;
        }
    }

    void driveWheels(float dt) {
        struct Cast {
            PhysicsWheel* wheel;
            BodyEntry* body;
            PhysicsWheel::StepInput input;
        };
        // Works in two passes: all rays are cast before any wheel is stepped, because each wheel
        // is told how many wheels of its body touch the ground.
        std::vector<Cast> casts;
        casts.reserve(wheels.size());
        for (WheelEntry& w : wheels) {
            if (!w.handle) continue;
            PhysicsWheel& wheel = *w.wheel;
            BodyEntry* body = w.owner;
            if (body == nullptr || !body->rigid || body->body->isKinematic) continue;
            const Node& mount = wheel.node();
            const btVector3 from = toBt(mount.position());
            const btVector3 to = toBt(mount.position() - mount.up() * wheel.rayLengthMeters());
            WheelRay ray;
            // The mount usually lies within or close to the chassis, so without this the ray could
            // hit the wheel's own body.
            ray.exclude = body->rigid.get();
            // The wheel stands on the layers its body collides with, and on no others.
            ray.layerMask = owner.collisionMask(body->layer);
            Cast cast{&wheel, body, {}};
            cast.input.stepSeconds = dt;
            cast.input.gravityMps2 = body->body->useGravity ? owner.gravity() : glm::vec3(0.0f);
            if (castRay(from, to, ray)) {
                const btVector3 point = from.lerp(to, ray.m_closestHitFraction);
                cast.input.hit = true;
                // A hit at fraction 0.4 of a ray 0.5 m long is 0.2 m below the mount.
                cast.input.hitDistanceMeters = ray.m_closestHitFraction * wheel.rayLengthMeters();
                cast.input.hitPointMeters = toGlm(point);
                cast.input.hitNormal = toGlm(ray.normal);
                // Bullet expects the point as an offset from the centre of mass and adds the part
                // that comes from the body's spin.
                btVector3 velocity = body->rigid->getVelocityInLocalPoint(point - body->rigid->getCenterOfMassPosition());
                // Gives null for a static collider, which counts as standing still. For a moving
                // ground its own velocity is taken off, so a vehicle carried along by a platform
                // has no slip.
                if (const btRigidBody* ground = btRigidBody::upcast(ray.m_collisionObject)) {
                    velocity -= ground->getVelocityInLocalPoint(point - ground->getCenterOfMassPosition());
                }
                cast.input.contactVelocityMps = toGlm(velocity);
                Handle<PhysicsBody> groundBody;
                Handle<SceneObject> groundObject;
                describe(ray.m_collisionObject, ray.childIndex, cast.input.collider, groundBody, groundObject);
            }
            casts.push_back(cast);
        }
        for (Cast& cast : casts) {
            int grounded = 0;
            for (const Cast& other : casts) {
                if (other.body == cast.body && other.input.hit) ++grounded;
            }
            const btRigidBody& rigid = *cast.body->rigid;
            const btMatrix3x3& inertia = rigid.getInvInertiaTensorWorld();
            cast.input.groundedWheels = grounded;
            cast.input.inverseMass = rigid.getInvMass();
            cast.input.centerOfMassMeters = toGlm(rigid.getCenterOfMassPosition());
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 3; ++column) {
                    // The indices are swapped because Bullet addresses its matrix by row and glm
                    // by column.
                    cast.input.inverseInertiaWorld[column][row] = inertia[row][column];
                }
            }
            // Called for a wheel in the air as well, so that its state moves on; only a wheel with
            // a hit passes its force to the body.
            const PhysicsWheel::StepOutput out = cast.wheel->step(cast.input);
            if (cast.input.hit) {
                btRigidBody& rigid = *cast.body->rigid;
                // The force acts off centre, and Bullet wants its point relative to the centre of
                // mass. It adds to what pushBodies applied and takes effect in the coming step.
                rigid.applyForce(toBt(out.forceN), toBt(out.atPointMeters) - rigid.getCenterOfMassPosition());
            }
        }
    }

    static bool finite(const btVector3& v) {
        return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
    }
    // Far beyond anything the game moves at; a body past it is on its way to overflowing.
    static constexpr btScalar kRunawayMps = 1000;
    static constexpr btScalar kRunawayRadiansPerSecond = 1000;
    // Speeds are compared as squares, which avoids a root; exactly 1000 already counts as runaway.
    static bool soundState(const btRigidBody& rigid) {
        const btTransform& pose = rigid.getWorldTransform();
        const btQuaternion q = pose.getRotation();
        const btVector3& v = rigid.getLinearVelocity();
        const btVector3& w = rigid.getAngularVelocity();
        return finite(pose.getOrigin()) && finite(v) && finite(w) && std::isfinite(q.x()) && std::isfinite(q.y()) &&
               std::isfinite(q.z()) && std::isfinite(q.w()) && v.length2() < kRunawayMps * kRunawayMps &&
               w.length2() < kRunawayRadiansPerSecond * kRunawayRadiansPerSecond;
    }

    // A body that the step left with a non-finite or runaway pose or velocity (forces too strong for
    // the step) goes back to its last good pose at rest, with its wheels stopped, so nothing
    // downstream sees NaN.
    void recoverIfNotFinite(BodyEntry& b) {
        btRigidBody& rigid = *b.rigid;
        if (soundState(rigid)) {
            // Refreshed after each sound step, so the fallback is at most one good step old.
            b.lastGoodPose = rigid.getWorldTransform();
            b.hasGoodPose = true;
            return;
        }
        // Without a good pose yet, the node's serves: pullBodies has not written to it in this
        // step, so it still holds the pose from before.
        const btTransform pose = b.hasGoodPose ? b.lastGoodPose
                                               : objectPose(b.body->object()) *
                                                     btTransform(btQuaternion::getIdentity(), toBt(b.centerOfMass));
        rigid.setWorldTransform(pose);
        // Bullet keeps a second pose for interpolation, which would otherwise hold on to the
        // broken numbers.
        rigid.setInterpolationWorldTransform(pose);
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        rigid.clearForces();
        // Bullet takes a body with a broken bounding box out of the simulation; bring it back.
        if (rigid.getActivationState() == DISABLE_SIMULATION) rigid.forceActivationState(ACTIVE_TAG);
        rigid.activate(true);
        // A wheel that kept its spin could push the body with the same excessive force at the next
        // step.
        for (WheelEntry& w : wheels) {
            if (w.owner == &b && w.handle) w.wheel->stopMotion();
        }
        if (b.reportedNotFinite) return;
        b.reportedNotFinite = true;
        warn("Physics: " + b.body->object().name() +
             " blew up (a non-finite or runaway position or velocity); put back at its last good pose");
    }

    void pullBodies() {
        for (auto& b : bodies) {
            if (!b->rigid || !b->handle) continue;
            PhysicsBody& body = *b->body;
            // Comes before the velocity is read, so that a recovered body stores zeros and not
            // NaN. Kinematic bodies take their pose from the node and are not checked.
            if (!body.isKinematic) recoverIfNotFinite(*b);
            body.storeSimulatedVelocity(toGlm(b->rigid->getLinearVelocity()), toGlm(b->rigid->getAngularVelocity()));
            if (body.isKinematic) continue;
            // Goes back from the centre of mass to the node's origin: an upright body whose centre
            // lies 0.2 above the origin and is now at height 1.0 puts its node at 0.8.
            const btTransform shift(btQuaternion::getIdentity(), toBt(-b->centerOfMass));
            const btTransform pose = b->rigid->getWorldTransform() * shift;
            Node& node = body.object().node();
            node.setPositionAndRotation(toGlm(pose.getOrigin()), toGlm(pose.getRotation()));
            // Read back from the node and not copied from the pose, so that rounding in the
            // conversion to local terms is not seen as a move at the next step.
            b->writtenLocalPosition = node.localPosition();
            b->writtenLocalRotation = node.localRotation();
        }
    }

    // The scene object a Bullet object stands for, and whether it is a body or on one.
    SceneObject* sceneObjectOf(const btCollisionObject* object, bool& moving, bool& trigger) {
        Handle<Collider> collider;
        Handle<PhysicsBody> body;
        Handle<SceneObject> sceneObject;
        describe(object, -1, collider, body, sceneObject);
        // True for a rigid body and also for a trigger that sits on one.
        moving = static_cast<bool>(body);
        trigger = (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        return sceneObject.get();
    }

    void reportTriggers() {
        btAlignedObjectArray<btPersistentManifold*> manifolds;
        // Raised after the sweep: a script that answers one may switch colliders off, which
        // changes the list being swept.
        struct Contact {
            bool enter;
            Handle<SceneObject> self;
            Handle<SceneObject> other;
        };
        std::vector<Contact> contacts;
        for (ColliderEntry* c : triggerEntries()) {
            if (!c->object || !c->collider->isTrigger || !c->handle) continue;
            auto* ghost = static_cast<btPairCachingGhostObject*>(c->object.get());
            SceneObject& self = c->collider->object();
            const bool selfMoving = c->owner != nullptr;
            std::vector<Handle<SceneObject>> inside;
            btBroadphasePairArray& pairs = ghost->getOverlappingPairCache()->getOverlappingPairArray();
            for (int i = 0; i < pairs.size(); ++i) {
                const btBroadphasePair& pair = pairs[i];
                // The ghost's own list holds only pairs whose bounds overlap. The contacts belong
                // to the matching pair of the world, which has no algorithm until Bullet has
                // handled it.
                btBroadphasePair* worldPair = world.getPairCache()->findPair(pair.m_pProxy0, pair.m_pProxy1);
                if (worldPair == nullptr || worldPair->m_algorithm == nullptr) continue;
                manifolds.resize(0);
                worldPair->m_algorithm->getAllContactManifolds(manifolds);
                bool touching = false;
                for (int m = 0; m < manifolds.size() && !touching; ++m) {
                    for (int p = 0; p < manifolds[m]->getNumContacts(); ++p) {
                        // Bullet also keeps contact points for shapes that are merely close; a
                        // distance above zero is still a gap.
                        if (manifolds[m]->getContactPoint(p).getDistance() <= 0.0f) {
                            touching = true;
                            break;
                        }
                    }
                }
                if (!touching) continue;
                const auto* proxyObject = static_cast<const btCollisionObject*>(
                    pair.m_pProxy0->m_clientObject == ghost ? pair.m_pProxy1->m_clientObject
                                                            : pair.m_pProxy0->m_clientObject);
                bool otherMoving = false;
                bool otherTrigger = false;
                SceneObject* other = sceneObjectOf(proxyObject, otherMoving, otherTrigger);
                // Two resting things, or two triggers, never report to each other.
                if (other == nullptr || otherTrigger || (!selfMoving && !otherMoving) || other == &self) continue;
                const Handle<SceneObject> handle(other);
                // An object with several colliders in the trigger counts once, so its exit comes
                // only when the last of them has left.
                if (std::find(inside.begin(), inside.end(), handle) == inside.end()) inside.push_back(handle);
            }
            // The two lists are compared to find the changes: with A and B before and B and C now,
            // A gets an exit and C an enter. An object destroyed in between gets no exit.
            const std::vector<Handle<SceneObject>> before = std::move(c->overlapping);
            c->overlapping = inside;
            const Handle<SceneObject> selfHandle(&self);
            for (const Handle<SceneObject>& h : before) {
                if (!h || std::find(inside.begin(), inside.end(), h) != inside.end()) continue;
                contacts.push_back({false, selfHandle, h});
            }
            for (const Handle<SceneObject>& h : inside) {
                if (!h || std::find(before.begin(), before.end(), h) != before.end()) continue;
                contacts.push_back({true, selfHandle, h});
            }
        }
        for (const Contact& contact : contacts) {
            if (!contact.self || !contact.other) continue;
            if (contact.enter) engine.raiseTriggerEnter(*contact.self, *contact.other);
            else engine.raiseTriggerExit(*contact.self, *contact.other);
            // Checked again because the first call runs game code, which may have destroyed either
            // object. Each event is raised for both sides, the trigger's own object first.
            if (!contact.self || !contact.other) continue;
            if (contact.enter) engine.raiseTriggerEnter(*contact.other, *contact.self);
            else engine.raiseTriggerExit(*contact.other, *contact.self);
        }
    }

    // The order matters: bodies take their new poses before the wheels cast rays from them, forces
    // are in before Bullet runs, and nodes are updated before trigger events, so handlers see the
    // poses of this step.
    void step(float dt) {
        sync();
        pushBodies(dt);
        driveWheels(dt);
        world.setGravity(toBt(owner.gravity()));
        // With 0 substeps Bullet advances once by exactly dt and keeps no leftover time, so the
        // poses read afterwards are the simulated ones and not interpolated.
        world.stepSimulation(dt, 0, dt);
        pullBodies();
        reportTriggers();
    }
};

BulletPhysicsWorld::BulletPhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine, *this)) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
BulletPhysicsWorld::~BulletPhysicsWorld() = default;

void BulletPhysicsWorld::stepPhysics(float fixedDeltaSeconds) { impl_->step(fixedDeltaSeconds); }

// Returns the nearest hit, and leaves hit untouched on a miss. The direction must have length 1
// for the distance to be in metres, as it is the hit fraction times the maximum: 0.25 of 40 gives
// 10.
bool BulletPhysicsWorld::raycast(const Ray& ray, float maxDistanceMeters, RaycastHit& hit, std::uint32_t layerMask,
                                 TriggerQuery triggers) {
    impl_->sync();
    Impl::WheelRay cast;
    cast.layerMask = layerMask;
    cast.hitTriggers = triggers == TriggerQuery::Collide;
    const btVector3 from = toBt(ray.origin);
    const btVector3 to = toBt(ray.origin + ray.direction * maxDistanceMeters);
    if (!impl_->castRay(from, to, cast)) return false;
    hit = RaycastHit{};
    hit.pointMeters = toGlm(from.lerp(to, cast.m_closestHitFraction));
    hit.normal = toGlm(cast.normal);
    hit.distanceMeters = cast.m_closestHitFraction * maxDistanceMeters;
    impl_->describe(cast.m_collisionObject, cast.childIndex, hit.collider, hit.body, hit.object);
    return true;
}

// Adding the same body twice has no effect. Colliders at or below its object are claimed when the
// structure is next rebuilt.
void BulletPhysicsWorld::addBody(PhysicsBody& body) {
    if (impl_->findBody(&body) != nullptr) return;
    auto entry = std::make_unique<Impl::BodyEntry>();
    entry->body = &body;
    entry->handle = Handle<PhysicsBody>(&body);
    impl_->bodies.push_back(std::move(entry));
    impl_->structureDirty = true;
}

void BulletPhysicsWorld::removeBody(PhysicsBody& body) {
    auto& bodies = impl_->bodies;
    for (auto it = bodies.begin(); it != bodies.end(); ++it) {
        if ((*it)->body != &body) continue;
        // The compound goes before the shapes of its colliders are released below.
        impl_->dropBody(**it);
        for (auto& c : impl_->colliders) {
            if (c->owner == it->get()) {
                c->owner = nullptr;
                ++impl_->ownersGeneration;
                // Having the shape made again also gives a mesh its chance: left out while it was
                // on the body, it can now stand as a static collider.
                c->built = false;  // rebuilt as a static collider or into another body
                c->shape.reset();
                c->mesh.reset();
                impl_->dropObject(*c);
            }
        }
        for (Impl::WheelEntry& w : impl_->wheels) {
            // Wheels without an owner are skipped by driveWheels. No pointer to the entry may
            // remain when it is erased.
            if (w.owner == it->get()) w.owner = nullptr;
        }
        bodies.erase(it);
        impl_->structureDirty = true;
        return;
    }
}

void BulletPhysicsWorld::addCollider(Collider& collider) {
    for (const auto& c : impl_->colliders) {
        if (c->collider == &collider) return;
    }
    auto entry = std::make_unique<Impl::ColliderEntry>();
    entry->collider = &collider;
    entry->handle = Handle<Collider>(&collider);
    impl_->colliders.push_back(std::move(entry));
    // Makes each body collect its colliders afresh when it is next built.
    ++impl_->ownersGeneration;
    impl_->structureDirty = true;
    impl_->triggersDirty = true;
}

void BulletPhysicsWorld::removeCollider(Collider& collider) {
    auto& colliders = impl_->colliders;
    for (auto it = colliders.begin(); it != colliders.end(); ++it) {
        if ((*it)->collider != &collider) continue;
        impl_->dropObject(**it);
        if ((*it)->owner != nullptr) (*it)->owner->dirty = true;
        // The body's compound still points at this shape: rebuild it before the shape goes.
        Impl::BodyEntry* owner = (*it)->owner;
        // Keeps the shape alive past the erase, until the end of this method, while the compound
        // that uses it is replaced.
        std::unique_ptr<Impl::ColliderEntry> gone = std::move(*it);
        colliders.erase(it);
        ++impl_->ownersGeneration;
        impl_->triggersDirty = true;
        if (owner != nullptr) {
            gone->owner = nullptr;
            // Done at once and not left to the next sync, because the shape is freed on return.
            // The raised generation makes buildBody drop this collider from its list.
            impl_->buildBody(*owner);
        }
        impl_->structureDirty = true;
        return;
    }
}

void BulletPhysicsWorld::addWheel(PhysicsWheel& wheel) {
    for (const auto& w : impl_->wheels) {
        if (w.wheel == &wheel) return;
    }
    // The owner stays null until the rebuild looks it up, since the body may be added after the
    // wheel.
    impl_->wheels.push_back({&wheel, Handle<PhysicsWheel>(&wheel), nullptr});
    impl_->structureDirty = true;
}

void BulletPhysicsWorld::removeWheel(PhysicsWheel& wheel) {
    auto& wheels = impl_->wheels;
    // No rebuild is needed: a wheel has no object in Bullet, and nothing else points at its entry.
    wheels.erase(std::remove_if(wheels.begin(), wheels.end(), [&](const Impl::WheelEntry& w) { return w.wheel == &wheel; }),
                 wheels.end());
}

}  // namespace tq
