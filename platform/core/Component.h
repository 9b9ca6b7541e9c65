#pragma once

#include <cstdint>

#include "platform/core/Handle.h"

namespace tq {

class Engine;
class Node;
class SceneObject;

// Everything attached to a scene object: scripts and built-in pieces (camera, light, audio
// source, body, wheel, widgets). The engine calls the lifecycle at fixed moments of the frame:
// onCreate and onEnable when the object is created active (or first becomes active),
// onFirstFrame before the first onPhysicsStep or onFrame, onTriggerEnter and onTriggerExit after a
// physics step, onDisable when it stops being active and enabled, onDestroy at the end of the frame
// in which it was destroyed.
class Component : public Tracked {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& object() const { return *object_; }
    Node& node() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Its object is active in the hierarchy, it is enabled, and it has been created.
    bool isActiveAndEnabled() const { return live_; }
    bool destroyRequested() const { return destroyRequested_; }
    // Order of creation within the run; registries keep their components in this order.
    std::uint64_t creationSequence() const { return creationSequence_; }

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onFirstFrame() {}
    // The base versions mark themselves as not overridden, so the engine stops calling them on
    // kinds that do nothing then (most components of a world: meshes, colliders, lights).
    virtual void onPhysicsStep() { skipsPhysicsStep_ = true; }
    virtual void onFrame() { skipsFrame_ = true; }
    virtual void onTriggerEnter(SceneObject& /*other*/) {}
    virtual void onTriggerExit(SceneObject& /*other*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class Engine;
    friend class SceneObject;

    // The engine calls this as the component goes live (before onEnable) and stops being live
    // (after onDisable); kinds with a registry join and leave it here, whatever their scripts'
    // onEnable and onDisable do.
    virtual void liveChanged(bool /*live*/) {}
    void stopBeingLive();

    SceneObject* object_ = nullptr;
    std::uint64_t creationSequence_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool started_ = false;
    bool destroyRequested_ = false;
    bool skipsPhysicsStep_ = false;
    bool skipsFrame_ = false;
};

}  // namespace tq
