#pragma once

#include "platform/physics/PhysicsWorld.h"

namespace tq {

class Engine;

// Gives a run its physics world: provided as the engine's PhysicsWorld service and set as its
// physics stepper. Every run with physics calls this once, before its first scene is built.
PhysicsWorld& installPhysics(Engine& engine);

}  // namespace tq
