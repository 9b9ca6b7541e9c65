#pragma once

#include <cstddef>
#include <functional>
#include <queue>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Sky.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Controls.h"

namespace tq {

// On an environment object of the gameplay world: when the environment is switched on, it
// dresses what both environments share (the ground's layer colours, which colour the roads too,
// the fog and the water) in its own colours.
class EnvironmentLook : public Behaviour {
public:
    Handle<TerrainRenderer> terrain;
    Handle<Fog> fog;
    glm::vec3 grass{0.0f}, dirt{0.0f}, rock{0.0f}, snow{0.0f};
    // World height above which the ground lies under snow; the ground is rebuilt when it changes.
    float snowAboveMeters = 1.0e6f;
    glm::vec3 fogColour{0.7f};
    float fogStartMeters = 120.0f;
    float fogEndMeters = 480.0f;
    MaterialRef water;
    glm::vec4 waterColour{1.0f};
    // What the wheels throw up here: brown dust on the mountain, powder in the snow.
    glm::vec4 dustColour{0.62f, 0.52f, 0.40f, 0.55f};
    std::vector<Handle<ParticleEmitter>> wheelDust;
    // The minimap's picture of the world in this environment's colours, painted the first time
    // the environment is switched on, so a run pays only for the one it shows.
    Handle<Image> mapImage;
    std::function<TextureRef()> paintMap;

    void onEnable() override;

private:
    TextureRef map_;
};

// Shows the near, detailed version of each patch of scenery only close to the camera, a plain
// far version further out and nothing beyond the fog; the camera itself draws nothing past the
// fog either, as nothing shows there.
class SceneryDistance : public Behaviour {
public:
    struct Patch {
        glm::vec3 centre{0.0f};
        std::vector<Handle<SceneObject>> near, far;
    };
    std::vector<Patch> patches;
    Handle<Fog> fog;
    float nearMeters = 70.0f;        // from a patch's middle
    float farMeters = 340.0f;        // at most; the fog may end sooner

    void onFrame() override;

private:
    static constexpr int kUnknown = -1, kNear = 1, kFar = 2;
    static constexpr float kRoundingMeters = 0.01f;
    std::vector<int> shown_;  // by patch: what was last shown of it
    // A world has thousands of patches and the camera crosses few of their distances a frame:
    // each patch is looked at again only once the camera has travelled far enough for it to
    // cross one, counted along the camera's path since the distances last changed.
    struct Check {
        double atTravelMeters;
        std::size_t patch;
        bool operator>(const Check& other) const { return atTravelMeters > other.atTravelMeters; }
    };
    std::priority_queue<Check, std::vector<Check>, std::greater<>> checks_;
    std::vector<std::size_t> due_;
    double travelMeters_ = 0.0;
    glm::vec2 lastEye_{0.0f};
    float checkedFarLimit_ = 0.0f;
    float checkedNearMeters_ = 0.0f;
};

// Keeps its object (the falling snow) above and ahead of the camera the player looks through.
class FollowMainCamera : public Behaviour {
public:
    float aheadMeters = 9.0f;
    float aboveMeters = 3.5f;

    void onFrame() override;
};

}  // namespace tq
