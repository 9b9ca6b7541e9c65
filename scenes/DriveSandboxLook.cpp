/*
 * Gives the driving test scene its light, land, scenery, models, sounds and on-screen buttons. It
 * mostly adds to objects that already exist, found by name, and skips many of them when they are
 * missing. The environment has to come before the scenery, which reads its heights from the hills'
 * terrain. Shapes and positions come from fixed seeds, so the scene is the same on each run. The
 * quad's look and the driving buttons can also be added on their own, without the test ground.
 */
#include "scenes/DriveSandboxLook.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "cameras/JSCameraSwitcher.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/GeneratedClips.h"
#include "platform/core/Engine.h"
#include "platform/core/Noise.h"
#include "platform/physics/Collider.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sky.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "scenes/DriveSandbox.h"
#include "scenes/SceneryMeshes.h"
#include "scenes/WorldMeshes.h"

namespace tq {

namespace {

// The flat ground of the test area (its physics box), in world metres.
constexpr float kFlatHalfWidth = 200.0f;
constexpr float kFlatMinZ = -250.0f;
constexpr float kFlatMaxZ = 550.0f;
// The hills around it.
constexpr float kHillsCellMeters = 10.0f;
// Odd counts put a sample on the centre lines: 201 columns of 10 m cells span x -1000 to 1000, and
// 241 rows span z -1050 to 1350.
constexpr int kHillsColumns = 201;
constexpr int kHillsRows = 241;
// The middle of the flat ground's z range, (-250 + 550) / 2, so the hills reach equally far past
// both ends.
constexpr float kHillsCentreZ = 150.0f;
// How many rocks and trees stand around, and where none may stand (the driving features).
constexpr int kRocks = 160;
constexpr int kTrees = 140;

const glm::vec4 kBodyColours[] = {
    {0.80f, 0.10f, 0.08f, 1.0f}, {0.10f, 0.30f, 0.75f, 1.0f}, {0.15f, 0.55f, 0.20f, 1.0f},
    {0.90f, 0.70f, 0.10f, 1.0f}, {0.95f, 0.45f, 0.08f, 1.0f},
};

using Noise::hash01;
using Noise::valueNoise;
using SceneryMeshes::Detail;

// Metres outside the flat test area (0 inside it).
float outsideFlat(float x, float z) {
    // The straight distance to the nearest edge or corner: at x 230, z 590 the parts are 30 and
    // 40, which gives 50 m. x is symmetric about 0 and needs one bound, while z needs two.
    const float dx = std::max(std::abs(x) - kFlatHalfWidth, 0.0f);
    const float dz = std::max({kFlatMinZ - z, z - kFlatMaxZ, 0.0f});
    return std::sqrt(dx * dx + dz * dz);
}

// One box with a margin around the driving features, so scenery also keeps out of the gaps between
// them, where the cabin, gate and windmill stand.
bool inDrivingFeatures(float x, float z) {
    // The slopes, the bumps and the jump lie in x -95..100, z -20..450, and the start near 0.
    return x > -100.0f && x < 105.0f && z > -30.0f && z < 460.0f;
}

// Makes one grid for the whole land: almost level under the test area and rising with the distance
// from its edge.
std::shared_ptr<TerrainHeights> hills() {
    auto g = std::make_shared<TerrainHeights>();
    g->columns = kHillsColumns;
    g->rows = kHillsRows;
    g->cellMeters = kHillsCellMeters;
    g->centre = {0.0f, 0.0f, kHillsCentreZ};
    g->heights.resize(static_cast<std::size_t>(g->columns) * static_cast<std::size_t>(g->rows));
    for (int z = 0; z < g->rows; ++z) {
        for (int x = 0; x < g->columns; ++x) {
            const glm::vec3 p = g->samplePosition(x, z);
            // The flat area's edges fall on samples, at x -200 and 200 and z -250 and 550, so the
            // land starts to climb right where the physics ground ends.
            const float out = outsideFlat(p.x, p.z);
            float h = -0.01f;  // just under the physics ground, so the bumps' edges do not flicker
            if (out > 0.0f) {
                // Grows from 0 to 1 over the first 160 m and is squared below, so the hills begin
                // gently at the edge instead of as a wall.
                const float rise = std::min(out / 160.0f, 1.0f);
                // Three layers, from broad hills to small detail, each with a seed of its own. The
                // weights add up to 1, so n stays in the range of valueNoise itself.
                const float n = 0.55f * valueNoise(p.x / 180.0f, p.z / 180.0f, 11u) +
                                0.3f * valueNoise(p.x / 70.0f, p.z / 70.0f, 23u) +
                                0.15f * valueNoise(p.x / 25.0f, p.z / 25.0f, 37u);
                // With 80 m out and n 0.5 this is 0.25 * 42.5 + 3.2, about 13.8 m. The last term
                // goes on climbing 4 m in each 100 m after `rise` has reached 1.
                h = rise * rise * (15.0f + 110.0f * n * n) + out * 0.04f;
            }
            g->heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(g->columns) + static_cast<std::size_t>(x)] = h;
        }
    }
    return g;
}

void addEnvironment(Engine& engine, DriveLight lightKind) {
    struct Look {
        glm::vec3 sunAngles, sunColour;
        float sunIntensity;
        SkyMaterial sky;
        float fogStart, fogEnd;
    };
    // Day is the base, and the other lights overwrite parts of it. A field they leave out keeps
    // this value, as Snow does with the sky's ambientIntensity.
    Look look{{42.0f, 35.0f, 0.0f}, {1.0f, 0.95f, 0.85f}, 1.05f, {}, 90.0f, 650.0f};
    look.sky.zenithColour = {0.20f, 0.42f, 0.78f};
    look.sky.horizonColour = {0.70f, 0.79f, 0.88f};
    look.sky.groundColour = {0.36f, 0.38f, 0.30f};
    if (lightKind == DriveLight::Dusk) {
        // The sun just above the hills behind the start, warm and weak; the sky darkening.
        look.sunAngles = {5.0f, 150.0f, 0.0f};
        look.sunColour = {1.0f, 0.55f, 0.32f};
        look.sunIntensity = 0.22f;
        look.sky.zenithColour = {0.05f, 0.07f, 0.16f};
        look.sky.horizonColour = {0.38f, 0.26f, 0.24f};
        look.sky.groundColour = {0.10f, 0.09f, 0.09f};
        look.sky.ambientIntensity = 0.22f;
        look.fogStart = 60.0f;
        look.fogEnd = 420.0f;
    } else if (lightKind == DriveLight::Snow) {
        // The snow world's light: the intensity its environment sets, a paler sun, white ground.
        look.sunAngles = {30.0f, 60.0f, 0.0f};
        look.sunColour = {0.92f, 0.95f, 1.0f};
        look.sunIntensity = 1.2f;
        look.sky.zenithColour = {0.52f, 0.58f, 0.66f};
        look.sky.horizonColour = {0.80f, 0.83f, 0.87f};
        look.sky.groundColour = {0.75f, 0.77f, 0.8f};
        look.fogStart = 50.0f;
        look.fogEnd = 380.0f;
    }

    SceneObject& sun = engine.createObject("Sun");
    sun.node().setEulerAngles(look.sunAngles);
    Light& light = sun.addComponent<Light>();
    light.type = LightType::Directional;
    light.colour = look.sunColour;
    light.intensity = look.sunIntensity;
    light.castShadows = true;

    SceneObject& sky = engine.createObject("Sky");
    auto skyLook = std::make_shared<SkyMaterial>(look.sky);
    sky.addComponent<Sky>().material = skyLook;
    Fog& fog = sky.addComponent<Fog>();
    // Fog in the horizon's colour lets distant land fade into the sky without a visible edge.
    fog.colour = skyLook->horizonColour;
    fog.startMeters = look.fogStart;
    fog.endMeters = look.fogEnd;

    SceneObject& land = engine.createObject("Hills");
    TerrainRenderer& terrain = land.addComponent<TerrainRenderer>();
    terrain.heights = hills();
    // The hills are ground too: a quad that leaves the test area drives up them.
    HeightfieldCollider& collider = land.addComponent<HeightfieldCollider>();
    // The collider shares the renderer's grid, so a change to hills() reaches both.
    collider.heights = terrain.heights;
    collider.layer = PhysicsLayer::Ground;
    // hills() gives nothing lower than -0.01 m, so a snow line at -5 takes in all the land, while
    // 80 leaves snow to the high hills.
    terrain.layers.snowAboveMeters = lightKind == DriveLight::Snow ? -5.0f : 80.0f;
    terrain.layers.rockSlopeDegrees = 34.0f;
    // Also under the lowest sample, so no part of this land falls below the dirt line.
    terrain.layers.dirtBelowMeters = -1.0f;
    // Its flat middle throws no shadow worth the cost of drawing it into the sun's map.
    terrain.castShadows = false;
    // The bumps were made by the scene's builder with their own renderer; they get the same snow
    // line here so that they match the land around them.
    if (SceneObject* bumps = engine.findByName("Bumps")) {
        if (auto* t = bumps->getComponent<TerrainRenderer>()) {
            t->castShadows = false;
            if (lightKind == DriveLight::Snow) t->layers.snowAboveMeters = -5.0f;
        }
    }
}

// Each ramp shows as a solid wedge standing on the ground under its driving surface.
void dressRamps(Engine& engine) {
    auto plain = makeMaterial(glm::vec4(1.0f), "Ramps");
    for (const char* name : {"Slope15", "Slope25", "JumpRamp"}) {
        SceneObject* body = engine.findByName(std::string(name) + "Body");
        const ConvexHullCollider* hull = body != nullptr ? body->getComponent<ConvexHullCollider>() : nullptr;
        // A ramp that is missing or has too few points is left undrawn, since the next line reads
        // the third point.
        if (hull == nullptr || hull->pointsMeters.size() < 4) continue;
        // Point 2 is (-half width, rise, run). For JumpRamp that gives a run of 7.76 m, a width of
        // 6 m and a height of 1.89 + 0.05 = 1.94 m: adding the drop back puts the drawn slope on
        // the box's surface, not the hull's.
        const glm::vec3 top = hull->pointsMeters[2];
        body->addComponent<MeshRenderer>(
            std::make_shared<const Mesh>(WorldMeshes::wedge(top.z, 2.0f * std::abs(top.x), top.y + DriveSandboxLayout::kRampSurfaceDropMeters, 0.0f)),
            plain);
    }
}

void addScenery(Engine& engine) {
    auto plain = makeMaterial(glm::vec4(1.0f), "Scenery");
    // The few meshes are built once and shared by all the rocks and trees; turning and scaling
    // each object hides the repetition.
    std::array<MeshRef, 3> rocks;
    for (std::size_t i = 0; i < rocks.size(); ++i)
        rocks[i] = std::make_shared<const Mesh>(SceneryMeshes::rock(static_cast<std::uint32_t>(i * 977 + 5), Detail::Near, false));
    // Two pines to one broadleaf: the variant is i % 3, so about two trees in three are pines.
    const std::array<MeshRef, 3> trees = {std::make_shared<const Mesh>(SceneryMeshes::pine(3, Detail::Near, false)),
                                          std::make_shared<const Mesh>(SceneryMeshes::pine(8, Detail::Near, false)),
                                          std::make_shared<const Mesh>(SceneryMeshes::broadleaf(5, Detail::Near, false))};
    // Neither lookup is checked, so addEnvironment must have made the Hills object and its terrain
    // before this runs.
    const TerrainHeights& ground = *engine.findByName("Hills")->getComponent<TerrainRenderer>()->heights;

    SceneObject& scenery = engine.createObject("Scenery");
    // Looks for a free spot by trying up to 20 seeds in turn. It writes each try into x and z, so
    // they hold a usable position only when it returns true.
    auto place = [&](std::uint32_t seed, float& x, float& z) {
        // Most stand around the test area's edges and on the lower hills, some among the features.
        for (int tries = 0; tries < 20; ++tries, seed += 7919u) {
            x = (hash01(seed) * 2.0f - 1.0f) * 320.0f;
            // For hashes from 0 to 1 the tries cover x -320 to 320 and z -370 to 670, which is the
            // flat area and a strip of hills around it.
            z = kHillsCentreZ + (hash01(seed * 3u + 1u) * 2.0f - 1.0f) * 520.0f;
            if (!inDrivingFeatures(x, z) && outsideFlat(x, z) < 120.0f && glm::length(glm::vec2(x, z)) > 25.0f) return true;
        }
        return false;
    };
    for (int i = 0; i < kRocks + kTrees; ++i) {
        const bool tree = i >= kRocks;
        float x = 0, z = 0;
        // An object without a spot is left out, so kRocks and kTrees are upper limits. The product
        // overflows on purpose-safe unsigned arithmetic, which wraps and gives the same seeds
        // everywhere.
        if (!place(static_cast<std::uint32_t>(i) * 2654435761u + 17u, x, z)) continue;
        const float y = ground.heightAt(x, z);
        SceneObject& o = engine.createObject(tree ? "Tree" : "Rock", &scenery);
        // The grid lies at -0.01 m on the flat, so the floor of 0 sets objects there on the
        // physics ground.
        o.node().setPosition({x, std::max(y, 0.0f), z});
        o.node().setEulerAngles({0.0f, hash01(static_cast<std::uint32_t>(i) * 31u) * 360.0f, 0.0f});
        // Trees scale from 0.8 to 1.3 and rocks from 0.6 to 2.8. Squaring the hash keeps most
        // rocks small: a hash of 0.5 gives 1.15, not 1.7.
        const float s = tree ? 0.8f + 0.5f * hash01(static_cast<std::uint32_t>(i) * 13u)
                             : 0.6f + 2.2f * std::pow(hash01(static_cast<std::uint32_t>(i) * 13u), 2.0f);
        o.node().setLocalScale(glm::vec3(s));
        const std::size_t variant = static_cast<std::size_t>(i) % 3;
        o.addComponent<MeshRenderer>(tree ? trees[variant] : rocks[variant], plain);
        // What stands on the flat ground can be driven into.
        if (outsideFlat(x, z) <= 0.0f) {
            BoxCollider& c = o.addComponent<BoxCollider>();
            // A tree's box is as narrow as a trunk, so the quad can pass under the branches. The
            // centres are half the heights, which stands the boxes on the ground.
            c.sizeMeters = tree ? glm::vec3(0.45f, 6.0f, 0.45f) : glm::vec3(0.9f, 0.6f, 0.9f);
            c.centerMeters = tree ? glm::vec3(0.0f, 3.0f, 0.0f) : glm::vec3(0.0f, 0.3f, 0.0f);
            c.layer = PhysicsLayer::Ground;
        }
    }
}

void dressQuad(const QuadParts& quad, const VehicleData& data, const glm::vec4& colour) {
    auto plain = makeMaterial(glm::vec4(1.0f), "Quad");
    plain->shininess = 0.35f;
    quad.root->addComponent<MeshRenderer>(std::make_shared<const Mesh>(SceneryMeshes::quadBody(data.chassisSizeMeters, colour)), plain);
    auto wheel = std::make_shared<const Mesh>(SceneryMeshes::quadWheel(data.wheelRadiusMeters, data.wheelRadiusMeters * 0.85f));
    // The wheels share one mesh, and an empty place in wheelModels is skipped.
    for (SceneObject* model : quad.wheelModels) {
        if (model != nullptr) model->addComponent<MeshRenderer>(wheel, plain);
    }
    addQuadShadow(*quad.root, data);
    // Clips are set only where the child and its AudioSource exist, so a quad without them is
    // still dressed.
    if (SceneObject* sound = quad.root->findChild("EngineSound")) {
        if (auto* s = sound->getComponent<AudioSource>()) s->clip = GeneratedClips::engineLoop();
    }
    if (SceneObject* sound = quad.root->findChild("EngineStartSound")) {
        if (auto* s = sound->getComponent<AudioSource>()) s->clip = GeneratedClips::engineStart();
    }
}

Button& dressButton(Engine& engine, SceneObject& object, const char* label, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size) {
    // The Button joins the object that already carries the input's JSCustomButton, so drawing and
    // state share one object.
    Button& button = object.addComponent<Button>();
    button.place(anchor, anchor, position, size);
    button.colour = {0.08f, 0.09f, 0.10f, 0.45f};
    Text& text = engine.createObject(std::string(object.name()) + "Label", &object).addComponent<Text>();
    text.stretch();
    text.text = label;
    // Buttons taller than 110, such as GAS and REV, get the larger type; BRAKE at 90 and the top
    // row get the smaller.
    text.fontSize = size.y > 110.0f ? 30.0f : 22.0f;
    text.colour = {1.0f, 1.0f, 1.0f, 0.9f};
    return button;
}

void addDrivingButtons(Engine& engine) {
    SceneObject* controls = engine.findByName("DrivingControls");
    if (controls == nullptr) return;
    controls->addComponent<Canvas>();
    struct Place {
        const char* name;
        const char* label;
        glm::vec2 anchor, position, size;
    };
    // Offsets run inwards from the anchor's corner, so they are negative at the right and top
    // edges. The rows are spaced by hand: GAS takes 40 to 190 from the right edge and REV starts
    // at 210, while the lamp buttons step by 135 for a width of 120.
    const Place places[] = {
        {"Left", "LEFT", {0, 0}, {40, 40}, {150, 150}},
        {"Right", "RIGHT", {0, 0}, {210, 40}, {150, 150}},
        {"Accelerate", "GAS", {1, 0}, {-40, 40}, {150, 190}},
        {"Reverse", "REV", {1, 0}, {-210, 40}, {130, 120}},
        {"Brake", "BRAKE", {1, 0}, {-210, 180}, {130, 90}},
        {"HeadLights", "LIGHTS", {1, 1}, {-40, -30}, {120, 56}},
        {"SignalLights", "SIGNAL", {1, 1}, {-175, -30}, {120, 56}},
        {"ExtraLights", "EXTRA", {1, 1}, {-310, -30}, {120, 56}},
        {"Siren", "SIREN", {1, 1}, {-445, -30}, {120, 56}},
    };
    for (const Place& p : places) {
        if (SceneObject* o = controls->findChild(p.name)) dressButton(engine, *o, p.label, p.anchor, p.position, p.size);
    }
    SceneObject& cameraButton = engine.createObject("SwitchCamera", controls);
    Button& b = dressButton(engine, cameraButton, "CAMERA", {0, 1}, {40, -30}, {140, 56});
    // A handle instead of a pointer, checked at each click: if the switcher is gone, or the
    // controls never had one, the button does nothing.
    Handle<JSCameraSwitcher> switcher(controls->getComponent<JSCameraSwitcher>());
    b.onClick.addListener([switcher] {
        if (JSCameraSwitcher* s = switcher.get()) s->SwitchCamera();
    });
}

}  // namespace

// The clamp's upper bound must follow the length of kBodyColours. Index 7 gives the fifth colour
// and -1 the first.
glm::vec4 quadBodyColour(int vehicleIndex) { return kBodyColours[static_cast<std::size_t>(std::clamp(vehicleIndex, 0, 4))]; }

void dressDrivingButtons(Engine& engine) { addDrivingButtons(engine); }

void dressDriveSandbox(Engine& engine, const QuadParts& quad, const VehicleData& data, int vehicleIndex,
                       DriveLight light) {
    addEnvironment(engine, light);
    dressRamps(engine);
    addScenery(engine);
    dressQuad(quad, data, quadBodyColour(vehicleIndex));
    dressDrivingButtons(engine);
}

void addQuadShadow(SceneObject& quad, const VehicleData& data) {
    BlobShadow& shadow = quad.addComponent<BlobShadow>();
    const glm::vec3 chassis = data.chassisSizeMeters;
    glm::vec2 reach(0.0f);
    // Keeps the largest distance of a wheel from the middle, sideways and lengthways separately.
    for (const glm::vec3& w : data.wheelPositionsMeters) reach = glm::max(reach, glm::abs(glm::vec2(w.x, w.z)));
    // Adds the tyre beyond the wheel's centre, then makes sure the chassis is covered too. With a
    // wheel at x 0.5, z 0.6, a radius of 0.3 and a chassis of 0.8 by 1.6, the reach is 0.635 by
    // 0.9.
    reach = glm::max(reach + glm::vec2(0.45f, 1.0f) * data.wheelRadiusMeters, glm::vec2(chassis.x, chassis.z) * 0.5f);
    // Raised by a quarter of the chassis height with a half height of three quarters, the box runs
    // from the chassis' underside to half a chassis height above its top.
    shadow.centreMeters = data.chassisCenterMeters + glm::vec3(0.0f, chassis.y * 0.25f, 0.0f);
    shadow.halfSizeMeters = {reach.x, chassis.y * 0.75f, reach.y};
}

void dressQuadLook(const QuadParts& quad, const VehicleData& data, int vehicleIndex) {
    dressQuad(quad, data, quadBodyColour(vehicleIndex));
}

}  // namespace tq
