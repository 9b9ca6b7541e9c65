#pragma once

#include <array>

#include "vehicle/VehicleData.h"

namespace tq {

class Engine;
class SceneObject;
class JSVehicleLightControl;
class JSPoliceSiren;

struct QuadLampParts {
    JSVehicleLightControl* lights = nullptr;
    JSPoliceSiren* siren = nullptr;
};

// The lamps of a quad, placed from its chassis size: two headlight lenses with one spot lamp that
// lights the ground ahead, four amber signal lights, a pair of extra lamps on the front rack with
// their own spot lamp, brake lights with a red glow behind, reverse lights, and a siren bar on a
// pole over the rear rack with red and blue lenses and the siren sound (the lenses glow without
// lighting the scene: a lamp on every pixel costs software drivers too much for the flicker). Each
// lamp has a dark housing that shows while it is off. Every lamp starts off. Also the mudguards
// over the tyres that ride the suspension (JSLockRotation on each wheel model). Call it inside
// the quad's batch.
QuadLampParts buildQuadLamps(Engine& engine, SceneObject& root, const VehicleData& data,
                             const std::array<SceneObject*, VehicleData::kWheelCount>& wheelModels);

}  // namespace tq
