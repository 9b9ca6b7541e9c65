#pragma once

#include <array>
#include <string>

#include <glm/vec3.hpp>

#include "vehicle/VehicleData.h"

namespace tq {

class Engine;
class SceneObject;
class PhysicsBody;
class PhysicsWheel;
class JsVehicleController;
class JSVehicleLightControl;
class JSPoliceSiren;

// The pieces of a built quad, in wheel order front left, front right, rear left, rear right.
struct QuadParts {
    SceneObject* root = nullptr;
    PhysicsBody* body = nullptr;
    JsVehicleController* controller = nullptr;
    std::array<PhysicsWheel*, VehicleData::kWheelCount> wheels{};
    std::array<SceneObject*, VehicleData::kWheelCount> wheelModels{};
    JSVehicleLightControl* lights = nullptr;
    JSPoliceSiren* siren = nullptr;
};

// Builds a quad from its data: the root object (tag "Player") with its body, chassis collider
// and controller, the righting script, the centre-of-mass marker, four suspension mounts with
// their wheels and dust, four wheel-model objects, the two engine sounds, and the lamps, siren
// bar and wheel guards (see buildQuadLamps). Call it inside a batch.
QuadParts buildQuad(Engine& engine, const VehicleData& data, const glm::vec3& positionMeters, float yawDegrees,
                    const std::string& name = "Quad");

}  // namespace tq
