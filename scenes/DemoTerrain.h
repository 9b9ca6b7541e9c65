#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/TerrainRenderer.h"

namespace tq {

// The shape of the gameplay world, without any engine: the height grid, the roads cut into
// it, the river, the quarry and where scenery and man-made pieces stand. The world's builder,
// the level checks and the level tool all read the same layout, so what the tests check is what
// the player drives on.
namespace DemoLayout {
inline constexpr float kHalfSizeMeters = 1000.0f;   // the terrain spans -1000..1000 in x and z
inline constexpr float kCellMeters = 5.0f;
inline constexpr float kPlayHalfMeters = 900.0f;    // the play volume's half width
inline constexpr float kPlayBottom = -40.0f;        // world heights the play volume spans
inline constexpr float kPlayTop = 420.0f;
inline constexpr glm::vec2 kHub{0.0f, 0.0f};
inline constexpr float kHubHeight = 20.0f;
inline constexpr glm::vec2 kMountain{-520.0f, 540.0f};
inline constexpr float kMountainRadius = 470.0f;
inline constexpr float kMountainPeak = 190.0f;
inline constexpr glm::vec2 kQuarry{470.0f, 560.0f};
inline constexpr float kQuarryRadius = 85.0f;
inline constexpr glm::vec2 kMeadow{0.0f, -430.0f};
inline constexpr glm::vec2 kCabin{-190.0f, -120.0f};
inline constexpr float kRiverBed = 10.0f;            // world height of the river's bed
inline constexpr float kRiverWater = 10.5f;          // and of its water
inline constexpr float kBridgeZ = 0.0f;              // the bridge runs along x at this z
inline constexpr float kBridgeHalfLength = 46.0f;
inline constexpr float kBridgeHalfWidth = 4.5f;
inline constexpr float kRoadHalfWidth = 4.0f;

// x of the river's middle line at a given z.
float riverX(float z);
// The bridge's middle (its deck top is at y).
glm::vec3 bridgeCentre();
}  // namespace DemoLayout

// A road as dense points along its middle (about 4 m apart), with the height of its surface.
struct DemoRoad {
    std::vector<glm::vec3> points;
};

// Something solid standing on the ground that a quad cannot drive through (a tree trunk, a
// rock, a cabin) or must not be placed in, as a circle in x-z.
struct DemoObstacle {
    enum class Kind { Pine, Broadleaf, Rock, Building };
    Kind kind = Kind::Rock;
    glm::vec3 position{0.0f};  // on the ground
    float radiusMeters = 1.0f;  // of what a quad collides with
    float scale = 1.0f;
    float yawDegrees = 0.0f;
    unsigned seed = 0;
};

// A solid wedge standing on the ground, rising towards its heading.
struct DemoRamp {
    glm::vec3 foot{0.0f};  // middle of the low edge, on the ground
    float yawDegrees = 0.0f;
    float lengthMeters = 8.0f;
    float widthMeters = 5.0f;
    float heightMeters = 1.8f;
};

// A straight fence between two ground points.
struct DemoFence {
    glm::vec2 from{0.0f}, to{0.0f};
};

struct DemoTerrain {
    std::shared_ptr<TerrainHeights> heights;
    std::vector<DemoRoad> roads;
    std::vector<DemoObstacle> obstacles;
    std::vector<DemoRamp> ramps;
    std::vector<DemoFence> fences;
    glm::vec3 bridgeCentreWithDeck{0.0f};  // the bridge's middle at the height of its deck top
    std::vector<unsigned char> roadMask;    // per height sample: 1 on or right beside a road
    std::shared_ptr<std::vector<float>> roadDirt;  // per height sample: how much it is road

    // Height of what a quad drives on at a point: the ground, or the bridge deck over the river.
    float surfaceHeightAt(float x, float z) const;
    // True where the point is in the river's water.
    bool underWater(float x, float z) const;
    // The nearest obstacle whose circle holds the point widened by `marginMeters`, or null.
    const DemoObstacle* obstacleAt(float x, float z, float marginMeters) const;
    // The first fence within `marginMeters` of the point, or null.
    const DemoFence* fenceAt(float x, float z, float marginMeters) const;
    // Degrees of the drivable surface's slope at a point.
    float slopeDegreesAt(float x, float z) const;
};

// Builds the whole layout; the same for the same paths. No tree or rock stands within a few
// metres of `clearPaths` (the straight lines the levels drive from checkpoint to checkpoint).
DemoTerrain buildDemoTerrain(const std::vector<std::vector<glm::vec3>>& clearPaths = {});

}  // namespace tq
