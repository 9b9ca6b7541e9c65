/*
 * Builds three props for the test ground: a cabin with a door, a gate between two fences, and a
 * windmill with turning sails. Each has a fixed base object with one merged mesh and box
 * colliders, and a child whose origin is the hinge or hub, so that turning the child moves the
 * part correctly. The door and gate are also kinematic bodies with their own colliders, and
 * scripts on the children drive the motion. Fronts face -z, towards the start.
 */
#include "scenes/DriveSandboxProps.h"

#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/audio/GeneratedClips.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/DriveSandbox.h"
#include "vehicle/JSDoorMechanic.h"
#include "vehicle/JSObjectRotator.h"
#include "vehicle/JSVehicleDoor.h"

namespace tq {

namespace {

// The doorway, its frame, the door and the door's collider are all sized from this width and
// height, so they stay matched.
constexpr float kDoorWidth = 0.95f;
constexpr float kDoorHeight = 2.0f;
// How far the cabin door swings out, degrees, and how long it takes.
constexpr float kDoorOpenDegrees = 105.0f;
constexpr float kDoorSwingSeconds = 0.9f;

glm::mat4 at(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }

MeshRef shared(Mesh mesh) { return std::make_shared<const Mesh>(std::move(mesh)); }

void addBox(SceneObject& o, const glm::vec3& size, const glm::vec3& centre, int layer = PhysicsLayer::Ground) {
    BoxCollider& box = o.addComponent<BoxCollider>();
    box.sizeMeters = size;
    box.centerMeters = centre;
    box.layer = layer;
}

AudioSource& addSound(SceneObject& o, AudioClipRef clip) {
    AudioSource& s = o.addComponent<AudioSource>();
    s.clip = std::move(clip);
    // Fully spatial, so the sound comes from the object's place in the world.
    s.spatialBlend = 1.0f;
    return s;
}

// A moving part that the quad can bump into: its collider follows the pose the scripts give it.
void makeMoving(SceneObject& o) {
    // Kinematic, so a bump from the quad does not push it; only its scripts move it.
    o.addComponent<PhysicsBody>().isKinematic = true;
}

void addCabin(Engine& engine, const MaterialRef& plain) {
    using DriveSandboxLayout::kCabinFront;
    const glm::vec3 size(4.2f, 2.7f, 3.6f);
    const glm::vec4 logs(0.52f, 0.34f, 0.2f, 1.0f), roof(0.3f, 0.16f, 0.12f, 1.0f), dark(0.05f, 0.04f, 0.035f, 1.0f);
    const glm::vec4 frame(0.36f, 0.24f, 0.14f, 1.0f);
    SceneObject& cabin = engine.createObject("Cabin");
    cabin.node().setPosition(kCabinFront);
    MeshBuilder b;
    // The walls behind the front face, so the front sits on z = 0.
    b.add(Mesh::box(size), at({0.0f, size.y * 0.5f, size.z * 0.5f}), logs);
    for (int i = 0; i < 7; ++i) {
        // Log ends along the front, for the look of stacked logs.
        const float y = 0.2f + static_cast<float>(i) * 0.38f;
        // Seven rows from y 0.2 to 2.48 stay below the wall's top at 2.7, and the darker tint sets
        // them off from the wall.
        b.add(Mesh::box({size.x + 0.2f, 0.08f, 0.08f}), at({0.0f, y, -0.02f}), logs * glm::vec4(0.8f, 0.8f, 0.8f, 1.0f));
    }
    for (float side : {-1.0f, 1.0f}) {
        // The two panels tilt in opposite directions and meet over the middle: half a panel covers
        // 1.15 m across at 28 degrees, and its centre lies 1.13 m out. The outer edges reach 2.28
        // m, a little past the walls at 2.1 m.
        glm::mat4 m = at({side * size.x * 0.27f, size.y + 0.55f, size.z * 0.5f});
        m = glm::rotate(m, glm::radians(side * -28.0f), glm::vec3(0, 0, 1));
        b.add(Mesh::box({size.x * 0.62f, 0.12f, size.z + 0.6f}), m, roof);
    }
    // The doorway, dark inside, with a frame around it.
    b.add(Mesh::box({kDoorWidth, kDoorHeight, 0.02f}), at({0.0f, kDoorHeight * 0.5f, -0.05f}), dark);
    // The frame reaches out to z -0.11, in front of the log strips, which end at -0.06.
    b.add(Mesh::box({kDoorWidth + 0.24f, 0.12f, 0.1f}), at({0.0f, kDoorHeight + 0.06f, -0.06f}), frame);
    for (float side : {-1.0f, 1.0f})
        b.add(Mesh::box({0.12f, kDoorHeight, 0.1f}), at({side * (kDoorWidth * 0.5f + 0.06f), kDoorHeight * 0.5f, -0.06f}), frame);
    // A window either side of the door.
    for (float side : {-1.0f, 1.0f}) b.add(Mesh::box({0.7f, 0.6f, 0.02f}), at({side * 1.4f, 1.5f, -0.07f}), {0.2f, 0.25f, 0.3f, 1.0f});
    cabin.addComponent<MeshRenderer>(shared(b.build()), plain);
    // One solid box as large as the walls, doorway included, so nothing drives in even when the
    // door is open. The roof has no collider.
    addBox(cabin, size, {0.0f, size.y * 0.5f, size.z * 0.5f});

    // The door hangs on its left edge; its object is the hinge and turns about its up axis.
    SceneObject& door = engine.createObject("CabinDoor", &cabin);
    door.node().setLocalPosition({-kDoorWidth * 0.5f, 0.0f, -0.1f});
    MeshBuilder d;
    // Modelled from x 0 to kDoorWidth instead of around its middle, so a turn of the object swings
    // the door about its edge. The collider is offset in the same way.
    d.add(Mesh::box({kDoorWidth, kDoorHeight, 0.07f}), at({kDoorWidth * 0.5f, kDoorHeight * 0.5f, 0.0f}), {0.62f, 0.42f, 0.24f, 1.0f});
    for (float y : {0.35f, 1.0f, 1.65f})
        d.add(Mesh::box({kDoorWidth * 0.9f, 0.07f, 0.09f}), at({kDoorWidth * 0.5f, y, -0.01f}), {0.42f, 0.28f, 0.16f, 1.0f});
    d.add(Mesh::sphere(0.045f, 8, 6), at({kDoorWidth * 0.85f, 1.0f, -0.07f}), {0.75f, 0.65f, 0.3f, 1.0f});
    door.addComponent<MeshRenderer>(shared(d.build()), plain);
    addBox(door, {kDoorWidth, kDoorHeight, 0.07f}, {kDoorWidth * 0.5f, kDoorHeight * 0.5f, 0.0f});
    makeMoving(door);
    Animator& animator = door.addComponent<Animator>();
    // The track keeps a handle and checks it on each call, so it does not touch the door after it
    // is gone.
    Handle<SceneObject> hinge(&door);
    animator.addTrack({"IsOpen", kDoorSwingSeconds, [hinge](float weight, float) {
                           if (!hinge) return;
                           // Eases in and out, so the door starts and stops softly: a weight of
                           // 0.25 gives 0.156, about 16 degrees, and 0.5 gives half the swing,
                           // 52.5 degrees.
                           const float eased = weight * weight * (3.0f - 2.0f * weight);
                           // Positive turns swing the free edge outwards, towards the start.
                           hinge->node().setLocalRotation(
                               glm::angleAxis(glm::radians(kDoorOpenDegrees * eased), glm::vec3(0, 1, 0)));
                       }});
    JSVehicleDoor& script = door.addComponent<JSVehicleDoor>();
    // Opening and closing have a source each, so setting one clip does not replace the other.
    script.openSound = Handle<AudioSource>(&addSound(door, GeneratedClips::doorOpen()));
    script.closeSound = Handle<AudioSource>(&addSound(door, GeneratedClips::doorClose()));
}

void addGate(Engine& engine, const MaterialRef& plain) {
    using DriveSandboxLayout::kGateHinge;
    constexpr float kGateWidth = 3.2f;
    constexpr float kFenceLength = 6.0f;
    const glm::vec4 wood(0.58f, 0.46f, 0.32f, 1.0f), post(0.38f, 0.28f, 0.18f, 1.0f);
    SceneObject& fence = engine.createObject("GateFence");
    fence.node().setPosition(kGateHinge);
    MeshBuilder f;
    // Fences run out from both posts, the gap between them closed by the gate.
    for (float x : {0.0f, kGateWidth}) f.add(Mesh::box({0.18f, 1.6f, 0.18f}), at({x, 0.8f, 0.0f}), post);
    for (float sign : {-1.0f, 1.0f}) {
        // Each fence starts at its own post: one runs from x 0 to -6, the other from 3.2 to 9.2,
        // with posts 2, 4 and 6 m along.
        const float from = sign < 0 ? 0.0f : kGateWidth;
        for (float y : {0.45f, 1.05f})
            f.add(Mesh::box({kFenceLength, 0.1f, 0.06f}), at({from + sign * kFenceLength * 0.5f, y, 0.0f}), wood);
        for (int i = 1; i <= 3; ++i)
            f.add(Mesh::box({0.12f, 1.3f, 0.12f}), at({from + sign * kFenceLength * static_cast<float>(i) / 3.0f, 0.65f, 0.0f}), post);
    }
    fence.addComponent<MeshRenderer>(shared(f.build()), plain);
    // Two boxes instead of one, so the gap between the posts stays open and only the gate's own
    // collider closes it.
    addBox(fence, {kFenceLength, 1.3f, 0.2f}, {-kFenceLength * 0.5f, 0.65f, 0.0f});
    addBox(fence, {kFenceLength, 1.3f, 0.2f}, {kGateWidth + kFenceLength * 0.5f, 0.65f, 0.0f});

    SceneObject& gate = engine.createObject("Gate", &fence);
    // The posts are 0.18 wide, so starting 0.1 from the hinge post's centre just clears it. With a
    // leaf of 3.0 m the gate ends at 3.1, short of the other post's face at 3.11.
    gate.node().setLocalPosition({0.1f, 0.0f, 0.0f});
    MeshBuilder g;
    const float leaf = kGateWidth - 0.2f;
    for (float y : {0.35f, 0.8f, 1.25f}) g.add(Mesh::box({leaf, 0.12f, 0.06f}), at({leaf * 0.5f, y, 0.0f}), wood);
    for (float x : {0.06f, leaf - 0.06f}) g.add(Mesh::box({0.12f, 1.2f, 0.08f}), at({x, 0.8f, 0.0f}), post);
    // The brace from the hinge's foot to the latch's top.
    glm::mat4 brace = at({leaf * 0.5f, 0.8f, 0.03f});
    // The brace rises 0.9 m, from the lowest rail at 0.35 to the top one at 1.25, over the 3 m
    // leaf: about 16.7 degrees. Its length below is the hypotenuse, 3.13 m, where 0.81 is 0.9
    // squared, so change both together.
    brace = glm::rotate(brace, std::atan2(0.9f, leaf), glm::vec3(0, 0, 1));
    g.add(Mesh::box({std::sqrt(leaf * leaf + 0.81f), 0.1f, 0.05f}), brace, wood);
    gate.addComponent<MeshRenderer>(shared(g.build()), plain);
    addBox(gate, {leaf, 1.1f, 0.12f}, {leaf * 0.5f, 0.8f, 0.0f});
    makeMoving(gate);
    JSDoorMechanic& mechanic = gate.addComponent<JSDoorMechanic>();
    mechanic.toggleKey = DriveSandboxLayout::kGateKey;
    // Slower than the default, so the swing shows: 1.25 s.
    mechanic.speed = 0.8f;
    AudioSource& creak = addSound(gate, GeneratedClips::doorOpen());
    mechanic.openSound = Handle<AudioSource>(&creak);
    mechanic.closeSound = Handle<AudioSource>(&addSound(gate, GeneratedClips::doorClose()));
}

void addWindmill(Engine& engine, const MaterialRef& plain) {
    using DriveSandboxLayout::kWindmillFoot;
    constexpr float kHubHeight = 9.0f;
    SceneObject& tower = engine.createObject("Windmill");
    tower.node().setPosition(kWindmillFoot);
    MeshBuilder t;
    const glm::vec4 grey(0.7f, 0.7f, 0.72f, 1.0f);
    for (int i = 0; i < 6; ++i) {
        // A lattice tower that narrows towards the top.
        const float y = static_cast<float>(i) * 1.5f + 0.75f;
        // Six sections of 1.5 m end exactly at kHubHeight, narrowing from 1.6 to 0.6 m. Another
        // hub height needs another count or section height.
        const float width = 1.6f - static_cast<float>(i) * 0.2f;
        t.add(Mesh::box({width, 1.5f, width}), at({0.0f, y, 0.0f}), grey * glm::vec4(1.0f - 0.03f * static_cast<float>(i)));
    }
    t.add(Mesh::box({0.7f, 0.7f, 1.4f}), at({0.0f, kHubHeight, 0.2f}), {0.85f, 0.3f, 0.2f, 1.0f});
    tower.addComponent<MeshRenderer>(shared(t.build()), plain);
    // The box keeps the foot's full width up to the hub, wider than the drawn tower near the top.
    addBox(tower, {1.6f, kHubHeight, 1.6f}, {0.0f, kHubHeight * 0.5f, 0.0f});

    SceneObject& rotor = engine.createObject("WindmillSails", &tower);
    // Just in front of the hub's housing, whose front face is at z -0.5, so the sails turn clear
    // of it.
    rotor.node().setLocalPosition({0.0f, kHubHeight, -0.6f});
    MeshBuilder r;
    r.add(Mesh::sphere(0.3f, 10, 8), glm::mat4(1.0f), {0.2f, 0.2f, 0.22f, 1.0f});
    for (int i = 0; i < 4; ++i) {
        glm::mat4 m = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f * static_cast<float>(i)), glm::vec3(0, 0, 1));
        // Applied after the turn, the shift follows each sail's own direction, so it reaches from
        // 0.3 to 4.3 m out from the hub. The lowest tip passes 4.7 m above the ground, and the
        // sails have no collider.
        m = glm::translate(m, glm::vec3(0.0f, 2.3f, 0.0f));
        r.add(Mesh::box({0.55f, 4.0f, 0.05f}), m, {0.95f, 0.95f, 0.92f, 1.0f});
    }
    rotor.addComponent<MeshRenderer>(shared(r.build()), plain);
    JSObjectRotator& spin = rotor.addComponent<JSObjectRotator>();
    spin.rotationAxis = {0.0f, 0.0f, 1.0f};
    spin.rotationSpeed = 60.0f;
}

}  // namespace

void addDriveSandboxProps(Engine& engine) {
    // One white material serves the three props, since the colours are given part by part to the
    // MeshBuilder.
    auto plain = makeMaterial(glm::vec4(1.0f), "Props");
    addCabin(engine, plain);
    addGate(engine, plain);
    addWindmill(engine, plain);
}

}  // namespace tq
