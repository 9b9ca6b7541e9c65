/*
 * Builds the whole drivable scene as a tree of objects under one "World" root and hands back
 * pointers to the parts that are switched later. The level routes are read first, because the
 * terrain is built from their paths; scenery, buildings and bounds then take their heights from
 * that terrain. Collision and man-made things hang under a "Shared" object, while the tree and
 * rock meshes, colours and maps belong to one environment each. Skies, terrain, water and the map
 * picture must exist before dressEnvironments copies from them. The snow environment, the snowfall
 * and the levels are left switched off.
 */
#include "scenes/MapPicture.h"
#include "scenes/DemoWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "scenes/DemoTerrain.h"
#include "scenes/SceneryMeshes.h"
#include "scenes/WorldLook.h"
#include "scenes/WorldMeshes.h"

namespace tq {

namespace {

using nlohmann::json;
using namespace DemoLayout;

// Side of the square cells that scenery is grouped into. sceneryPatches divides by it and
// addScenery multiplies by it to find a cell's centre, so both must use the same value.
constexpr float kPatchMeters = 100.0f;
constexpr int kMapPictureSize = 512;  // pixels a side
// Feeds both the checkpoint's trigger box and the gate mesh, so that the two change together.
constexpr float kCheckpointWidth = 9.0f;

// The last call applies first: a point is scaled, then turned about y, then moved to p. In another
// order the scale or the turn would also act on p and shift the object.
glm::mat4 placed(const glm::vec3& p, float yawDegrees, float scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
    m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    return glm::scale(m, glm::vec3(scale));
}

// The yaw in degrees that turns +z towards `to`, ignoring height. The arguments of atan2 are x,
// then z, so 0 is +z and 90 is +x: from the origin to (10, 0, 10) gives 45. Points less than 1 mm
// apart have no usable direction and give 0.
float yawTowards(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec2 d(to.x - from.x, to.z - from.z);
    if (glm::length(d) < 1e-3f) return 0.0f;
    return glm::degrees(std::atan2(d.x, d.y));
}

MaterialRef glowing(const glm::vec4& emission, const std::string& name) {
    auto m = makeMaterial(glm::vec4(1.0f), name);
    m->emission = emission;
    return m;
}

// Gives back the new object so that the caller can add colliders to it. Just the yaw varies; pitch
// and roll are 0, so things stand upright even on a slope.
SceneObject& meshObject(Engine& engine, const std::string& name, SceneObject* parent, const glm::vec3& position,
                        float yawDegrees, MeshRef mesh, MaterialRef material) {
    SceneObject& o = engine.createObject(name, parent);
    o.node().setPosition(position);
    o.node().setEulerAngles({0.0f, yawDegrees, 0.0f});
    o.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

// Size is the full length of each side, not half of it, and the centre is relative to the object,
// so the box follows its position and yaw.
BoxCollider& solidBox(SceneObject& o, const glm::vec3& size, const glm::vec3& centre) {
    BoxCollider& box = o.addComponent<BoxCollider>();
    box.sizeMeters = size;
    box.centerMeters = centre;
    box.layer = PhysicsLayer::Ground;
    return box;
}

// Takes the same measures as solidBox, but leaves the layer at its default instead of putting the
// box among the Ground shapes.
BoxCollider& triggerBox(SceneObject& o, const glm::vec3& size, const glm::vec3& centre) {
    BoxCollider& box = o.addComponent<BoxCollider>();
    box.sizeMeters = size;
    box.centerMeters = centre;
    box.isTrigger = true;
    return box;
}

// Lays the water as flat strips of up to 250 m that follow riverX at the fixed height kRiverWater.
// Both edges are shifted along x by 14.5 m, so the water measures 29 m along x however the river
// bends.
void addRiver(Engine& engine, SceneObject& parent, const MaterialRef& material) {
    constexpr float kStep = 10.0f, kHalfWidth = 14.5f;
    for (float z0 = -kHalfSizeMeters; z0 < kHalfSizeMeters; z0 += 250.0f) {
        Mesh m;
        // A strip includes the row at its far end, which the next strip repeats, so no gap opens
        // between them. The extra 0.01 lets that last row in despite float rounding. A full strip
        // has 250 / 10 + 1 = 26 rows, or 52 vertices.
        for (float z = z0; z <= std::min(z0 + 250.0f, kHalfSizeMeters) + 0.01f; z += kStep) {
            for (float s : {-1.0f, 1.0f}) {
                MeshVertex v;
                v.position = {riverX(z) + s * kHalfWidth, kRiverWater, z};
                m.vertices.push_back(v);
            }
        }
        // Vertices come in pairs: i and i + 1 are the two edges of one row, i + 2 and i + 3 those
        // of the next. Each pass joins two rows with two triangles that face up. The bound leaves
        // out the last row, which has no successor: 52 vertices give 25 quads.
        for (std::uint32_t i = 0; i + 2 < static_cast<std::uint32_t>(m.vertices.size()); i += 2) {
            m.indices.insert(m.indices.end(), {i, i + 2, i + 1, i + 1, i + 2, i + 3});
        }
        engine.createObject("River", &parent).addComponent<MeshRenderer>(std::make_shared<const Mesh>(std::move(m)), material).castShadows = false;
    }
}

// The bridge over the river, its deck level with the road on both banks.
void addBridge(Engine& engine, const DemoTerrain& t, SceneObject& parent, const MaterialRef& plain) {
    const glm::vec3 deck = t.bridgeCentreWithDeck;
    SceneObject& bridge = meshObject(engine, "Bridge", &parent, deck, 0.0f,
                                     std::make_shared<const Mesh>(WorldMeshes::bridge(2.0f * kBridgeHalfLength, 2.0f * kBridgeHalfWidth, deck.y - kRiverBed + 1.0f)), plain);
    // The deck box is 0.6 m thick and centred 0.3 m down, so its top lies exactly at the object's
    // origin, the deck height. The two boxes after it run along the sides, from 0.05 m below the
    // deck to 1.25 m above it.
    solidBox(bridge, {2.0f * kBridgeHalfLength, 0.6f, 2.0f * kBridgeHalfWidth}, {0, -0.3f, 0});
    for (float z : {-kBridgeHalfWidth, kBridgeHalfWidth}) solidBox(bridge, {2.0f * kBridgeHalfLength, 1.3f, 0.2f}, {0, 0.6f, z});
}

void addCabins(Engine& engine, const DemoTerrain& t, SceneObject& parent, const MaterialRef& plain) {
    for (const DemoObstacle& o : t.obstacles) {
        if (o.kind != DemoObstacle::Kind::Building) continue;
        SceneObject& cabin = meshObject(engine, "Cabin", &parent, o.position + glm::vec3(0, 0.2f, 0), o.yawDegrees,
                                        std::make_shared<const Mesh>(WorldMeshes::cabin()), plain);
        // The cabin was raised 0.2 m above the obstacle's position. A box 4 m high around 1.8
        // starts at -0.2 in the cabin's frame, so it reaches back down to that position and leaves
        // no gap beneath.
        solidBox(cabin, {8.4f, 4.0f, 6.4f}, {0, 1.8f, 0});
    }
}

// The fence's ends are (x, z) pairs held in a vec2, so their `.y` is world z; the real heights
// come from the terrain grid.
void addFence(Engine& engine, const DemoTerrain& t, SceneObject& parent, const MaterialRef& plain, const DemoFence& f) {
    const float length = glm::distance(f.from, f.to);
    const glm::vec3 from(f.from.x, t.heights->heightAt(f.from.x, f.from.y), f.from.y);
    const glm::vec3 to(f.to.x, t.heights->heightAt(f.to.x, f.to.y), f.to.y);
    // Along +x of the mesh: the yaw that turns +x towards the far end.
    const float yaw = yawTowards(from, to) - 90.0f;
    // Short pieces, each on the ground where it stands.
    const int pieces = std::max(1, static_cast<int>(length / 9.0f));
    // The piece count rounds down but is at least 1: a 30 m fence gets 3 pieces of 10 m, a 5 m one
    // a single piece of 5 m. Together they cover the length exactly, starting at the fractions u0
    // = 0, 1/3 and 2/3 in the first case.
    for (int i = 0; i < pieces; ++i) {
        const float u0 = static_cast<float>(i) / static_cast<float>(pieces);
        const glm::vec2 p = f.from + (f.to - f.from) * u0;
        const float piece = length / static_cast<float>(pieces);
        SceneObject& fence = meshObject(engine, "Fence", &parent, {p.x, t.heights->heightAt(p.x, p.y) - 0.1f, p.y}, yaw,
                                        std::make_shared<const Mesh>(WorldMeshes::fence(piece)), plain);
        // The object stands at the piece's near end, so the box is centred half a piece along +x
        // to cover the whole piece.
        solidBox(fence, {piece, 1.2f, 0.25f}, {piece * 0.5f, 0.6f, 0});
    }
}

void addRamps(Engine& engine, const DemoTerrain& t, SceneObject& parent, const MaterialRef& plain) {
    for (const DemoRamp& r : t.ramps) {
        SceneObject& ramp = meshObject(engine, "Ramp", &parent, r.foot, r.yawDegrees,
                                       std::make_shared<const Mesh>(WorldMeshes::wedge(r.lengthMeters, r.widthMeters, r.heightMeters)), plain);
        ConvexHullCollider& hull = ramp.addComponent<ConvexHullCollider>();
        const float hw = r.widthMeters * 0.5f;
        // Six corners describe the wedge: the low edge at z = 0 and the four corners of the tall
        // end at z = lengthMeters. The underside lies 0.5 m below the foot, so the solid reaches
        // into the ground.
        hull.pointsMeters = {{-hw, -0.5f, 0}, {hw, -0.5f, 0}, {-hw, r.heightMeters, r.lengthMeters}, {hw, r.heightMeters, r.lengthMeters},
                             {-hw, -0.5f, r.lengthMeters}, {hw, -0.5f, r.lengthMeters}};
        hull.layer = PhysicsLayer::Ground;
    }
}

// The quarry's piles of gravel and sand, in turn.
void addQuarryPiles(Engine& engine, const DemoTerrain& t, SceneObject& parent, const MaterialRef& plain) {
    const glm::vec4 gravel(0.55f, 0.52f, 0.48f, 1.0f), sand(0.70f, 0.60f, 0.42f, 1.0f);
    const std::array<std::pair<glm::vec2, float>, 4> piles = {{{{-25, 20}, 7.0f}, {{15, 30}, 5.0f}, {{30, -10}, 6.0f}, {{-10, -25}, 4.0f}}};
    int k = 0;
    for (const auto& [offset, radius] : piles) {
        const glm::vec2 p = kQuarry + offset;
        SceneObject& pile = meshObject(engine, "QuarryPile", &parent, {p.x, t.heights->heightAt(p.x, p.y) - 0.3f, p.y}, 0.0f,
                                       std::make_shared<const Mesh>(WorldMeshes::pile(radius, radius * 0.6f, k++ % 2 ? sand : gravel)), plain);
        ConvexHullCollider& hull = pile.addComponent<ConvexHullCollider>();
        // Eight points 45 degrees apart (0.785398 is a quarter of pi) make the base ring, and the
        // point added after the loop is the tip. The tip's height repeats the factor given to the
        // mesh, radius * 0.6, which is 4.2 m for the 7 m pile; change both together.
        for (int i = 0; i < 8; ++i) {
            const float a = 0.785398f * static_cast<float>(i);
            hull.pointsMeters.emplace_back(radius * std::sin(a), 0.0f, radius * std::cos(a));
        }
        hull.pointsMeters.emplace_back(0.0f, radius * 0.6f, 0.0f);
        hull.layer = PhysicsLayer::Ground;
    }
}

void addQuarryShed(Engine& engine, const DemoTerrain& t, SceneObject& parent, const MaterialRef& plain) {
    const glm::vec2 shed = kQuarry + glm::vec2(-40, -5);
    SceneObject& hut = meshObject(engine, "QuarryShed", &parent, {shed.x, t.heights->heightAt(shed.x, shed.y), shed.y}, 70.0f,
                                  std::make_shared<const Mesh>(MeshBuilder().add(Mesh::box({6, 3.2f, 4}), glm::translate(glm::mat4(1.0f), {0, 1.6f, 0}), {0.75f, 0.55f, 0.2f, 1.0f})
                                                                   .add(Mesh::box({6.6f, 0.3f, 4.6f}), glm::translate(glm::mat4(1.0f), {0, 3.3f, 0}), {0.35f, 0.35f, 0.38f, 1.0f})
                                                                   .build()),
                                  plain);
    // Covers the 6 by 4 m footprint of the walls; the roof's overhang of 0.3 m on each side is
    // left out.
    solidBox(hut, {6, 3.4f, 4}, {0, 1.7f, 0});
}

// All of these share one white material. The shed and the piles hand their colours to the mesh
// instead, so tinting this material would tint everything man-made.
void addManMade(Engine& engine, const DemoTerrain& t, SceneObject& parent) {
    auto plain = makeMaterial(glm::vec4(1.0f), "ManMade");
    addBridge(engine, t, parent, plain);
    addCabins(engine, t, parent, plain);
    for (const DemoFence& f : t.fences) addFence(engine, t, parent, plain, f);
    addRamps(engine, t, parent, plain);
    addQuarryPiles(engine, t, parent, plain);
    addQuarryShed(engine, t, parent, plain);
}

using SceneryKind = DemoObstacle::Kind;
using Poses = std::vector<glm::mat4>;

// The meshes of one environment's trees and rocks.
struct SceneryMeshSet {
    std::array<std::array<MeshRef, 3>, 3> near;  // by kind (pine, broadleaf, rock), then variant
    std::array<MeshRef, 2> far;                  // pines, broadleaves
};

// By environment: the mountain world's, then the snow world's.
std::array<SceneryMeshSet, 2> sceneryMeshes() {
    using SceneryMeshes::Detail;
    std::array<SceneryMeshSet, 2> sets;
    for (int env = 0; env < 2; ++env) {
        const bool snowy = env == 1;
        SceneryMeshSet& set = sets[static_cast<std::size_t>(env)];
        // Each variant has its own seed: pines 3, 8 and 13, broadleaves 5, 12 and 19, rocks 5, 982
        // and 1959. patchInstances picks a variant with seed % 3, so the number of variants must
        // agree in both places.
        for (std::uint32_t v = 0; v < 3; ++v) {
            set.near[0][v] = std::make_shared<const Mesh>(SceneryMeshes::pine(3 + v * 5, Detail::Crowd, snowy));
            set.near[1][v] = std::make_shared<const Mesh>(SceneryMeshes::broadleaf(5 + v * 7, Detail::Crowd, snowy));
            set.near[2][v] = std::make_shared<const Mesh>(SceneryMeshes::rock(v * 977 + 5, Detail::Crowd, snowy));
        }
        // Far trees are all alike: any seed.
        set.far[0] = std::make_shared<const Mesh>(SceneryMeshes::pine(0, Detail::Far, snowy));
        set.far[1] = std::make_shared<const Mesh>(SceneryMeshes::broadleaf(0, Detail::Far, snowy));
    }
    return sets;
}

using SceneryPatches = std::map<std::pair<int, int>, std::vector<const DemoObstacle*>>;

// The trees and rocks by the square patch they stand in.
SceneryPatches sceneryPatches(const DemoTerrain& t) {
    SceneryPatches patches;
    for (const DemoObstacle& o : t.obstacles) {
        if (o.kind == SceneryKind::Building) continue;
        // A plain cast rounds towards zero, so x = -30 would land in cell 0 together with x = 30;
        // floor puts it in cell -1. The stored pointers lead into t.obstacles, so that vector must
        // stay alive and unchanged while the patches are in use.
        patches[{static_cast<int>(std::floor(o.position.x / kPatchMeters)), static_cast<int>(std::floor(o.position.z / kPatchMeters))}].push_back(&o);
    }
    return patches;
}

// The two differ in one setting: clearsViewMeters is set on `near` alone. They have to be separate
// materials, or the far meshes would get it too.
struct SceneryMaterials {
    MaterialRef plain, near;
};

SceneryMaterials sceneryMaterials() {
    SceneryMaterials m{makeMaterial(glm::vec4(1.0f), "Scenery"), makeMaterial(glm::vec4(1.0f), "NearScenery")};
    // Near trees and rocks between the follow camera and the quad (about 8 m ahead of it) step
    // out of its view.
    m.near->clearsViewMeters = 10.0f;
    return m;
}

// One collision mesh for the patch: trunks and rocks as boxes.
void addPatchCollider(Engine& engine, SceneObject& colliders, const std::vector<const DemoObstacle*>& list) {
    MeshCollider& solid = engine.createObject("Patch", &colliders).addComponent<MeshCollider>();
    solid.layer = PhysicsLayer::Ground;
    // Exactly a box a tree or rock: grown by doubling, the arrays kept up to half again unused.
    solid.verticesMeters.reserve(8 * list.size());
    solid.indices.reserve(36 * list.size());
    for (const DemoObstacle* o : list) {
        const bool tree = o->kind != SceneryKind::Rock;
        const float r = o->radiusMeters;
        // The box starts 0.5 m below the obstacle's position, so that it still meets the ground on
        // a slope. At scale 1.2 a tree's box reaches 6 m up and a rock's 0.84 m. The obstacle's
        // yaw is not used: the boxes stay in line with the world axes.
        const float bottom = o->position.y - 0.5f, top = o->position.y + (tree ? 5.0f * o->scale : 0.7f * o->scale);
        const auto base = static_cast<std::uint32_t>(solid.verticesMeters.size());
        // The bits of i choose the corner: 1 means +x, 2 means +z, 4 means the top. Corner 5 is
        // therefore +x, -z, top. The table below depends on this numbering, and its triangles are
        // wound to face outwards.
        for (int i = 0; i < 8; ++i) {
            solid.verticesMeters.emplace_back(o->position.x + (i & 1 ? r : -r), i & 4 ? top : bottom, o->position.z + (i & 2 ? r : -r));
        }
        static constexpr std::uint32_t kBox[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                                   2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
        // The table counts from 0 for each box, so base, the vertex count from before this box was
        // added, shifts it: the second box of a patch uses vertices 8 to 15.
        for (std::uint32_t i : kBox) solid.indices.push_back(base + i);
    }
}

// Where each kind of tree and rock is drawn in a patch: the poses are the same in both
// environments, only the meshes differ. Empty where the patch has none of a kind or variant.
struct PatchInstances {
    std::array<std::array<MeshInstancesRef, 3>, 3> near;  // as SceneryMeshSet::near
    std::array<MeshInstancesRef, 2> far;                  // as SceneryMeshSet::far
};

// Sorts a patch's obstacles into one pose list for each mesh that can draw them, so that a
// renderer can draw many at once. Anything that is neither pine nor broadleaf counts as a rock
// here, which is right because sceneryPatches has already dropped the buildings.
PatchInstances patchInstances(const std::vector<const DemoObstacle*>& list) {
    std::array<std::array<Poses, 3>, 3> nearPoses;
    std::array<Poses, 2> farPoses;
    for (const DemoObstacle* o : list) {
        const glm::mat4 m = placed(o->position, o->yawDegrees, o->scale);
        // The seed fixes the variant, so an obstacle has the same shape number in both
        // environments: seed 7 gives variant 1 in each.
        const std::size_t v = o->seed % 3;
        const std::size_t kind = o->kind == SceneryKind::Pine ? 0 : o->kind == SceneryKind::Broadleaf ? 1 : 2;
        nearPoses[kind][v].push_back(m);
        // Rocks hardly show past the near distance.
        if (kind < 2) farPoses[kind].push_back(m);
    }
    // An empty list becomes a null ref, which addPatchDrawings takes as nothing to draw. The
    // others are moved into a shared vector, so the renderers of both environments refer to one
    // copy.
    auto posesRef = [](Poses& p) { return p.empty() ? MeshInstancesRef{} : std::make_shared<const Poses>(std::move(p)); };
    PatchInstances instances;
    for (std::size_t kind = 0; kind < 3; ++kind) {
        for (std::size_t v = 0; v < 3; ++v) instances.near[kind][v] = posesRef(nearPoses[kind][v]);
    }
    for (std::size_t kind = 0; kind < 2; ++kind) instances.far[kind] = posesRef(farPoses[kind]);
    return instances;
}

// The patch's near and far drawings in one environment, added to `patch`.
void addPatchDrawings(Engine& engine, SceneObject& trees, const SceneryMeshSet& meshes, const SceneryMaterials& materials,
                      const PatchInstances& instances, SceneryDistance::Patch& patch) {
    // Near and far drawings go under separate objects, so that one can be shown without the other.
    SceneObject& nearObject = engine.createObject("Near", &trees);
    for (std::size_t kind = 0; kind < 3; ++kind) {
        for (std::size_t v = 0; v < 3; ++v) {
            if (instances.near[kind][v]) nearObject.addComponent<MeshRenderer>(meshes.near[kind][v], materials.near).instances = instances.near[kind][v];
        }
    }
    SceneObject& farObject = engine.createObject("Far", &trees);
    for (std::size_t kind = 0; kind < 2; ++kind) {
        if (!instances.far[kind]) continue;
        MeshRenderer& far = farObject.addComponent<MeshRenderer>(meshes.far[kind], materials.plain);
        far.instances = instances.far[kind];
        far.castShadows = false;
    }
    // This runs once per environment on the same patch, so each list ends up with two objects, the
    // mountain's first. They are added even without renderers: a patch with nothing but rocks has
    // an empty "Far" object.
    patch.near.emplace_back(nearObject);
    patch.far.emplace_back(farObject);
}

// Trees and rocks in square patches: one collision mesh per patch shared by both environments,
// and near and far meshes per environment under each environment's object.
void addScenery(Engine& engine, const DemoTerrain& t, SceneObject& shared, SceneObject& mountain, SceneObject& snow) {
    const std::array<SceneryMeshSet, 2> meshes = sceneryMeshes();
    const SceneryPatches patches = sceneryPatches(t);
    const SceneryMaterials materials = sceneryMaterials();
    SceneObject& colliders = engine.createObject("SceneryColliders", &shared);
    // The order must match sceneryMeshes, mountain at 0 and snow at 1, since the same index picks
    // both the parent and the mesh set.
    SceneObject* groups[2] = {&engine.createObject("Trees", &mountain), &engine.createObject("Trees", &snow)};
    // Sits on the shared object, where buildDemoWorld looks it up afterwards to give it the fog.
    SceneryDistance& distance = shared.addComponent<SceneryDistance>();
    for (const auto& [key, list] : patches) {
        SceneryDistance::Patch patch;
        // The half steps from a cell's corner to its middle: cell (-1, 2) has its centre at x =
        // -50, z = 250. The height is then read from the terrain at that spot.
        patch.centre = glm::vec3((static_cast<float>(key.first) + 0.5f) * kPatchMeters, 0.0f, (static_cast<float>(key.second) + 0.5f) * kPatchMeters);
        patch.centre.y = t.heights->heightAt(patch.centre.x, patch.centre.z);
        addPatchCollider(engine, colliders, list);
        const PatchInstances instances = patchInstances(list);
        for (std::size_t env = 0; env < 2; ++env) addPatchDrawings(engine, *groups[env], meshes[env], materials, instances, patch);
        distance.patches.push_back(std::move(patch));
    }
}

SkyMaterialRef sky(const glm::vec3& zenith, const glm::vec3& horizon, const glm::vec3& ground, float ambient) {
    auto s = std::make_shared<SkyMaterial>();
    s->zenithColour = zenith;
    s->horizonColour = horizon;
    s->groundColour = ground;
    s->ambientIntensity = ambient;
    return s;
}

// Walks the route from the start, keeping the last point passed in `previous` so that each gate,
// and the finish after them, can be turned to the direction of travel. The meshes and glows are
// passed in because all levels share them.
void addLevel(Engine& engine, SceneObject& level, const LevelRoute& route, const MaterialRef& gateGlow,
              const MaterialRef& finishGlow, const MeshRef& gateMesh, const MeshRef& archMesh) {
    glm::vec3 previous = route.startPosition;
    for (std::size_t i = 0; i < route.checkpoints.size(); ++i) {
        const glm::vec3 p = route.checkpoints[i];
        // A gate is turned along the line from the point before it to the point after it: coming
        // from (0, 0, 0) through (0, 0, 50) to (50, 0, 50) gives 45 degrees, halfway through the
        // bend. The last checkpoint has none after it, so the incoming line is simply extended.
        const glm::vec3 next = i + 1 < route.checkpoints.size() ? route.checkpoints[i + 1] : p + (p - previous);
        // The gate faces the way the route runs through it.
        const float yaw = yawTowards(previous, next);
        SceneObject& cp = engine.createObject("Checkpoint" + std::to_string(i + 1), &level);
        cp.setTag("cube");
        cp.node().setPosition(p);
        cp.node().setEulerAngles({0.0f, yaw, 0.0f});
        // Centred at half its height, so the trigger starts at the checkpoint's own height and
        // rises 6 m.
        triggerBox(cp, {kCheckpointWidth, 6.0f, 7.0f}, {0, 3.0f, 0});
        meshObject(engine, "Gate", &cp, p, yaw, gateMesh, gateGlow).getComponent<MeshRenderer>()->castShadows = false;
        previous = p;
    }
    if (route.finish) {
        SceneObject& finish = engine.createObject("Finish", &level);
        finish.setTag("win");
        finish.node().setPosition(*route.finish);
        // `previous` is now the last checkpoint, or the start if the route has none.
        const float yaw = yawTowards(previous, *route.finish);
        finish.node().setEulerAngles({0.0f, yaw, 0.0f});
        triggerBox(finish, {14.0f, 7.0f, 6.0f}, {0, 3.5f, 0});
        meshObject(engine, "FinishArch", &finish, *route.finish, yaw, archMesh, finishGlow).getComponent<MeshRenderer>()->castShadows = false;
    }
}

// Reads the levels' routes into `world.routes`, and gives the paths they drive (start,
// checkpoints, finish), which the trees and rocks keep clear of.
std::vector<std::vector<glm::vec3>> readRoutes(Engine& engine, const std::filesystem::path& levelsDir, DemoWorld& world) {
    world.routes.resize(kLevelCount);
    std::vector<std::vector<glm::vec3>> paths;
    for (int n = 1; n <= kLevelCount; ++n) {
        LevelRoute& route = world.routes[static_cast<std::size_t>(n - 1)];
        std::string error;
        if (!readLevel(levelsDir, n, route, error)) {
            engine.log().error(error);
            // Drops whatever a failed read left behind and keeps just the number. The slot stays
            // in place, so level n is still at index n - 1, but no path is returned for it; the
            // paths can therefore be fewer than the routes and must not be indexed by level.
            route = LevelRoute{};
            route.number = n;
            continue;
        }
        std::vector<glm::vec3> path = {route.startPosition};
        path.insert(path.end(), route.checkpoints.begin(), route.checkpoints.end());
        if (route.finish) path.push_back(*route.finish);
        paths.push_back(std::move(path));
    }
    return paths;
}

TerrainRenderer& addTerrain(Engine& engine, SceneObject& root, const DemoTerrain& t) {
    SceneObject& terrainObject = engine.createObject("Terrain", &root);
    TerrainRenderer& terrain = terrainObject.addComponent<TerrainRenderer>();
    // The collider below gets the same height grid, so wheels meet the ground where it is drawn.
    terrain.heights = t.heights;
    // The roads are worn into the ground rather than drawn over it: no pixel is shaded twice.
    terrain.dirt = t.roadDirt;
    terrain.layers.rockSlopeDegrees = 33.0f;
    // dressEnvironments copies this value into the mountain's look, so it has to be set before
    // that runs.
    terrain.layers.snowAboveMeters = 168.0f;
    terrain.layers.dirtBelowMeters = 13.5f;
    // Its own shadow on the hills is not worth drawing the ground twice.
    terrain.castShadows = false;
    HeightfieldCollider& field = terrainObject.addComponent<HeightfieldCollider>();
    field.heights = t.heights;
    field.layer = PhysicsLayer::Ground;
    return terrain;
}

// Sun and fill light; the environments set their intensities.
void addLights(Engine& engine, SceneObject& root, DemoWorld& world) {
    SceneObject& sun = engine.createObject("Sun", &root);
    sun.node().setEulerAngles({40.0f, 35.0f, 0.0f});
    Light& sunLight = sun.addComponent<Light>();
    sunLight.type = LightType::Directional;
    // Intensity 1.75 on a clear day: the colour keeps that from washing the ground out.
    sunLight.colour = {0.62f, 0.59f, 0.53f};
    sunLight.intensity = 1.75f;
    sunLight.castShadows = true;
    world.light1 = &sun;
    SceneObject& fill = engine.createObject("FillLight", &root);
    // Yaw 215 is the sun's 35 plus 180, so this light comes from the opposite side and lifts the
    // faces the sun leaves dark.
    fill.node().setEulerAngles({60.0f, 215.0f, 0.0f});
    Light& fillLight = fill.addComponent<Light>();
    fillLight.type = LightType::Directional;
    fillLight.colour = {0.35f, 0.40f, 0.48f};
    fillLight.intensity = 1.75f;
    world.light2 = &fill;
}

// Both environments' skies, the mountain's shown, and the fog.
Fog& addSky(Engine& engine, SceneObject& root, DemoWorld& world) {
    world.skyMountain = sky({0.18f, 0.40f, 0.78f}, {0.68f, 0.79f, 0.90f}, {0.34f, 0.38f, 0.28f}, 0.45f);
    world.skySnow = sky({0.45f, 0.52f, 0.62f}, {0.74f, 0.78f, 0.84f}, {0.70f, 0.72f, 0.76f}, 0.6f);
    SceneObject& skyObject = engine.createObject("Sky", &root);
    skyObject.addComponent<Sky>().material = world.skyMountain;
    Fog& fog = skyObject.addComponent<Fog>();
    // Matching the horizon's colour lets distant ground fade into the sky behind it.
    fog.colour = world.skyMountain->horizonColour;
    fog.startMeters = 120.0f;
    fog.endMeters = 480.0f;
    return fog;
}

// The colours of the ground, fog, water and dust each environment switches to, and its map.
void dressEnvironments(DemoWorld& world, const DemoTerrain& t, TerrainRenderer& terrain, Fog& fog, const MaterialRef& water) {
    // Puts a look on an environment and links it to the one terrain, fog and water that both
    // share. Fields not set below keep the defaults of EnvironmentLook, as the mountain's fog
    // distances and dust colour do.
    auto look = [&](SceneObject& env) -> EnvironmentLook& {
        EnvironmentLook& l = env.addComponent<EnvironmentLook>();
        l.terrain = &terrain;
        l.fog = &fog;
        l.water = water;
        return l;
    };
    EnvironmentLook& green = look(*world.mountainEnv);
    green.grass = {0.31f, 0.46f, 0.19f};
    green.dirt = {0.47f, 0.38f, 0.27f};
    green.rock = {0.46f, 0.44f, 0.42f};
    green.snow = {0.93f, 0.95f, 0.98f};
    // Taken from the terrain, fog and water as first built, so switching back to the mountain
    // restores the starting state.
    green.snowAboveMeters = terrain.layers.snowAboveMeters;
    green.fogColour = world.skyMountain->horizonColour;
    green.waterColour = water->colour;
    EnvironmentLook& white = look(*world.snowEnv);
    white.grass = {0.88f, 0.90f, 0.94f};
    white.dirt = {0.74f, 0.76f, 0.80f};
    white.rock = {0.40f, 0.41f, 0.44f};
    white.snow = {0.94f, 0.96f, 1.0f};
    white.snowAboveMeters = -1000.0f;  // all of it, but for the steepest rock
    white.fogColour = world.skySnow->horizonColour;
    white.fogStartMeters = 90.0f;
    white.fogEndMeters = 400.0f;
    white.waterColour = {0.55f, 0.66f, 0.74f, 0.9f};
    white.dustColour = {0.93f, 0.95f, 1.0f, 0.6f};
    // The mountain's picture is already painted, so this just hands out the same one.
    // world.mapPicture must be set before this line, because the lambda keeps the value it has
    // now.
    green.paintMap = [picture = world.mapPicture] { return picture; };
    // Painted when called rather than during the build. The lambda holds its own copy of the
    // terrain, because the one in buildDemoWorld is a local that is gone by the time this may run.
    white.paintMap = [t] { return paintMapPicture(t, kMapPictureSize, kSnowMapColours); };
}

// Falling snow around the camera, switched off.
SceneObject& addSnowfall(Engine& engine, SceneObject& root) {
    SceneObject& snowfall = engine.createObject("SnowParticle", &root);
    ParticleEmitter& flakes = snowfall.addComponent<ParticleEmitter>();
    flakes.particlesPerSecond = 85.0f;
    flakes.lifetimeSeconds = 4.5f;
    flakes.startSizeMeters = 0.2f;
    flakes.endSizeMeters = 0.16f;
    // Flakes appear all over a wide box ahead of the camera and drift down at about 1.5 m/s.
    flakes.emitHalfExtentsMeters = {14.0f, 1.5f, 14.0f};
    flakes.startVelocityMps = {0.3f, -1.5f, 0.15f};
    flakes.startSpeedMps = 0.3f;
    flakes.gravityMps2 = glm::vec3(0.0f);
    flakes.dragPerSecond = 0.0f;
    // Leaves room above the steady number in the air: 85 a second living 4.5 s make about 383
    // flakes. Raising the rate or the lifetime means raising this too.
    flakes.maxParticles = 450;
    flakes.colour = {1.0f, 1.0f, 1.0f, 0.9f};
    flakes.play();
    snowfall.addComponent<FollowMainCamera>();
    snowfall.setActive(false);
    return snowfall;
}

// The levels, each with its own checkpoints and finish, all switched off.
void addLevels(Engine& engine, SceneObject& root, DemoWorld& world) {
    auto gateGlow = glowing({0.85f, 0.45f, 0.08f, 0.0f}, "CheckpointGlow");
    auto finishGlow = glowing({0.25f, 0.6f, 0.25f, 0.0f}, "FinishGlow");
    const MeshRef gateMesh = std::make_shared<const Mesh>(WorldMeshes::gate(kCheckpointWidth));
    const MeshRef archMesh = std::make_shared<const Mesh>(WorldMeshes::finishArch(14.0f));
    SceneObject& levels = engine.createObject("Levels", &root);
    for (int n = 1; n <= kLevelCount; ++n) {
        // Two digits with a leading zero, as in "Level07"; 16 characters hold that with room to
        // spare.
        char name[16];
        std::snprintf(name, sizeof name, "Level%02d", n);
        SceneObject& level = engine.createObject(name, &levels);
        addLevel(engine, level, world.routes[static_cast<std::size_t>(n - 1)], gateGlow, finishGlow, gateMesh, archMesh);
        // Switched off once its checkpoints and finish are in place. Pushing in the order of n
        // keeps level n at index n - 1, in step with world.routes.
        level.setActive(false);
        world.levels.push_back(&level);
    }
}

// Falling below the ground or past the edge ends the run; the play volume holds the rest.
void addWorldBounds(Engine& engine, SceneObject& root, const TerrainHeights& ground) {
    float lowest = 1e9f;
    // The lowest point of the terrain decides how deep the catching volume lies, so no valley can
    // reach into it. With a lowest point of 10 m the 20 m thick slab is centred at -35 and its top
    // is at -25, 35 m under the ground.
    for (float h : ground.heights) lowest = std::min(lowest, h);
    // 200 m beyond the terrain on each side, so that the slab extends past the walls and
    // neighbouring walls cross at the corners.
    const float span = 2.0f * kHalfSizeMeters + 400.0f;
    SceneObject& below = engine.createObject("WorldBounds", &root);
    below.setTag("WorldBounds");
    below.node().setPosition({0.0f, lowest - 45.0f, 0.0f});
    triggerBox(below, {span, 20.0f, span}, glm::vec3(0.0f));
    for (int side = 0; side < 4; ++side) {
        SceneObject& wall = engine.createObject("WorldBounds", &root);
        wall.setTag("WorldBounds");
        const float offset = kHalfSizeMeters + 15.0f;
        // Sides 0 and 1 stand across x, 2 and 3 across z; the size chosen below tests side < 2 to
        // match. A wall is 20 m thick and centred 15 m outside the edge, so its inner face is 5 m
        // beyond the terrain.
        const glm::vec3 at = side == 0 ? glm::vec3(offset, 0, 0) : side == 1 ? glm::vec3(-offset, 0, 0) : side == 2 ? glm::vec3(0, 0, offset) : glm::vec3(0, 0, -offset);
        // With a height of 1000 m, the lift of 300 m makes the wall reach from -200 to 800 m.
        wall.node().setPosition(at + glm::vec3(0.0f, 300.0f, 0.0f));
        triggerBox(wall, side < 2 ? glm::vec3(20.0f, 1000.0f, span) : glm::vec3(span, 1000.0f, 20.0f), glm::vec3(0.0f));
    }
    SceneObject& box = engine.createObject("PlayVolume", &root);
    box.setTag("box");
    // Centred halfway between kPlayBottom and kPlayTop, so that the box fills exactly that range
    // of heights.
    box.node().setPosition({0.0f, (kPlayBottom + kPlayTop) * 0.5f, 0.0f});
    triggerBox(box, {2.0f * kPlayHalfMeters, kPlayTop - kPlayBottom, 2.0f * kPlayHalfMeters}, glm::vec3(0.0f));
}

}  // namespace

DemoWorld buildDemoWorld(Engine& engine, const std::filesystem::path& levelsDir) {
    DemoWorld world;
    // readRoutes also fills world.routes, which addLevels needs further down.
    const DemoTerrain t = buildDemoTerrain(readRoutes(engine, levelsDir, world));
    world.ground = t.heights;
    world.mapPicture = paintMapPicture(t, kMapPictureSize);
    // kHub is an (x, z) pair, so its y is world z. The start is 12 m towards -z from the hub's
    // centre and 0.8 m above its ground; yaw 0, which is +z for yawTowards, looks back at the
    // centre.
    world.freeModeStart = {kHub.x, kHubHeight + 0.8f, kHub.y - 12.0f};
    world.freeModeStartYawDegrees = 0.0f;

    SceneObject& root = engine.createObject("World");
    TerrainRenderer& terrain = addTerrain(engine, root, t);
    addLights(engine, root, world);
    Fog& fog = addSky(engine, root, world);

    // One material for every strip of river. Both environments' looks hold it too, so changing its
    // colour changes all the water.
    auto waterMaterial = makeMaterial(glm::vec4(0.22f, 0.38f, 0.46f, 0.82f), "Water");
    waterMaterial->shininess = 0.8f;
    SceneObject& shared = engine.createObject("Shared", &root);
    addRiver(engine, shared, waterMaterial);
    addManMade(engine, t, shared);

    world.mountainEnv = &engine.createObject("MountainEnv", &root);
    world.snowEnv = &engine.createObject("SnowEnv", &root);
    addScenery(engine, t, shared, *world.mountainEnv, *world.snowEnv);
    // Can be set only now, since addScenery is what creates the component.
    shared.getComponent<SceneryDistance>()->fog = &fog;
    dressEnvironments(world, t, terrain, fog, waterMaterial);
    // Left until the trees and the look have been added, so the environment is complete before it
    // is switched off.
    world.snowEnv->setActive(false);

    world.snowParticle = &addSnowfall(engine, root);
    addLevels(engine, root, world);
    addWorldBounds(engine, root, *t.heights);
    return world;
}

}  // namespace tq
