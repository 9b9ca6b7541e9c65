#include "platform/backends/sdl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/backends/sdl/GlCalls.h"
#include "platform/backends/sdl/GlCulling.h"
#include "platform/backends/sdl/GlDriverThreads.h"
#include "platform/backends/sdl/GlInstances.h"
#include "platform/backends/sdl/GlMeshes.h"
#include "platform/backends/sdl/GlMultisample.h"
#include "platform/backends/sdl/GlParticles.h"
#include "platform/backends/sdl/GlShaders.h"
#include "platform/backends/sdl/GlShadows.h"
#include "platform/backends/sdl/GlSky.h"
#include "platform/backends/sdl/GlTerrain.h"
#include "platform/core/Engine.h"
#include "platform/core/Noise.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Sky.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/ui/SafeArea.h"

namespace tq {

namespace {

constexpr int kMaxLights = 8;
// The most blob shadows' boxes a scene program takes: a vehicle and what stands beside it.
constexpr int kMaxBlobs = 2;

// Where a scene program's sunlight comes from: all of it (what no shadow can reach), the shadow
// map's, or what the blob shadows' boxes leave (where no map is drawn).
enum class SunShade { Sunlit, Map, Blobs };

// Tiling value noise of four sizes, one a channel (8, 16, 32 and 64 cells across).
std::vector<std::uint8_t> tilingNoise(int size) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const int periods[4] = {8, 16, 32, 64};
    for (int c = 0; c < 4; ++c) {
        const int period = periods[c];
        const auto seed = static_cast<std::uint32_t>(c * 7919 + 1);
        // Lattice points one period apart are the same point, so the texture tiles.
        const auto corner = [period, seed](int x, int y) {
            x = ((x % period) + period) % period;
            y = ((y % period) + period) % period;
            std::uint32_t h = Noise::latticeHash(x, y, seed);
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            return static_cast<float>(h & 0xFFFF) / 65535.0f;
        };
        const float cell = static_cast<float>(size) / static_cast<float>(period);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float value = Noise::smoothLattice(static_cast<float>(x) / cell, static_cast<float>(y) / cell, corner);
                pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4 +
                       static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::lround(value * 255.0f));
            }
        }
    }
    return pixels;
}


// The smallest sphere around both (xyz centre, w radius; a negative radius is no sphere).
glm::vec4 mergeSpheres(const glm::vec4& a, const glm::vec4& b) {
    if (a.w < 0.0f) return b;
    const glm::vec3 ca(a), cb(b);
    const float d = glm::distance(ca, cb);
    if (d + b.w <= a.w) return a;
    if (d + a.w <= b.w) return b;
    const float radius = (d + a.w + b.w) * 0.5f;
    return glm::vec4(ca + (cb - ca) * ((radius - a.w) / d), radius);
}

// The lamps nearest the eye, as the scene programs take them, with what they can light: a sphere
// around it all (`reach`) and points whose hull holds it (`hull`).
struct Lamps {
    int count = 0;
    std::vector<glm::vec4> position, colour, direction;
    glm::vec4 reach{0.0f, 0.0f, 0.0f, -1.0f};
    std::vector<glm::vec3> hull;

    bool reaches(const glm::vec3& centre, float radius) const {
        return count > 0 && glm::distance(centre, glm::vec3(reach)) < reach.w + radius;
    }
};

Lamps nearestLamps(std::vector<const Light*>& lamps, const glm::vec3& eye) {
    std::sort(lamps.begin(), lamps.end(), [&eye](const Light* a, const Light* b) {
        return glm::distance(a->node().position(), eye) < glm::distance(b->node().position(), eye);
    });
    Lamps out;
    out.count = std::min(static_cast<int>(lamps.size()), kMaxLights);
    for (int i = 0; i < out.count; ++i) {
        const Light* l = lamps[static_cast<std::size_t>(i)];
        const float range = std::max(l->rangeMeters, 0.01f);
        const bool spot = l->type == LightType::Spot;
        const float halfCos = std::cos(glm::radians(std::clamp(l->spotAngleDegrees, 1.0f, 179.0f) * 0.5f));
        const glm::vec3 at = l->node().position(), forward = l->node().forward();
        out.position.emplace_back(at, 1.0f / (range * range));
        out.colour.emplace_back(l->colour * l->intensity, 0.0f);
        out.direction.emplace_back(forward, spot ? halfCos : -2.0f);
        // A narrow beam fits in the sphere through its apex and its far rim.
        glm::vec4 sphere(at, range);
        if (spot && halfCos >= 0.5f) sphere = glm::vec4(at + forward * (range / (2.0f * halfCos)), range / (2.0f * halfCos));
        out.reach = mergeSpheres(out.reach, sphere);
        if (spot && halfCos > 0.05f) {
            // The beam: its apex, two rings (octagons widened to hold their circles) and its tip.
            out.hull.push_back(at);
            const float sine = std::sqrt(1.0f - halfCos * halfCos);
            for (float along : {0.5f, 1.0f}) {
                for (int k = 0; k < 8; ++k) {
                    const float a = glm::two_pi<float>() * static_cast<float>(k) / 8.0f;
                    const glm::vec3 side = l->node().right() * std::cos(a) + l->node().up() * std::sin(a);
                    out.hull.push_back(at + (forward * halfCos + side * sine * 1.09f) * (range * along));
                }
            }
            out.hull.push_back(at + forward * range);
        } else {
            for (int k = 0; k < 8; ++k)
                out.hull.push_back(at + glm::vec3(k & 1 ? range : -range, k & 2 ? range : -range, k & 4 ? range : -range));
        }
    }
    return out;
}

// The blob shadows' boxes nearest the eye, as the scene programs take them, each with a sphere
// around it. Each box is given by its face turned most to the sun (`across` and `along` it, out of
// it over how far the sunlight runs a metre out: `normal`), the face's half size and how far the
// sunlight's crossing of it moves through the box's depth (`shape`), and the sunlight across and
// along the face, the box's half depth along it and the shadow's edge's softness (`sun`).
struct BlobBoxes {
    int count = 0;
    std::array<glm::vec3, kMaxBlobs> centre{}, across{}, along{}, normal{};
    std::array<glm::vec4, kMaxBlobs> shape{};
    std::array<glm::vec4, kMaxBlobs> sun{};
    std::vector<glm::vec4> spheres;  // xyz centre, w radius
};

BlobBoxes nearestBoxes(std::vector<const BlobShadow*>& blobs, const glm::vec3& eye, const glm::vec3& toSun) {
    std::sort(blobs.begin(), blobs.end(), [&eye](const BlobShadow* a, const BlobShadow* b) {
        return glm::distance(a->node().position(), eye) < glm::distance(b->node().position(), eye);
    });
    BlobBoxes out;
    out.count = std::min(static_cast<int>(blobs.size()), kMaxBlobs);
    for (int i = 0; i < out.count; ++i) {
        const BlobShadow& b = *blobs[static_cast<std::size_t>(i)];
        const Node& n = b.node();
        const glm::vec3 half = glm::abs(b.halfSizeMeters);
        std::array<glm::vec3, 3> axes = {n.right(), n.up(), n.forward()};
        // The face most turned to the sun: at least 1/sqrt(3) of the light falls square on it.
        std::size_t facing = 0;
        for (std::size_t a = 1; a < 3; ++a) {
            if (std::abs(glm::dot(toSun, axes[a])) > std::abs(glm::dot(toSun, axes[facing]))) facing = a;
        }
        const std::size_t a = (facing + 1) % 3, c = (facing + 2) % 3;
        // Turned out towards the sun.
        if (glm::dot(toSun, axes[facing]) < 0.0f) axes[facing] = -axes[facing];
        const float square = glm::dot(toSun, axes[facing]);
        const float depth = half[static_cast<glm::length_t>(facing)];
        const auto k = static_cast<std::size_t>(i);
        out.centre[k] = n.transformPoint(b.centreMeters);
        out.across[k] = axes[a];
        out.along[k] = axes[c];
        out.normal[k] = axes[facing] / square;
        const glm::vec2 spread = (2.0f * depth / square) * glm::vec2(glm::dot(toSun, axes[a]), glm::dot(toSun, axes[c]));
        const glm::vec2 face = glm::max(glm::vec2(half[static_cast<glm::length_t>(a)], half[static_cast<glm::length_t>(c)]), 0.01f);
        out.shape[k] = glm::vec4(face, spread);
        const float softness = std::max(b.softnessMeters, 0.01f);
        out.sun[k] = glm::vec4(glm::dot(toSun, axes[a]), glm::dot(toSun, axes[c]), std::max(depth, 0.01f) / square, softness);
        out.spheres.emplace_back(out.centre[k], glm::length(half) + softness);
    }
    return out;
}

// Where the sun's shadows of `casters` (xyz centre, w radius) can fall on the ground, seen from
// above: each sphere swept along the sunlight down to the lowest ground under the sweep (lowered
// while the longer sweep finds lower ground, and never below `groundBelow`), a metre wider all
// round for the shadow map's texels and filtering. Empty when the sun is too low for shadows to
// end nearby.
std::vector<GlTerrain::Area> shadowsOnTheGround(const std::vector<glm::vec4>& casters, const GlTerrain::Visible& terrains,
                                                const glm::vec3& toSun, float groundBelow) {
    std::vector<GlTerrain::Area> shades;
    if (toSun.y < 0.05f) return shades;
    const auto lowestUnder = [&](const GlTerrain::Area& a) {
        float lowest = std::numeric_limits<float>::infinity();
        for (const auto& [t, g] : terrains) {
            if (t->heights) lowest = std::min(lowest, t->heights->lowestIn(a.min, a.max));
        }
        return std::isfinite(lowest) ? std::max(lowest, groundBelow) : groundBelow;
    };
    for (const glm::vec4& caster : casters) {
        const glm::vec3 centre(caster);
        const float radius = caster.w;
        const glm::vec2 at(centre.x, centre.z);
        const auto sweptTo = [&](float floor) -> GlTerrain::Area {
            const glm::vec3 end = centre - toSun * (std::max(centre.y + radius - floor, 0.0f) / toSun.y);
            const glm::vec2 to(end.x, end.z);
            return {glm::min(at, to) - (radius + 1.0f), glm::max(at, to) + (radius + 1.0f)};
        };
        float floor = lowestUnder({at - radius, at + radius});
        GlTerrain::Area swept = sweptTo(floor);
        // Each step lowers the floor by less on ground falling away more gently than the
        // sunlight: a few settle it to within a quarter metre, which the metre round the
        // sweep covers; one that has not settled goes down to `groundBelow`.
        constexpr int kSteps = 6;
        for (int step = 0; step < kSteps; ++step) {
            const float lower = lowestUnder(swept);
            if (lower >= floor - 0.25f) break;
            floor = step + 1 < kSteps ? lower : groundBelow;
            swept = sweptTo(floor);
        }
        shades.push_back(swept);
    }
    return shades;
}

// The scene's sun (its first directional light that is on), its other lamps that are on, the
// blob shadows, its sky and its fog.
struct SceneLight {
    const Light* sun = nullptr;
    std::vector<const Light*> lamps;
    std::vector<const BlobShadow*> blobs;
    const Fog* fog = nullptr;
    SkyAndFog skyAndFog;
};

SceneLight sceneLight(Engine& engine) {
    SceneLight out;
    for (const Light* l : engine.liveComponents<Light>()) {
        if (!l->isOn()) continue;
        if (l->type == LightType::Directional) {
            if (out.sun == nullptr) out.sun = l;
        } else {
            out.lamps.push_back(l);
        }
    }
    for (const BlobShadow* b : engine.liveComponents<BlobShadow>()) {
        if (b->isActiveAndEnabled()) out.blobs.push_back(b);
    }
    const Sky* sky = engine.liveComponents<Sky>().front();
    out.fog = engine.liveComponents<Fog>().front();
    SkyAndFog& s = out.skyAndFog;
    s.look = sky != nullptr && sky->material ? *sky->material : SkyMaterial{};
    s.fogOn = out.fog != nullptr;
    s.fogColour = out.fog != nullptr ? out.fog->colour : s.look.horizonColour;
    s.sunDirection = out.sun != nullptr ? -out.sun->node().forward() : glm::normalize(glm::vec3(0.3f, 0.8f, 0.2f));
    s.sunColour = out.sun != nullptr ? out.sun->colour * out.sun->intensity : glm::vec3(0.0f);
    return out;
}

// One camera's view of the frame: its matrices, the shadow map's box or the blob shadows, the
// lamps it lights with and where its fog lies.
struct CameraView {
    const Camera* camera = nullptr;
    glm::mat4 viewProjection{1.0f};
    std::array<Plane, 6> planes{};
    glm::vec3 eye{0.0f};
    bool castShadows = false;  // into the shadow map
    glm::mat4 lightViewProjection{1.0f};
    std::array<Plane, 6> lightPlanes{};
    // Without the map: the blob shadows' boxes, and where their shadows can fall seen from above.
    BlobBoxes boxes;
    std::vector<GlTerrain::Area> blobReach;
    Lamps lit;
    float fogStart = 0.0f, fogEnd = 0.0f;
    // How wide a scene pixel is, in metres, one metre from the eye.
    float pixelMeters = 0.0f;

    // What the shaded builds take the sunlight from.
    SunShade shade() const { return castShadows ? SunShade::Map : boxes.count > 0 ? SunShade::Blobs : SunShade::Sunlit; }
    // What lies wholly outside the shadow map's box, or the blob shadows' reach, is drawn with the
    // sunlit builds.
    bool shadowReaches(const glm::vec3& centre, float radius) const {
        if (castShadows) return sphereVisible(lightPlanes, centre, radius);
        const glm::vec2 lo = glm::vec2(centre.x, centre.z) - radius, hi = glm::vec2(centre.x, centre.z) + radius;
        return std::any_of(blobReach.begin(), blobReach.end(), [&](const GlTerrain::Area& a) {
            return a.min.x <= hi.x && a.max.x >= lo.x && a.min.y <= hi.y && a.max.y >= lo.y;
        });
    }
};

// A batch's instances in a camera's view, with their place in the upload; `reached` when a lamp
// can light one of them, `shadowed` when they lie in the shadow map's box.
struct InView {
    const MeshBatch* batch;
    GlInstances::Run run;
    bool reached;
    bool shadowed;
};

// What a mesh's material asks of its program; each combination has builds of its own.
constexpr int kPlainMaterial = 0;
constexpr int kTexturedMaterial = 1;  // its colour times a texture
constexpr int kShinyMaterial = 2;     // a highlight of the sun
constexpr int kUnlitMaterial = 4;     // its own colour: no sun, shadow, lamps or highlight

// The quality level from which the ground's layers are blended per pixel.
constexpr int kDetailedGroundLevel = 3;

int materialBuild(const Material& mat) {
    if (mat.unlit) return kUnlitMaterial | (mat.texture && mat.texture->valid() ? kTexturedMaterial : 0);
    return (mat.texture && mat.texture->valid() ? kTexturedMaterial : 0) | (mat.shininess > 0.0f ? kShinyMaterial : 0);
}

}  // namespace

struct GlRenderer::Impl {
    // The scene programs, each made when first needed: software drivers pay for every lamp on
    // every pixel (and for a loop of a varying count even when it is empty), and for both sides
    // of every branch, so each draw gets a build with exactly what it needs. Terrain has a build
    // of its own; a mesh's build follows its material (texture, highlight, unlit); each comes
    // per number of lamps that reach it, and sunlit (without the shadow map's lookup) for what
    // lies outside the map's reach; where no map is drawn, the blob shadows' build takes its place.
    std::map<int, Program> builds;

    // The program for `lamps` lamps (and `blobs` blob shadows' boxes); the lampless one if that
    // build does not compile, and the sunlit one if the blob shadows' does not.
    const Program& sceneProgram(bool terrain, int lamps, SunShade shade = SunShade::Map, int material = kPlainMaterial,
                                int blobs = 1) {
        if (material & kUnlitMaterial) {
            // Light does not reach it: one build whatever the lamps and the shadow.
            lamps = 0;
            shade = SunShade::Sunlit;
        }
        const int count = std::clamp(lamps, 0, kMaxLights);
        const int boxes = std::clamp(blobs, 1, kMaxBlobs);
        // Sunlit, the map, or one build per number of boxes.
        const int shading = shade == SunShade::Blobs ? 1 + boxes : static_cast<int>(shade);
        // Below the highest quality level the ground is blended and lit at its vertices.
        const bool vertexBlend = terrain && QualitySettings::qualityLevel() < kDetailedGroundLevel;
        const int key = (((material * 2 + (terrain ? 1 : 0)) * 2 + (vertexBlend ? 1 : 0)) * (2 + kMaxBlobs) + shading) * (kMaxLights + 1) + count;
        Program& build = builds[key];
        if (build.id == 0) {
            std::string defines = terrain ? "#define TERRAIN\n" : "";
            if (vertexBlend) defines += "#define VERTEX_BLEND\n";
            if (shade == SunShade::Sunlit) defines += "#define SUNLIT\n";
            if (shade == SunShade::Blobs) defines += "#define BLOBS " + std::to_string(boxes) + "\n";
            if (count > 0) defines += "#define LAMPS " + std::to_string(count) + "\n";
            if (material & kTexturedMaterial) defines += "#define TEXTURED\n";
            if (material & kShinyMaterial) defines += "#define SHINY\n";
            if (material & kUnlitMaterial) defines += "#define UNLIT\n";
            defines += shaders::kFogColourAlong;
            std::string error;
            build.id = linkProgram(withDefines(shaders::kSceneVertex, defines.c_str()).c_str(),
                                   withDefines(shaders::kSceneFragment, defines.c_str()).c_str(), error);
            if (build.id == 0 && count > 0) return sceneProgram(terrain, 0, shade, material, boxes);
            if (build.id == 0 && shade == SunShade::Blobs) return sceneProgram(terrain, count, SunShade::Sunlit, material);
        }
        return build;
    }
    GlMeshes meshes;
    GlInstances instances;
    GlTerrain terrain;
    GlShadows shadows;
    GlSky sky;
    GlParticles particles;
    GlMultisample msaa;
    GLuint noiseTexture = 0;
    // The part of the scene's picture (x, y, width, height) that the ad banners leave in sight;
    // the pixels under them are not worth shading.
    glm::ivec4 inSight{0};
    bool partlyCovered = false;

    // The frame's steps around the cameras' passes.
    CameraView view(const Camera& camera, float aspect, SunShade shade, SceneLight& light, const GlTerrain::Visible& terrains) const;
    // Sizes the scene's picture and the shadow map for this frame; what the sun's shadows come from.
    SunShade prepareTargets(int width, int height, const SceneLight& light, RenderStats& stats);
    void findInSight(const Engine& engine, int width, int height, RenderStats& stats);
    // Keeps what is drawn to the part in sight (on) or lets it go for other targets (off).
    void keepInSight(DriverWork& work, bool on) const;
    void clearToHorizon(const SkyMaterial& skyLook, RenderStats& stats);
    void finishFrame(int width, int height, RenderStats& stats);
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    // The context may already be gone at exit; GL objects go with it.
}

bool GlRenderer::init(std::string& error) {
    Impl& r = *impl_;
    // The terrain's variant of the scene program: a separate program rather than a branch, as
    // software drivers pay for both sides of a branch. The one-lamp builds are made now, so a
    // fault in the lamps' code shows at start; the others when first needed.
    for (bool terrain : {false, true}) {
        if (r.sceneProgram(terrain, 0).id == 0) {
            error += "the scene program does not compile";
            return false;
        }
        if (r.sceneProgram(terrain, 1).id == r.sceneProgram(terrain, 0).id) {
            error += "the lamps' build of the scene program does not compile";
            return false;
        }
    }
    for (int material : {kTexturedMaterial, kShinyMaterial, kTexturedMaterial | kShinyMaterial, kUnlitMaterial,
                         kUnlitMaterial | kTexturedMaterial}) {
        if (r.sceneProgram(false, 0, SunShade::Map, material).id == 0) {
            error += "a material's build of the scene program does not compile";
            return false;
        }
    }
    if (!r.shadows.init(error) || !r.sky.init(error) || !r.particles.init(error)) return false;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    QualitySettings::setSmallMachine(isSmallMachine(renderer != nullptr ? renderer : "", usableCores()));
    r.meshes.init();
    r.instances.init(r.meshes.instanceBuffer());
    constexpr int kNoiseSize = 256;
    const std::vector<std::uint8_t> noise = tilingNoise(kNoiseSize);
    glGenTextures(1, &r.noiseTexture);
    glBindTexture(GL_TEXTURE_2D, r.noiseTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kNoiseSize, kNoiseSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, noise.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Bilinear within the nearest mip level: half the reads of trilinear, and noise hides the seams.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return glGetError() == GL_NO_ERROR;
}

namespace {

// One camera's part of the frame, step by step.
class CameraPass {
public:
    CameraPass(GlRenderer::Impl& r, RenderStats& stats, const SceneLight& light, const CameraView& view)
        : r_(r), stats_(stats), work_(stats.scene), light_(light), view_(view) {}

    void drawShadowMap(const MeshBatches& batches, const GlTerrain::Visible& terrains);
    void setDepthState();
    void bindSharedTextures();
    std::vector<GlTerrain::Area> meshShadowsOnTheGround(const MeshBatches& batches, const GlTerrain::Visible& terrains,
                                                        float groundBelow) const;
    void drawTerrain(const GlTerrain::Visible& terrains, const MeshBatches& batches);
    std::vector<InView> batchesInView(const MeshBatches& batches);
    void drawBatches(const std::vector<InView>& inView);

private:
    void useProgram(const Program& p);

    GlRenderer::Impl& r_;
    RenderStats& stats_;
    DriverWork& work_;
    const SceneLight& light_;
    const CameraView& view_;
    // The programs that have this camera's shared values already.
    std::vector<GLuint> prepared_;
    GLuint boundTexture_ = 0;
    bool textureKnown_ = false;
};

}  // namespace

CameraView GlRenderer::Impl::view(const Camera& camera, float aspect, SunShade shade, SceneLight& light,
                                  const GlTerrain::Visible& terrains) const {
    const QualityPreset& quality = QualitySettings::current();
    CameraView v;
    v.camera = &camera;
    const float drawDistance = std::min(camera.farMeters, quality.drawDistanceMeters);
    const glm::mat4 projection =
        glm::perspective(glm::radians(camera.fieldOfViewDegrees), aspect, camera.nearMeters, drawDistance);
    v.viewProjection = projection * camera.viewMatrix();
    v.pixelMeters = 2.0f * std::tan(glm::radians(camera.fieldOfViewDegrees) * 0.5f) / static_cast<float>(std::max(msaa.sceneHeight(), 1));
    v.planes = frustumPlanes(v.viewProjection);
    v.eye = camera.node().position();
    v.castShadows = shade == SunShade::Map;
    if (v.castShadows) v.lightViewProjection = shadows.lightViewProjection(v.eye, camera.node().forward(), light.skyAndFog.sunDirection);
    v.lightPlanes = frustumPlanes(v.lightViewProjection);
    if (shade == SunShade::Blobs && !light.blobs.empty()) {
        v.boxes = nearestBoxes(light.blobs, v.eye, light.skyAndFog.sunDirection);
        // Where a sweep does not settle it ends at the lowest ground there is, or 20 m below the
        // lowest box over none.
        float groundBelow = std::numeric_limits<float>::infinity();
        for (const auto& [t, g] : terrains) {
            for (const GpuMesh::Tile& tile : g->tiles) groundBelow = std::min(groundBelow, tile.lowest);
        }
        if (!std::isfinite(groundBelow)) {
            for (const glm::vec4& s : v.boxes.spheres) groundBelow = std::min(groundBelow, s.y - 20.0f);
        }
        v.blobReach = shadowsOnTheGround(v.boxes.spheres, terrains, light.skyAndFog.sunDirection, groundBelow);
        if (v.blobReach.empty()) v.boxes = {};
    }
    v.lit = nearestLamps(light.lamps, v.eye);
    const bool fogOn = light.skyAndFog.fogOn;
    v.fogEnd = fogOn ? std::min(light.fog->endMeters, drawDistance) : drawDistance * 4.0f;
    v.fogStart = fogOn ? std::min(light.fog->startMeters, v.fogEnd) : v.fogEnd;
    return v;
}

SunShade GlRenderer::Impl::prepareTargets(int width, int height, const SceneLight& light, RenderStats& stats) {
    const QualityPreset& quality = QualitySettings::current();
    msaa.ensure(width, height, quality.antiAliasingSamples, QualitySettings::renderScale());
    // The scene's own size; the window's shape still sets the aspect.
    stats.sceneWidth = msaa.sceneWidth();
    stats.sceneHeight = msaa.sceneHeight();
    const bool sunShadows = light.sun != nullptr && light.sun->castShadows && quality.shadowMapSize > 0;
    const int mapSize = sunShadows ? QualitySettings::shadowMapSize() : 0;
    shadows.ensure(mapSize);
    return !sunShadows ? SunShade::Sunlit : mapSize > 0 ? SunShade::Map : SunShade::Blobs;
}

void GlRenderer::Impl::findInSight(const Engine& engine, int width, int height, RenderStats& stats) {
    const glm::ivec2 scene(msaa.sceneWidth(), msaa.sceneHeight());
    inSight = {0, 0, scene.x, scene.y};
    const CoveredScreenAreas* covers = engine.find<CoveredScreenAreas>();
    if (covers != nullptr && width > 0 && height > 0) {
        const UiRect seen = inSightBounds({glm::vec2(0.0f), glm::vec2(width, height)}, covers->rects);
        const glm::vec2 toScene = glm::vec2(scene) / glm::vec2(width, height);
        // A pixel more on each side: stretching the picture to the window blends neighbours.
        const glm::ivec2 lo = glm::clamp(glm::ivec2(glm::floor(seen.min * toScene)) - 1, glm::ivec2(0), scene);
        const glm::ivec2 hi = glm::clamp(glm::ivec2(glm::ceil(seen.max * toScene)) + 1, lo, scene);
        inSight = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    partlyCovered = inSight != glm::ivec4(0, 0, scene.x, scene.y);
    stats.sceneDrawn = {inSight.x, inSight.y, inSight.z, inSight.w};
}

void GlRenderer::Impl::keepInSight(DriverWork& work, bool on) const {
    if (!partlyCovered) return;
    gl::enable(work, GL_SCISSOR_TEST, on);
    if (on) gl::scissor(work, inSight.x, inSight.y, inSight.z, inSight.w);
}

void GlRenderer::Impl::clearToHorizon(const SkyMaterial& skyLook, RenderStats& stats) {
    gl::bindFramebuffer(stats.scene, GL_FRAMEBUFFER, msaa.frameBuffer());
    gl::viewport(stats.scene, 0, 0, msaa.sceneWidth(), msaa.sceneHeight());
    glClearColor(skyLook.horizonColour.r, skyLook.horizonColour.g, skyLook.horizonColour.b, 1.0f);
    keepInSight(stats.scene, true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    keepInSight(stats.scene, false);
}

void GlRenderer::Impl::finishFrame(int width, int height, RenderStats& stats) {
    DriverWork& work = stats.scene;
    msaa.resolveIntoWindow(width, height, work);
    gl::enable(work, GL_DEPTH_TEST, false);
    gl::enable(work, GL_CULL_FACE, false);
    glFrontFace(GL_CCW);
    ++work.stateChanges;
    glBindVertexArray(0);
    glUseProgram(0);
    work.drawCalls = stats.drawCalls;
}

void CameraPass::drawShadowMap(const MeshBatches& batches, const GlTerrain::Visible& terrains) {
    if (!view_.castShadows) return;
    r_.shadows.draw(view_.lightViewProjection, view_.eye, batches, terrains, r_.instances, r_.terrain, r_.msaa.frameBuffer(),
                    r_.msaa.sceneWidth(), r_.msaa.sceneHeight(), stats_);
}

void CameraPass::setDepthState() {
    if (!view_.camera->clearToSky) glClear(GL_DEPTH_BUFFER_BIT);
    gl::enable(work_, GL_DEPTH_TEST, true);
    gl::depthFunc(work_, GL_LESS);
    gl::enable(work_, GL_CULL_FACE, true);
    glCullFace(GL_BACK);
    // The world is left-handed; the view mirrors it, so front faces reach the screen clockwise.
    glFrontFace(GL_CW);
    work_.stateChanges += 2;
}

void CameraPass::bindSharedTextures() {
    gl::bindTexture(work_, GL_TEXTURE1, view_.castShadows ? r_.shadows.texture() : 0);
    gl::bindTexture(work_, GL_TEXTURE2, r_.noiseTexture);
    // Unit 0 stays active from here, so textures made on first use do not land on the others.
    glActiveTexture(GL_TEXTURE0);
}

// What the terrain and the meshes share: camera, sun, sky light, shadow, fog and lamps; set once
// a camera in each program used.
void CameraPass::useProgram(const Program& p) {
    gl::useProgram(work_, p.id);
    if (std::find(prepared_.begin(), prepared_.end(), p.id) != prepared_.end()) return;
    prepared_.push_back(p.id);
    const SkyAndFog& skyAndFog = light_.skyAndFog;
    const SkyMaterial& skyLook = skyAndFog.look;
    const Lamps& lit = view_.lit;
    p.set("uViewProjection", view_.viewProjection);
    p.set("uLightViewProjection", view_.lightViewProjection);
    p.set("uSunDirection", skyAndFog.sunDirection);
    p.set("uSunColour", skyAndFog.sunColour);
    p.set("uSkyAmbient", (skyLook.zenithColour * 0.6f + skyLook.horizonColour * 0.4f) * skyLook.ambientIntensity * 1.6f);
    p.set("uGroundAmbient", skyLook.groundColour * skyLook.ambientIntensity);
    p.set("uShadows", view_.castShadows ? 1 : 0);
    p.set("uShadowTexel", view_.castShadows ? 1.0f / static_cast<float>(r_.shadows.size()) : 0.0f);
    p.set("uCameraPosition", view_.eye);
    p.set("uPixelMeters", view_.pixelMeters);
    p.set("uFogColour", skyAndFog.fogOn ? skyAndFog.fogColour : skyLook.horizonColour);
    p.set("uFogRange", glm::vec2(view_.fogStart, view_.fogEnd));
    p.set("uZenith", skyLook.zenithColour);
    p.set("uHorizon", skyLook.horizonColour);
    p.set("uFogAmount", skyAndFog.fogOn ? 1.0f : 0.0f);
    p.set("uShadowMap", 1);
    p.set("uTexture", 0);
    p.set("uNoise", 2);
    if (lit.count > 0) {
        glUniform4fv(p.at("uLightPosition"), lit.count, glm::value_ptr(lit.position[0]));
        glUniform4fv(p.at("uLightColour"), lit.count, glm::value_ptr(lit.colour[0]));
        glUniform4fv(p.at("uLightDirection"), lit.count, glm::value_ptr(lit.direction[0]));
    }
    p.set("uShininess", 0.0f);
    p.set("uEmission", glm::vec4(0.0f));
    p.set("uColour", glm::vec4(1.0f));
    p.set("uTextureScale", 1.0f);
    if (view_.shade() == SunShade::Blobs) {
        const BlobBoxes& boxes = view_.boxes;
        glUniform3fv(p.at("uBlobCentre"), boxes.count, glm::value_ptr(boxes.centre[0]));
        glUniform3fv(p.at("uBlobAcross"), boxes.count, glm::value_ptr(boxes.across[0]));
        glUniform3fv(p.at("uBlobAlong"), boxes.count, glm::value_ptr(boxes.along[0]));
        glUniform3fv(p.at("uBlobNormal"), boxes.count, glm::value_ptr(boxes.normal[0]));
        glUniform4fv(p.at("uBlobShape"), boxes.count, glm::value_ptr(boxes.shape[0]));
        glUniform4fv(p.at("uBlobSun"), boxes.count, glm::value_ptr(boxes.sun[0]));
    }
}

// Where the shadows of the meshes in the shadow map's box can fall on the ground, seen from above.
std::vector<GlTerrain::Area> CameraPass::meshShadowsOnTheGround(const MeshBatches& batches, const GlTerrain::Visible& terrains,
                                                                float groundBelow) const {
    std::vector<glm::vec4> casters;
    for (const auto& [key, b] : batches) {
        if (!b.castShadows) continue;
        for (const glm::mat4& m : b.models) {
            const glm::vec3 centre(m * glm::vec4(b.mesh->centre, 1.0f));
            const float radius = b.mesh->radius * largestScale(m);
            if (view_.shadowReaches(centre, radius)) casters.emplace_back(centre, radius);
        }
    }
    return shadowsOnTheGround(casters, terrains, light_.skyAndFog.sunDirection, groundBelow);
}

// Terrain first: it covers most of the screen, so the depth test spares the rest. Where the lamps
// can light, the cells under their hull are drawn with them, first; the rest of the ground without
// them, so no pixel pays for lamps that cannot reach it or is drawn twice. Each of those passes
// draws the tiles the shadow map reaches with the shadowed build and the rest with the sunlit one;
// where the ground casts no shadow on itself, a tile in the box takes the lookup only on the cells
// where a mesh's shadow (or a blob shadow) can fall, as every pixel pays for it.
void CameraPass::drawTerrain(const GlTerrain::Visible& terrains, const MeshBatches& batches) {
    const Lamps& lit = view_.lit;
    const int build = lit.count;
    GlTerrain::Area reach{glm::vec2(1e30f), glm::vec2(-1e30f)};
    for (const glm::vec3& p : lit.hull) {
        reach.min = glm::min(reach.min, glm::vec2(p.x, p.z));
        reach.max = glm::max(reach.max, glm::vec2(p.x, p.z));
    }
    const bool byShades = view_.shade() != SunShade::Sunlit && light_.skyAndFog.sunDirection.y >= 0.05f;
    std::vector<GlTerrain::Area> shades;
    if (byShades && view_.castShadows) {
        // Shadows fall no lower than the lowest ground the shadow map reaches.
        float groundBelow = 1e30f;
        for (const auto& [t, g] : terrains) {
            for (const GpuMesh::Tile& tile : g->tiles) {
                if (view_.shadowReaches(tile.centre, tile.radius)) groundBelow = std::min(groundBelow, tile.lowest);
            }
        }
        shades = meshShadowsOnTheGround(batches, terrains, groundBelow);
    } else if (byShades) {
        shades = view_.blobReach;
    }
    // How a tile in view takes the lookup: not at all, on the cells the shades over it reach
    // (`over`, when given, gets those shades), or whole.
    enum class Shade { None, Cells, Whole };
    const auto shadeOf = [&](const GpuMesh& g, const GpuMesh::Tile& tile, bool cutByShades,
                             std::vector<GlTerrain::Area>* over) -> Shade {
        if (!view_.shadowReaches(tile.centre, tile.radius)) return Shade::None;
        if (!cutByShades) return Shade::Whole;
        const glm::vec2 lo = g.gridOrigin + glm::vec2(tile.cellX, tile.cellZ) * g.cellMeters;
        const glm::vec2 hi = lo + glm::vec2(tile.across[0], tile.rows[0]) * g.cellMeters;
        Shade shade = Shade::None;
        for (const GlTerrain::Area& a : shades) {
            if (a.max.x < lo.x || a.min.x > hi.x || a.max.y < lo.y || a.min.y > hi.y) continue;
            shade = Shade::Cells;
            if (over == nullptr) break;
            over->push_back(a);
        }
        return shade;
    };
    for (int withLamps = build > 0 ? 1 : 0; withLamps >= 0 && !terrains.empty(); --withLamps) {
        for (bool shadowed : {true, false}) {
            if (shadowed && view_.shade() == SunShade::Sunlit) continue;
            const Program& ground = r_.sceneProgram(true, withLamps ? build : 0, shadowed ? view_.shade() : SunShade::Sunlit,
                                                    kPlainMaterial, view_.boxes.count);
            useProgram(ground);
            for (const auto& [t, g] : terrains) {
                const glm::vec3 layers[4] = {t->layers.grassColour, t->layers.dirtColour, t->layers.rockColour, t->layers.snowColour};
                glUniform3fv(ground.at("uLayers"), 4, glm::value_ptr(layers[0]));
                const bool cutByShades = byShades && !t->castShadows;
                const GpuMesh& mesh = *g;
                const long before = stats_.triangles;
                r_.terrain.draw(
                    mesh, view_.planes, view_.eye, stats_, GlTerrain::Order::NearFirst,
                    [&](const GpuMesh::Tile& tile) {
                        const Shade s = shadeOf(mesh, tile, cutByShades, nullptr);
                        return shadowed ? s != Shade::None : s != Shade::Whole;
                    },
                    [&](const GpuMesh::Tile& tile) {
                        GlTerrain::Cut c;
                        if (build > 0) {
                            c.part = withLamps ? GlTerrain::Part::Inside : GlTerrain::Part::Outside;
                            c.areas = {reach};
                        }
                        if (shadeOf(mesh, tile, cutByShades, &c.alsoAreas) == Shade::Cells)
                            c.alsoPart = shadowed ? GlTerrain::Part::Inside : GlTerrain::Part::Outside;
                        else
                            c.alsoAreas.clear();
                        return c;
                    });
                if (shadowed) stats_.shadowedGroundTriangles += stats_.triangles - before;
                if (withLamps) stats_.lampLitGroundTriangles += stats_.triangles - before;
            }
        }
    }
}

// The batches in view, with their instances uploaded in one go. A batch's instances are drawn
// apart by whether they lie in the shadow map's box and whether a lamp can reach them, so only
// those that need it pay for the lookup or the lamps.
std::vector<InView> CameraPass::batchesInView(const MeshBatches& batches) {
    std::vector<InView> inView;
    std::vector<glm::mat4> groups[2][2];  // [in the shadow box][reached by a lamp]
    const glm::vec3 sight = view_.camera->node().forward();
    r_.instances.begin();
    for (const auto& [key, b] : batches) {
        for (auto& byLamps : groups) {
            for (auto& group : byLamps) group.clear();
        }
        for (const glm::mat4& m : b.models) {
            const glm::vec3 centre(m * glm::vec4(b.mesh->centre, 1.0f));
            const float radius = b.mesh->radius * largestScale(m);
            if (!sphereVisible(view_.planes, centre, radius)) continue;
            if (b.material->clearsViewMeters > 0.0f) {
                const float along = std::clamp(glm::dot(centre - view_.eye, sight), 0.0f, b.material->clearsViewMeters);
                if (glm::distance(centre, view_.eye + sight * along) < radius) continue;
            }
            groups[view_.shadowReaches(centre, radius) ? 1 : 0][view_.lit.reaches(centre, radius) ? 1 : 0].push_back(m);
        }
        for (int shadowed : {1, 0}) {
            for (int reached : {1, 0}) {
                const auto& group = groups[shadowed][reached];
                if (!group.empty()) inView.push_back({&b, r_.instances.add(group), reached == 1, shadowed == 1});
            }
        }
    }
    r_.instances.upload(work_);
    return inView;
}

// Opaque batches first, then the sky, then the see-through ones; those out of the lamps' reach
// use the build without them.
void CameraPass::drawBatches(const std::vector<InView>& inView) {
    const Program* current = nullptr;
    bool blending = false;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && view_.camera->clearToSky) {
            r_.sky.draw(view_.viewProjection, light_.skyAndFog, stats_);
            current = nullptr;
        }
        for (const InView& v : inView) {
            const Material& mat = *v.batch->material;
            const bool transparent = mat.colour.a < 0.999f;
            if (transparent != (pass == 1)) continue;
            const Program& p = r_.sceneProgram(false, v.reached ? view_.lit.count : 0, v.shadowed ? view_.shade() : SunShade::Sunlit,
                                               materialBuild(mat), view_.boxes.count);
            if (&p != current) {
                useProgram(p);
                current = &p;
            }
            if (transparent && !blending) {
                gl::enable(work_, GL_BLEND, true);
                gl::blendFunc(work_, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                gl::depthMask(work_, false);
                blending = true;
            }
            p.set("uColour", mat.colour);
            p.set("uEmission", mat.emission);
            p.set("uShininess", mat.shininess);
            p.set("uTextureScale", mat.textureScale);
            const bool textured = mat.texture && mat.texture->valid();
            const GLuint texture = textured ? r_.meshes.texture(mat.texture) : r_.meshes.whiteTexture();
            if (!textureKnown_ || texture != boundTexture_) {
                gl::bindTexture(work_, GL_TEXTURE0, texture);
                boundTexture_ = texture;
                textureKnown_ = true;
            }
            r_.instances.draw(*v.batch->mesh, v.run, stats_);
        }
    }
    if (blending) {
        gl::enable(work_, GL_BLEND, false);
        gl::depthMask(work_, true);
    }
}

void GlRenderer::render(Engine& engine, int width, int height) {
    Impl& r = *impl_;
    stats_ = {};
    r.meshes.evictUnused();
    r.terrain.evictUnused();
    SceneLight light = sceneLight(engine);
    stats_.lamps = static_cast<int>(light.lamps.size());
    const MeshBatches batches = r.meshes.collectBatches(engine);
    const GlTerrain::Visible terrains = r.terrain.collect(engine, r.meshes);
    stats_.scene = r.meshes.takeUploads();  // meshes seen for the first time or changed
    const SunShade shade = r.prepareTargets(width, height, light, stats_);
    r.findInSight(engine, width, height, stats_);
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    bool cleared = false;
    for (Camera* camera : Camera::drawingOrder(engine)) {
        const CameraView view = r.view(*camera, aspect, shade, light, terrains);
        CameraPass pass(r, stats_, light, view);
        pass.drawShadowMap(batches, terrains);
        // Cleared after the first shadow map, so a software driver clears the frame as it draws
        // it instead of in a pass of its own before the shadow map's.
        if (!cleared) r.clearToHorizon(light.skyAndFog.look, stats_);
        cleared = true;
        r.keepInSight(stats_.scene, true);
        pass.setDepthState();
        pass.bindSharedTextures();
        pass.drawTerrain(terrains, batches);
        pass.drawBatches(pass.batchesInView(batches));
        r.particles.draw(engine, view.viewProjection, *camera, stats_);
        r.keepInSight(stats_.scene, false);
    }
    if (!cleared) r.clearToHorizon(light.skyAndFog.look, stats_);
    r.finishFrame(width, height, stats_);
}

void GlRenderer::addUiWork(const DriverWork& ui) {
    stats_.ui = ui;
    stats_.drawCalls += ui.drawCalls;
}

std::vector<std::uint8_t> GlRenderer::readPixels(int width, int height) const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace tq
