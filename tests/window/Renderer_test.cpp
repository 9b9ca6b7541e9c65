#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Sky.h"
#include "platform/render/TerrainRenderer.h"
#include "tests/support/WindowRun.h"

namespace tq {
namespace {

using testing::WindowRun;

// A grey wall 10 m in front of the camera, lit only by a dim sun from behind the camera.
struct Stage {
    Camera* camera = nullptr;
    Light* sun = nullptr;
    MeshRenderer* wall = nullptr;
    Sky* sky = nullptr;
};

Stage buildStage(Engine& e) {
    Stage s;
    SceneObject& sun = e.createObject("Sun");
    sun.node().setEulerAngles({10, 0, 0});
    s.sun = &sun.addComponent<Light>();
    s.sun->type = LightType::Directional;
    s.sun->intensity = 0.15f;
    s.sky = &e.createObject("Sky").addComponent<Sky>();
    s.sky->material->ambientIntensity = 0.05f;
    SceneObject& cam = e.createObject("Camera");
    s.camera = &cam.addComponent<Camera>();
    SceneObject& wall = e.createObject("Wall");
    wall.node().setPosition({0, 0, 10});
    s.wall = &wall.addComponent<MeshRenderer>(std::make_shared<const Mesh>(Mesh::box({8, 5, 0.5f})),
                                              makeMaterial({0.6f, 0.6f, 0.6f, 1.0f}));
    return s;
}

// A red block `ahead` metres in front of the camera, in its line of sight, kept out of the
// first `clears` metres of it.
void addCrown(Engine& e, float ahead, float clears) {
    SceneObject& crown = e.createObject("Crown");
    crown.node().setPosition({0, 0, ahead});
    MaterialRef red = makeMaterial({1.0f, 0.1f, 0.1f, 1.0f});
    red->unlit = true;
    red->clearsViewMeters = clears;
    crown.addComponent<MeshRenderer>(std::make_shared<const Mesh>(Mesh::box({1.5f, 1.5f, 1.5f})), red);
}

// Mean of red, green and blue over a square of the picture around (x, y).
glm::vec3 meanAround(const WindowRun& w, int x, int y) {
    glm::vec3 sum(0.0f);
    int n = 0;
    for (int dy = -10; dy <= 10; ++dy) {
        for (int dx = -10; dx <= 10; ++dx, ++n) sum += glm::vec3(w.pixel(w.backend.lastPixels(), x + dx, y + dy));
    }
    return sum / static_cast<float>(n);
}

TEST(WindowPictures, WhatScriptsChangeShowsOnScreen) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Stage&)> change;
        glm::ivec2 at;  // where to look
        std::function<void(glm::vec3 before, glm::vec3 after)> check;
    };
    const Case cases[] = {
        {"a spot light switched on lights the wall",
         [](Engine& e, Stage&) {
             SceneObject& lamp = e.createObject("Headlight");
             lamp.node().setPosition({0, 0, 2});
             Light& l = lamp.addComponent<Light>();
             l.type = LightType::Spot;
             l.rangeMeters = 20;
             l.intensity = 3;
             l.spotAngleDegrees = 40;
         },
         {320, 180}, [](glm::vec3 before, glm::vec3 after) { EXPECT_GT(after.r, before.r + 40); }},
        {"a point light that is off changes nothing",
         [](Engine& e, Stage&) {
             SceneObject& lamp = e.createObject("Lamp");
             lamp.node().setPosition({0, 0, 8});
             Light& l = lamp.addComponent<Light>();
             l.intensity = 3;
             l.setEnabled(false);
         },
         {320, 180}, [](glm::vec3 before, glm::vec3 after) { EXPECT_NEAR(after.r, before.r, 2.0f); }},
        {"a playing dust emitter shows in front of the wall",
         [](Engine& e, Stage&) {
             SceneObject& dust = e.createObject("Dust");
             dust.node().setPosition({0, -0.5f, 6});
             ParticleEmitter& p = dust.addComponent<ParticleEmitter>();
             p.particlesPerSecond = 300;
             p.colour = {1.0f, 0.8f, 0.2f, 0.9f};
             p.startSizeMeters = 1.5f;
             p.play();
         },
         {320, 180}, [](glm::vec3 before, glm::vec3 after) { EXPECT_GT(after.r - after.b, before.r - before.b + 20); }},
        {"a swapped sky material colours the sky",
         [](Engine&, Stage& s) {
             auto red = std::make_shared<SkyMaterial>();
             red->zenithColour = red->horizonColour = {0.9f, 0.1f, 0.1f};
             s.sky->material = red;
         },
         {320, 340}, [](glm::vec3 before, glm::vec3 after) {
             EXPECT_GT(after.r, after.b + 100);
             EXPECT_LT(before.r, before.b);
         }},
        {"thick fog hides the wall in its colour",
         [](Engine& e, Stage&) {
             Fog& f = e.createObject("Fog").addComponent<Fog>();
             f.colour = {0.0f, 0.0f, 1.0f};
             f.startMeters = 0;
             f.endMeters = 5;
         },
         {320, 180}, [](glm::vec3, glm::vec3 after) { EXPECT_GT(after.b, after.r + 150); }},
        {"a wall lost in fog above the horizon takes the sky's colour there, not the fog's",
         [](Engine& e, Stage& s) {
             s.wall->object().node().setPosition({0, 3, 10});
             Fog& f = e.createObject("Fog").addComponent<Fog>();
             f.colour = {1.0f, 0.0f, 0.0f};
             f.startMeters = 0;
             f.endMeters = 5;
         },
         // 19 degrees up: sky before, the raised wall after.
         {320, 290}, [](glm::vec3 before, glm::vec3 after) { EXPECT_LT(glm::length(after - before), 24.0f); }},
        {"scenery in the first metres of the camera's sight that it keeps clear is not drawn",
         [](Engine& e, Stage&) { addCrown(e, 4.0f, 8.0f); },
         {320, 180}, [](glm::vec3 before, glm::vec3 after) { EXPECT_NEAR(glm::length(after - before), 0.0f, 2.0f); }},
        {"scenery beyond the metres it keeps clear is drawn",
         [](Engine& e, Stage&) { addCrown(e, 6.0f, 3.0f); },
         {320, 180}, [](glm::vec3, glm::vec3 after) { EXPECT_GT(after.r, after.g + 100); }},
        {"a disabled camera draws nothing, the other one draws",
         [](Engine& e, Stage& s) {
             s.camera->setEnabled(false);
             SceneObject& other = e.createObject("Other");
             other.node().setPosition({0, 0, 30});
             other.node().setEulerAngles({0, 180, 0});
             other.addComponent<Camera>();
         },
         {320, 180}, [](glm::vec3 before, glm::vec3 after) { EXPECT_GT(glm::length(after - before), 5.0f); }},
        {"instances away from the object draw the wall there, not at the object",
         [](Engine&, Stage& s) {
             s.wall->instances = std::make_shared<const std::vector<glm::mat4>>(
                 std::vector<glm::mat4>{glm::translate(glm::mat4(1.0f), {0, 40, 0}), glm::translate(glm::mat4(1.0f), {0, -40, 0})});
         },
         {320, 180}, [](glm::vec3 before, glm::vec3 after) { EXPECT_GT(glm::length(after - before), 5.0f); }},
        {"an instance at the object's own pose draws the wall as before",
         [](Engine&, Stage& s) { s.wall->instances = std::make_shared<const std::vector<glm::mat4>>(1, glm::mat4(1.0f)); },
         {320, 180}, [](glm::vec3 before, glm::vec3 after) { EXPECT_NEAR(glm::length(after - before), 0.0f, 2.0f); }},
        {"vertex colours above one still brighten the wall",
         [](Engine&, Stage& s) {
             s.wall->mesh = MeshBuilder().add(Mesh::box({8, 5, 0.5f}), glm::mat4(1.0f), {1.6f, 1.6f, 1.6f, 1.0f}).share();
         },
         {320, 180}, [](glm::vec3 before, glm::vec3 after) { EXPECT_GT(after.r, before.r * 1.3f); }},
        {"a mesh of more vertices than 16-bit indices reach draws whole",
         [](Engine&, Stage& s) {
             // 90,601 vertices of a speck hidden inside the wall, then the wall's own.
             s.wall->mesh = MeshBuilder().add(Mesh::plane(0.01f, 0.01f, 300)).add(Mesh::box({8, 5, 0.5f})).share();
         },
         {320, 180}, [](glm::vec3 before, glm::vec3 after) { EXPECT_NEAR(glm::length(after - before), 0.0f, 2.0f); }},
        {"the high quality level (multisampled) draws the same wall",
         [](Engine&, Stage&) { QualitySettings::setQualityLevel(3); },
         {320, 180}, [](glm::vec3 before, glm::vec3 after) { EXPECT_NEAR(after.r, before.r, 6.0f); }},
    };
    WindowRun w;
    ASSERT_TRUE(w.opened);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.clearScene();
        QualitySettings::setQualityLevel(QualitySettings::kDefaultLevel);  // one case raises it
        Stage s = buildStage(w.h.engine());
        w.backend.keepPixels(true);
        w.frames(2);
        const glm::vec3 before = meanAround(w, c.at.x, c.at.y);
        c.change(w.h.engine(), s);
        w.frames(20);
        c.check(before, meanAround(w, c.at.x, c.at.y));
    }
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

// The sky alone, zenith blue, horizon green and below it red, seen by a camera pitched by
// `pitchDegrees` (positive looks down) and turned by `yawDegrees`; no sun unless `sunAhead`, a
// sun straight along the camera's sight.
TEST(WindowPictures, TheSkyShowsWhatLiesAlongEachPixelsView) {
    struct Case {
        const char* name;
        float pitchDegrees, yawDegrees;
        bool sunAhead;
        glm::ivec2 at;  // game pixels, origin lower left, of the 640x360 window
        glm::vec3 expected;
    };
    const glm::vec3 zenith(0, 0, 255), horizon(0, 255, 0), ground(255, 0, 0);
    const Case cases[] = {
        {"straight up is the zenith", -89.0f, 0.0f, false, {320, 180}, zenith},
        {"straight down is the ground", 89.0f, 0.0f, false, {320, 180}, ground},
        {"level, the middle row is the horizon", 0.0f, 0.0f, false, {320, 180}, horizon},
        {"level and turned, still the horizon", 0.0f, 130.0f, false, {100, 180}, horizon},
        // The view is 60 degrees high: pitched by 28, one edge lies 2 degrees off the horizon.
        {"looking up, the bottom edge shows the horizon", -28.0f, 0.0f, false, {320, 11}, horizon},
        {"looking up, the top edge is well into the zenith's blue", -28.0f, 0.0f, false, {320, 349}, zenith},
        {"looking down, the top edge shows the horizon", 28.0f, 0.0f, false, {320, 349}, horizon},
        {"looking down, the bottom edge is the ground", 28.0f, 0.0f, false, {320, 11}, ground},
        {"the sun's disc where the sun is, off the middle too", -20.0f, 60.0f, true, {320, 180}, glm::vec3(255)},
    };
    WindowRun w;
    ASSERT_TRUE(w.opened);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.clearScene();
        Engine& e = w.h.engine();
        Sky& sky = e.createObject("Sky").addComponent<Sky>();
        auto look = std::make_shared<SkyMaterial>();
        look->zenithColour = zenith / 255.0f;
        look->horizonColour = horizon / 255.0f;
        look->groundColour = ground / 255.0f;
        sky.material = look;
        SceneObject& cam = e.createObject("Camera");
        cam.node().setEulerAngles({c.pitchDegrees, c.yawDegrees, 0});
        cam.addComponent<Camera>();
        if (c.sunAhead) {
            SceneObject& sun = e.createObject("Sun");
            // The sun shines towards the camera, so it stands where the camera looks.
            sun.node().setEulerAngles({-c.pitchDegrees, c.yawDegrees + 180.0f, 0});
            Light& l = sun.addComponent<Light>();
            l.type = LightType::Directional;
            l.intensity = 1.0f;
        }
        w.backend.keepPixels(true);
        w.frames(2);
        const glm::vec3 seen = meanAround(w, c.at.x, c.at.y);
        // The colour nearest of the three (white for the sun), by a clear margin.
        const glm::vec3 all[] = {zenith, horizon, ground, glm::vec3(255)};
        float nearest = 1e9f, second = 1e9f;
        glm::vec3 best(0.0f);
        for (const glm::vec3& k : all) {
            const float d = glm::distance(seen, k);
            if (d < nearest) {
                second = nearest;
                nearest = d;
                best = k;
            } else if (d < second) {
                second = d;
            }
        }
        EXPECT_EQ(best, c.expected) << "seen " << seen.r << " " << seen.g << " " << seen.b;
        EXPECT_LT(nearest, second * 0.6f);
    }
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

// Ground seen by a camera 4 m up looking ahead and a little down, under a sun straight above
// unless `sunAngles` say otherwise; a slab 14 m up, above the camera's view, 20 m ahead shades it. Returns how many
// pixels the slab's shadow darkens. Parts of the ground far beyond the shadow map's reach are
// drawn without its lookup: a ground mesh or terrain tile that reaches into it must keep it.
// With `blob`, the game runs as on a small machine, where no shadow map is drawn, and the slab
// has a blob shadow of `blobHalfSize` (its own size unless told).
struct Slab {
    glm::vec3 position{0, 14, 8};
    glm::vec3 angles{0, 0, 0};
    glm::vec3 size{6, 1, 6};
    glm::vec3 blobHalfSize{3, 0.5f, 3};
};
struct Shading {
    int darker = 0;               // pixels
    float lookupShare = 0.0f;     // of the triangles drawn with the slab, the ground's with the lookup
    float lampShare = 0.0f;       // and with the lamps
    std::vector<bool> dark;       // which pixels it darkens
};
Shading shadedPixels(WindowRun& w, const std::function<void(Engine&)>& ground, const glm::vec3& sunAngles = {90, 0, 0},
                     bool blob = false, const Slab& slabPlace = {}) {
    Shading shading;
    std::vector<std::uint8_t> pictures[2];
    QualitySettings::setSmallMachine(blob);
    for (int withSlab = 0; withSlab < 2; ++withSlab) {
        w.clearScene();
        Engine& e = w.h.engine();
        SceneObject& sun = e.createObject("Sun");
        sun.node().setEulerAngles(sunAngles);
        Light& l = sun.addComponent<Light>();
        l.type = LightType::Directional;
        l.castShadows = true;
        e.createObject("Sky").addComponent<Sky>();
        SceneObject& cam = e.createObject("Camera");
        cam.node().setPosition({0, 4, -12});
        cam.node().setEulerAngles({15, 0, 0});
        cam.addComponent<Camera>();
        ground(e);
        if (withSlab == 1) {
            SceneObject& slab = e.createObject("Slab");
            slab.node().setPosition(slabPlace.position);
            slab.node().setEulerAngles(slabPlace.angles);
            slab.addComponent<MeshRenderer>(std::make_shared<const Mesh>(Mesh::box(slabPlace.size)),
                                            makeMaterial({0.5f, 0.5f, 0.5f, 1.0f}));
            if (blob) slab.addComponent<BlobShadow>().halfSizeMeters = slabPlace.blobHalfSize;
        }
        w.backend.keepPixels(true);
        w.frames(2);
        pictures[withSlab] = w.backend.lastPixels();
        const RenderStats& stats = w.backend.renderer().stats();
        shading.lookupShare = static_cast<float>(stats.shadowedGroundTriangles) / static_cast<float>(std::max(stats.triangles, 1L));
        shading.lampShare = static_cast<float>(stats.lampLitGroundTriangles) / static_cast<float>(std::max(stats.triangles, 1L));
    }
    QualitySettings::setSmallMachine(false);
    for (std::size_t i = 0; i + 3 < pictures[0].size(); i += 4) {
        const int before = pictures[0][i] + pictures[0][i + 1] + pictures[0][i + 2];
        const int after = pictures[1][i] + pictures[1][i + 1] + pictures[1][i + 2];
        shading.dark.push_back(after < before - 60);
        if (shading.dark.back()) ++shading.darker;
    }
    return shading;
}

TEST(WindowPictures, GroundThatReachesIntoTheShadowMapShowsTheShadowsOnIt) {
    const MaterialRef green = makeMaterial({0.3f, 0.7f, 0.3f, 1.0f});
    const MeshRef plane = std::make_shared<const Mesh>(Mesh::plane(60, 60, 4));
    struct Case {
        const char* name;
        std::function<void(Engine&)> ground;
        glm::vec3 sunAngles{90, 0, 0};
        int atLeast = 1500;  // the slab's shadow, 6 m square 20 m ahead, straight under it
        // A terrain that casts no shadow takes the lookup only on the cells near the slab's
        // shadow, not on its tiles or their rows whole.
        float lookupAtMost = 1.0f;
    };
    // Terrain that casts no shadow of its own is drawn with the lookup only where a mesh's shadow
    // can fall, which a low sun casts well away from the mesh.
    const auto flatTerrain = [](bool castsShadows, float pitDepth = 0.0f) {
        return [castsShadows, pitDepth](Engine& e) {
            auto heights = std::make_shared<TerrainHeights>();
            heights->columns = heights->rows = 129;
            heights->cellMeters = 4.0f;
            heights->heights.assign(129 * 129, 0.0f);
            // One sample 32 m to the left of the slab, within the shadow map's reach.
            heights->heights[static_cast<std::size_t>((64 + 2) * 129 + 64 - 8)] = -pitDepth;
            TerrainRenderer& t = e.createObject("Terrain").addComponent<TerrainRenderer>();
            t.heights = heights;
            t.castShadows = castsShadows;
        };
    };
    const Case cases[] = {
        {"a ground mesh under the slab",
         [&](Engine& e) { e.createObject("Ground").addComponent<MeshRenderer>(plane, green); }},
        {"a ground mesh of two instances, the first far beyond the shadow map's reach",
         [&](Engine& e) {
             MeshRenderer& r = e.createObject("Ground").addComponent<MeshRenderer>(plane, green);
             r.instances = std::make_shared<const std::vector<glm::mat4>>(std::vector<glm::mat4>{
                 glm::translate(glm::mat4(1.0f), {0, 0, 400}), glm::mat4(1.0f)});
         }},
        {"terrain of many tiles, most far beyond the shadow map's reach", flatTerrain(true)},
        {"terrain that casts no shadow, under the slab", flatTerrain(false), {90, 0, 0}, 1500, 0.01f},
        // 14 m further on or aside: 34 m ahead, or 20 m ahead and 14 m to the right.
        {"terrain that casts no shadow, the sun behind the camera", flatTerrain(false), {45, 0, 0}, 300, 0.01f},
        {"terrain that casts no shadow, the sun from one side", flatTerrain(false), {45, 90, 0}, 300, 0.01f},
        // The shadow's cells end where the sunlight meets the ground under it, as without the
        // pit (0.3 %), not 50 m lower (0.8 %).
        {"terrain that casts no shadow, with a pit 50 m deep aside", flatTerrain(false, 50.0f), {45, 0, 0}, 300, 0.004f},
    };
    WindowRun w;
    ASSERT_TRUE(w.opened);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Shading shading = shadedPixels(w, c.ground, c.sunAngles);
        EXPECT_GT(shading.darker, c.atLeast);
        EXPECT_LE(shading.lookupShare, c.lookupAtMost);
    }
}

// On a small machine no shadow map is drawn at the default level: a box with a blob shadow
// shades about the pixels the map's shadow of the same box would, on the ground and on a
// ground mesh, whichever way the sun and the box stand, and only the ground near it pays.
TEST(WindowPictures, ABlobShadowFallsWhereTheShadowMapsWould) {
    const MaterialRef green = makeMaterial({0.3f, 0.7f, 0.3f, 1.0f});
    const MeshRef plane = std::make_shared<const Mesh>(Mesh::plane(60, 60, 4));
    const auto mesh = [&](Engine& e) { e.createObject("Ground").addComponent<MeshRenderer>(plane, green); };
    const auto terrain = [](Engine& e) {
        auto heights = std::make_shared<TerrainHeights>();
        heights->columns = heights->rows = 129;
        heights->cellMeters = 4.0f;
        heights->heights.assign(129 * 129, 0.0f);
        TerrainRenderer& t = e.createObject("Terrain").addComponent<TerrainRenderer>();
        t.heights = heights;
        t.castShadows = false;
    };
    // A dim lamp over the shadow, or far beside it: the ground its light reaches is drawn apart.
    const auto lampAt = [terrain](glm::vec3 at) {
        return [terrain, at](Engine& e) {
            terrain(e);
            SceneObject& lamp = e.createObject("Lamp");
            lamp.node().setPosition(at);
            Light& l = lamp.addComponent<Light>();
            l.intensity = 0.2f;
            l.rangeMeters = 12.0f;
        };
    };
    struct Case {
        const char* name;
        std::function<void(Engine&)> ground;
        glm::vec3 sunAngles;
        Slab slab{};
        float lookupAtMost = 0.01f;
        float lampsAtMost = 0.0f;  // of the triangles, the ground's drawn with the lamps
    };
    // A block standing on the ground in sight, its blob's box a little larger than it: the
    // shadow starts at its foot, and neither the ground on the sun's side nor the block's own
    // faces inside the box are shaded.
    const Slab block{{0, 1.5f, 14}, {0, 30, 0}, {2, 3, 2}, {1.2f, 1.6f, 1.2f}};
    const Case cases[] = {
        {"a ground mesh, the sun straight above", mesh, {90, 0, 0}},
        {"terrain, the sun straight above", terrain, {90, 0, 0}},
        {"terrain, the sun behind the camera", terrain, {45, 0, 0}},
        {"terrain, the sun from one side", terrain, {45, 90, 0}},
        {"a ground mesh, the sun from one side", mesh, {45, 90, 0}},
        // Its side faces the sun more than its top: the blob is drawn from that face.
        {"terrain, the box stood on its edge, the sun from one side", terrain, {45, 90, 0}, {.angles = {0, 0, 80}}},
        {"terrain, the box turned and tipped, the sun low", terrain, {30, 60, 0}, {.angles = {20, 35, 10}}},
        {"terrain, a block standing on it, the sun low from one side", terrain, {35, 90, 0}, block},
        {"terrain, a block standing on it, the sun low behind the camera", terrain, {35, 20, 0}, block},
        {"terrain under a lamp's light", lampAt({0, 2, 8}), {90, 0, 0}, {}, 0.01f, 0.05f},
        {"terrain, a lamp lighting elsewhere", lampAt({40, 2, 8}), {90, 0, 0}, {}, 0.01f, 0.05f},
    };
    WindowRun w;
    ASSERT_TRUE(w.opened);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Shading map = shadedPixels(w, c.ground, c.sunAngles, false, c.slab);
        const Shading blob = shadedPixels(w, c.ground, c.sunAngles, true, c.slab);
        int both = 0, either = 0;
        for (std::size_t i = 0; i < map.dark.size(); ++i) {
            both += map.dark[i] && blob.dark[i] ? 1 : 0;
            either += map.dark[i] || blob.dark[i] ? 1 : 0;
        }
        ASSERT_GT(map.darker, 300);
        EXPECT_GT(static_cast<float>(both), 0.75f * static_cast<float>(either)) << both << " of " << either;
        EXPECT_LE(blob.lookupShare, c.lookupAtMost);
        EXPECT_LE(blob.lampShare, c.lampsAtMost);
        if (c.lampsAtMost > 0.0f) {
            EXPECT_GT(blob.lampShare, 0.0f) << "the ground under the lamp is drawn with it";
        }
    }
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

// Flat ground of `samples` x `samples` heights `cellMeters` apart around `centre`, under a sun
// straight above, seen by a camera at `eye` looking `pitchDegrees` down along +z.
struct FlatGround {
    SceneObject& camera;
    TerrainRenderer& terrain;
};
FlatGround flatGroundAtNoon(Engine& e, const glm::vec3& eye, float pitchDegrees, int samples, float cellMeters, const glm::vec3& centre) {
    SceneObject& sun = e.createObject("Sun");
    sun.node().setEulerAngles({90, 0, 0});
    sun.addComponent<Light>().type = LightType::Directional;
    e.createObject("Sky").addComponent<Sky>();
    SceneObject& cam = e.createObject("Camera");
    cam.node().setPosition(eye);
    cam.node().setEulerAngles({pitchDegrees, 0, 0});
    cam.addComponent<Camera>();
    auto heights = std::make_shared<TerrainHeights>();
    heights->columns = heights->rows = samples;
    heights->cellMeters = cellMeters;
    heights->centre = centre;
    heights->heights.assign(static_cast<std::size_t>(samples) * static_cast<std::size_t>(samples), 0.0f);
    TerrainRenderer& t = e.createObject("Terrain").addComponent<TerrainRenderer>();
    t.heights = heights;
    return {cam, t};
}

// Flat ground of one layer, seen from 4 m up under a sun straight above, at every quality level:
// the lower levels blend and light the ground more cheaply than the highest, and each layer must
// still show there as it does at the highest, and apart from the others.
TEST(WindowPictures, EachGroundLayerLooksAlikeAtEveryQualityLevel) {
    struct Case {
        const char* name;
        std::function<void(TerrainLayers&)> layer;
    };
    const Case cases[] = {
        {"grass", [](TerrainLayers&) {}},
        {"dirt", [](TerrainLayers& l) { l.dirtBelowMeters = 10.0f; }},
        {"rock", [](TerrainLayers& l) { l.rockSlopeDegrees = 0.0f; }},
        {"snow", [](TerrainLayers& l) { l.snowAboveMeters = -10.0f; }},
    };
    constexpr int kLevels = static_cast<int>(QualitySettings::kPresets.size());
    constexpr int kHighest = kLevels - 1;
    WindowRun w;
    ASSERT_TRUE(w.opened);
    glm::vec3 seen[std::size(cases)][kLevels];
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        for (int level = 0; level < kLevels; ++level) {
            w.clearScene();
            QualitySettings::setQualityLevel(level);
            Engine& e = w.h.engine();
            cases[c].layer(flatGroundAtNoon(e, {0, 4, 0}, 30.0f, 33, 1.0f, {0, 0, 10}).terrain.layers);
            w.backend.keepPixels(true);
            w.frames(2);
            seen[c][level] = meanAround(w, 320, 180);
        }
    }
    QualitySettings::setQualityLevel(QualitySettings::kDefaultLevel);
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        for (int level = 0; level < kLevels; ++level) {
            SCOPED_TRACE(std::string(cases[c].name) + " at " + std::string(QualitySettings::kPresets[static_cast<std::size_t>(level)].name));
            const glm::vec3& s = seen[c][level];
            EXPECT_LT(glm::distance(s, seen[c][kHighest]), 12.0f) << "seen " << s.r << " " << s.g << " " << s.b;
            for (std::size_t other = 0; other < c; ++other)
                EXPECT_GT(glm::distance(s, seen[other][level]), 30.0f) << "like " << cases[other].name;
        }
    }
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

// The mean of red, green and blue summed over rows `bottom` to `top` (game coordinates, origin
// lower left), and how far pixels lie from it on average.
struct Spread {
    float mean = 0.0f;
    float deviation = 0.0f;
};
Spread spreadOfRows(const WindowRun& w, const std::vector<std::uint8_t>& pixels, int bottom, int top) {
    std::vector<float> sums;
    for (int y = bottom; y <= top; ++y) {
        for (int x = 40; x < w.width - 40; ++x) {
            const glm::ivec4 p = w.pixel(pixels, x, y);
            sums.push_back(static_cast<float>(p.r + p.g + p.b));
        }
    }
    Spread s;
    for (float v : sums) s.mean += v / static_cast<float>(sums.size());
    for (float v : sums) s.deviation += std::abs(v - s.mean) / static_cast<float>(sums.size());
    return s;
}

// The mean difference of red, green and blue summed between two pictures over rows `bottom` to `top`.
float changeOfRows(const WindowRun& w, const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int bottom, int top) {
    float sum = 0.0f;
    int n = 0;
    for (int y = bottom; y <= top; ++y) {
        for (int x = 40; x < w.width - 40; ++x, ++n) {
            const glm::ivec4 p = w.pixel(a, x, y), q = w.pixel(b, x, y);
            sum += static_cast<float>(std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b));
        }
    }
    return sum / static_cast<float>(n);
}

// Grass seen from a quad's height out to the horizon, at every quality level: near the camera the
// grain shows; where its cells are smaller than a pixel it has faded out, as otherwise the far
// ground would flicker when the camera moves a few centimetres.
TEST(WindowPictures, TheGroundsGrainShowsNearAndDoesNotFlickerFarOut) {
    constexpr int kLevels = static_cast<int>(QualitySettings::kPresets.size());
    WindowRun w;
    ASSERT_TRUE(w.opened);
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(QualitySettings::kPresets[static_cast<std::size_t>(level)].name);
        w.clearScene();
        QualitySettings::setQualityLevel(level);
        Engine& e = w.h.engine();
        SceneObject& cam = flatGroundAtNoon(e, {0, 1.5f, 0}, 10.0f, 41, 2.0f, {0, 0, 38}).camera;
        w.backend.keepPixels(true);
        w.frames(2);
        const std::vector<std::uint8_t> before = w.backend.lastPixels();
        cam.node().setPosition({0.05f, 1.5f, 0});
        w.frames(1);
        // The lowest rows see the ground 2 to 3 m away; rows 212 to 222, 20 to 35 m away.
        const Spread near = spreadOfRows(w, before, 10, 60);
        const float farChange = changeOfRows(w, before, w.backend.lastPixels(), 212, 222);
        EXPECT_GT(near.deviation, 0.05f * near.mean);
        EXPECT_LT(farChange, 2.0f);
    }
    QualitySettings::setQualityLevel(QualitySettings::kDefaultLevel);
}

}  // namespace
}  // namespace tq
