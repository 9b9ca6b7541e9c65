#pragma once
// The world of the gameplay scene: terrain, scenery, the two environments, the twenty level
// objects and the volumes that end a run. The gameplay scene builds it and switches its parts.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/Sky.h"              // SkyMaterialRef
#include "platform/render/Texture.h"
#include "platform/render/TerrainRenderer.h"  // TerrainHeightsRef
#include "scenes/LevelFile.h"

namespace tq {

class Engine;
class SceneObject;

// What the gameplay scene needs of the world. Every object is in the engine's current scene.
struct DemoWorld {
    SceneObject* mountainEnv = nullptr;   // the mountain environment's own objects (green trees...)
    SceneObject* snowEnv = nullptr;       // the snow environment's own objects (snowy trees, snow ground tint...)
    SceneObject* light1 = nullptr;        // carries the sun Light (intensity set by the level set-up)
    SceneObject* light2 = nullptr;        // carries a second Light (fill/sky light)
    SkyMaterialRef skyMountain;           // clear-day sky
    SkyMaterialRef skySnow;               // grey-blue sky
    SceneObject* snowParticle = nullptr;  // falling snow around the active camera, built inactive
    // One object per numbered level, level n at index n-1, kLevelCount of them, all built INACTIVE. Each
    // carries children tagged "cube" (trigger volumes with a lit gate or ring that shows from afar)
    // and, where its file has one, a child tagged "win" (trigger volume).
    std::vector<SceneObject*> levels;
    std::vector<LevelRoute> routes;       // same order as `levels`
    glm::vec3 freeModeStart{0.0f};        // the start of the free mode ("Open World")
    float freeModeStartYawDegrees = 0.0f;
    TerrainHeightsRef ground;             // the one height grid the physics and the renderer share
    TextureRef mapPicture;                // the whole terrain as a north-up map, for the minimap
};

// Builds the terrain, scenery, the two environments (mountain active, snow inactive as built), the
// kLevelCount level objects (inactive), the "WorldBounds" trigger volumes below and around the world and one
// "box" trigger volume enclosing the whole drivable world, into the engine's current scene. The
// physics world must be installed. A level file that is missing or bad gets one error log line
// naming the file and the problem; its level object still exists (empty) so the indices hold.
DemoWorld buildDemoWorld(Engine& engine, const std::filesystem::path& levelsDir);

}  // namespace tq
