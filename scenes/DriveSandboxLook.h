#pragma once

#include <glm/vec4.hpp>

#include "scenes/DriveSandbox.h"
#include "vehicle/QuadBuilder.h"

namespace tq {

class Engine;
class SceneObject;

// What the drive test ground looks and sounds like: the sun, the sky and fog (by `light`), the ground and
// the hills around it, the ramps, rocks and trees, the quad's body and wheels, its engine
// sounds, and the on-screen driving buttons on a canvas. Called by the ground's builder, inside
// its batch, after the quad and the driver input exist.
// The body colour of quad 0-4 (other indexes clamp), shared with the menu's vehicle display.
glm::vec4 quadBodyColour(int vehicleIndex);

void dressDriveSandbox(Engine& engine, const QuadParts& quad, const VehicleData& data, int vehicleIndex,
                       DriveLight light = DriveLight::Day);

// The quad's body and wheel models in the colour of its index, its blob shadow, and its engine sounds.
void dressQuadLook(const QuadParts& quad, const VehicleData& data, int vehicleIndex);
// The blob shadow of a quad (or its model) at `quad`, for where no shadow map is drawn: a box from
// under the chassis to the mudguards' top, out to the tyres' edges.
void addQuadShadow(SceneObject& quad, const VehicleData& data);
// A canvas for the on-screen driving buttons of the "DrivingControls" object, with their labels,
// and the CAMERA button that switches cameras.
void dressDrivingButtons(Engine& engine);

}  // namespace tq
