#include "platform/backends/sdl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/backends/sdl/GlCulling.h"
#include "platform/backends/sdl/GlMeshes.h"
#include "platform/backends/sdl/GlMultisample.h"
#include "platform/backends/sdl/GlParticles.h"
#include "platform/backends/sdl/GlShaders.h"
#include "platform/backends/sdl/GlShadows.h"
#include "platform/backends/sdl/GlSky.h"
#include "platform/backends/sdl/GlTerrain.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Sky.h"
#include "platform/render/TerrainRenderer.h"

namespace tq {

namespace {

constexpr int kMaxLights = 8;

// Tiling value noise of four sizes, one a channel (8, 16, 32 and 64 cells across).
std::vector<std::uint8_t> tilingNoise(int size) {
    auto lattice = [](int x, int y, int period, std::uint32_t seed) {
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^ seed;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return static_cast<float>(h & 0xFFFF) / 65535.0f;
    };
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const int periods[4] = {8, 16, 32, 64};
    for (int c = 0; c < 4; ++c) {
        const int period = periods[c];
        const float cell = static_cast<float>(size) / static_cast<float>(period);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float fx = static_cast<float>(x) / cell, fy = static_cast<float>(y) / cell;
                const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
                float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
                tx = tx * tx * (3 - 2 * tx);
                ty = ty * ty * (3 - 2 * ty);
                const auto seed = static_cast<std::uint32_t>(c * 7919 + 1);
                const float a = lattice(ix, iy, period, seed) + (lattice(ix + 1, iy, period, seed) - lattice(ix, iy, period, seed)) * tx;
                const float b = lattice(ix, iy + 1, period, seed) +
                                (lattice(ix + 1, iy + 1, period, seed) - lattice(ix, iy + 1, period, seed)) * tx;
                pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4 +
                       static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::lround((a + (b - a) * ty) * 255.0f));
            }
        }
    }
    return pixels;
}


// The lamps nearest the eye, as the scene programs take them.
struct Lamps {
    int count = 0;
    std::vector<glm::vec4> position, colour, direction;
};

Lamps nearestLamps(std::vector<const Light*>& lamps, const glm::vec3& eye) {
    std::sort(lamps.begin(), lamps.end(), [&eye](const Light* a, const Light* b) {
        return glm::distance(a->node().position(), eye) < glm::distance(b->node().position(), eye);
    });
    Lamps out;
    out.count = std::min(static_cast<int>(lamps.size()), kMaxLights);
    for (int i = 0; i < out.count; ++i) {
        const Light* l = lamps[static_cast<std::size_t>(i)];
        out.position.emplace_back(l->node().position(), std::max(l->rangeMeters, 0.01f));
        out.colour.emplace_back(l->colour * l->intensity, l->type == LightType::Spot ? 1.0f : 0.0f);
        out.direction.emplace_back(l->node().forward(), std::cos(glm::radians(l->spotAngleDegrees * 0.5f)));
    }
    return out;
}

}  // namespace

struct GlRenderer::Impl {
    // ground: the scene program built for terrain. Each comes in two builds, without and with
    // the lamps' loop: software drivers pay for the loop's setup on every pixel even when no
    // lamp is on, so the lamp build is used only while some lamp is.
    std::array<Program, 2> scene, ground;
    GlMeshes meshes;
    GlTerrain terrain;
    GlShadows shadows;
    GlSky sky;
    GlParticles particles;
    GlMultisample msaa;
    GLuint noiseTexture = 0;
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    // The context may already be gone at exit; GL objects go with it.
}

bool GlRenderer::init(std::string& error) {
    Impl& r = *impl_;
    // The terrain's variant of the scene program: a separate program rather than a branch, as
    // software drivers pay for both sides of a branch.
    for (std::size_t lamps = 0; lamps < 2; ++lamps) {
        const std::string sceneDefines = lamps != 0 ? "#define LAMPS\n" : "";
        const std::string groundDefines = "#define TERRAIN\n" + sceneDefines;
        r.scene[lamps].id = linkProgram(withDefines(shaders::kSceneVertex, sceneDefines.c_str()).c_str(),
                                        withDefines(shaders::kSceneFragment, sceneDefines.c_str()).c_str(), error);
        r.ground[lamps].id = linkProgram(withDefines(shaders::kSceneVertex, groundDefines.c_str()).c_str(),
                                         withDefines(shaders::kSceneFragment, groundDefines.c_str()).c_str(), error);
        if (r.scene[lamps].id == 0 || r.ground[lamps].id == 0) return false;
    }
    if (!r.shadows.init(error) || !r.sky.init(error) || !r.particles.init(error)) return false;
    r.meshes.init();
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

void GlRenderer::render(Engine& engine, int width, int height) {
    Impl& r = *impl_;
    stats_ = {};
    const QualityPreset& quality = QualitySettings::current();
    r.meshes.evictUnused();
    r.terrain.evictUnused();

    // The scene's sun, lamps, sky and fog.
    const Light* sun = nullptr;
    std::vector<const Light*> lamps;
    for (const Light* l : engine.liveComponents<Light>()) {
        if (!l->isOn()) continue;
        if (l->type == LightType::Directional) {
            if (sun == nullptr) sun = l;
        } else {
            lamps.push_back(l);
        }
    }
    const Sky* skyComponent = engine.liveComponents<Sky>().front();
    const Fog* fogComponent = engine.liveComponents<Fog>().front();
    SkyAndFog skyAndFog;
    skyAndFog.look = skyComponent != nullptr && skyComponent->material ? *skyComponent->material : SkyMaterial{};
    skyAndFog.fogOn = fogComponent != nullptr;
    skyAndFog.fogColour = fogComponent != nullptr ? fogComponent->colour : skyAndFog.look.horizonColour;
    skyAndFog.sunDirection = sun != nullptr ? -sun->node().forward() : glm::normalize(glm::vec3(0.3f, 0.8f, 0.2f));
    skyAndFog.sunColour = sun != nullptr ? sun->colour * sun->intensity : glm::vec3(0.0f);
    const SkyMaterial& skyLook = skyAndFog.look;

    const MeshBatches batches = r.meshes.collectBatches(engine);
    const GlTerrain::Visible terrains = r.terrain.collect(engine, r.meshes);

    r.msaa.ensure(width, height, quality.antiAliasingSamples);
    const bool castShadows = sun != nullptr && sun->castShadows && quality.shadowMapSize > 0;
    r.shadows.ensure(castShadows ? quality.shadowMapSize : 0);

    glBindFramebuffer(GL_FRAMEBUFFER, r.msaa.frameBuffer());
    glViewport(0, 0, width, height);
    glClearColor(skyLook.horizonColour.r, skyLook.horizonColour.g, skyLook.horizonColour.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    for (Camera* camera : Camera::drawingOrder(engine)) {
        const float drawDistance = std::min(camera->farMeters, quality.drawDistanceMeters);
        const glm::mat4 projection = glm::perspective(glm::radians(camera->fieldOfViewDegrees), aspect,
                                                      camera->nearMeters, drawDistance);
        const glm::mat4 viewProjection = projection * camera->viewMatrix();
        const auto planes = frustumPlanes(viewProjection);
        const glm::vec3 eye = camera->node().position();

        glm::mat4 lightViewProjection(1.0f);
        if (castShadows) {
            lightViewProjection = r.shadows.lightViewProjection(eye, camera->node().forward(), skyAndFog.sunDirection);
            r.shadows.draw(lightViewProjection, eye, batches, terrains, r.meshes, r.terrain, r.msaa.frameBuffer(),
                           width, height, stats_);
        }

        if (!camera->clearToSky) glClear(GL_DEPTH_BUFFER_BIT);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The world is left-handed; the view mirrors it, so front faces reach the screen clockwise.
        glFrontFace(GL_CW);

        const Lamps lit = nearestLamps(lamps, eye);
        const float fogEnd = skyAndFog.fogOn ? std::min(fogComponent->endMeters, drawDistance) : drawDistance * 4.0f;
        const float fogStart = skyAndFog.fogOn ? std::min(fogComponent->startMeters, fogEnd) : fogEnd;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, castShadows ? r.shadows.texture() : 0);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, r.noiseTexture);
        // What the terrain and the meshes share: camera, sun, sky light, shadow, fog and lamps.
        auto setShared = [&](const Program& p) {
            glUseProgram(p.id);
            p.set("uViewProjection", viewProjection);
            p.set("uLightViewProjection", lightViewProjection);
            p.set("uSunDirection", skyAndFog.sunDirection);
            p.set("uSunColour", skyAndFog.sunColour);
            p.set("uSkyAmbient", (skyLook.zenithColour * 0.6f + skyLook.horizonColour * 0.4f) * skyLook.ambientIntensity * 1.6f);
            p.set("uGroundAmbient", skyLook.groundColour * skyLook.ambientIntensity);
            p.set("uShadows", castShadows ? 1 : 0);
            p.set("uShadowTexel", castShadows ? 1.0f / static_cast<float>(r.shadows.size()) : 0.0f);
            p.set("uCameraPosition", eye);
            p.set("uFogColour", skyAndFog.fogOn ? skyAndFog.fogColour : skyLook.horizonColour);
            p.set("uFogRange", glm::vec2(fogStart, fogEnd));
            p.set("uShadowMap", 1);
            p.set("uTexture", 0);
            p.set("uNoise", 2);
            p.set("uLightCount", lit.count);
            if (lit.count > 0) {
                glUniform4fv(p.at("uLightPosition"), lit.count, glm::value_ptr(lit.position[0]));
                glUniform4fv(p.at("uLightColour"), lit.count, glm::value_ptr(lit.colour[0]));
                glUniform4fv(p.at("uLightDirection"), lit.count, glm::value_ptr(lit.direction[0]));
            }
            p.set("uUnlit", 0);
            p.set("uHasTexture", 0);
            p.set("uShininess", 0.0f);
            p.set("uEmission", glm::vec4(0.0f));
            p.set("uColour", glm::vec4(1.0f));
            p.set("uTextureScale", 1.0f);
        };

        // Terrain first: it covers most of the screen, so the depth test spares the rest.
        const std::size_t build = lit.count > 0 ? 1 : 0;
        const Program& ground = r.ground[build];
        if (!terrains.empty()) setShared(ground);
        for (const auto& [t, g] : terrains) {
            const glm::vec3 layers[4] = {t->layers.grassColour, t->layers.dirtColour, t->layers.rockColour, t->layers.snowColour};
            glUniform3fv(ground.at("uLayers"), 4, glm::value_ptr(layers[0]));
            r.terrain.draw(*g, planes, eye, r.meshes.instanceBuffer(), stats_);
        }

        const Program& p = r.scene[build];
        setShared(p);
        bool blending = false;
        // Opaque batches first, then the sky, then the see-through ones.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                if (camera->clearToSky) r.sky.draw(viewProjection, skyAndFog, stats_);
                glUseProgram(p.id);
            }
            for (const auto& [key, b] : batches) {
                const Material& mat = *b.material;
                const bool transparent = mat.colour.a < 0.999f;
                if (transparent != (pass == 1)) continue;
                std::vector<glm::mat4> visible;
                visible.reserve(b.models.size());
                for (const glm::mat4& m : b.models) {
                    const glm::vec3 centre(m * glm::vec4(b.mesh->centre, 1.0f));
                    if (sphereVisible(planes, centre, b.mesh->radius * largestScale(m))) visible.push_back(m);
                }
                if (visible.empty()) continue;
                if (transparent && !blending) {
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                    glDepthMask(GL_FALSE);
                    blending = true;
                }
                p.set("uColour", mat.colour);
                p.set("uEmission", mat.emission);
                p.set("uUnlit", mat.unlit ? 1 : 0);
                p.set("uShininess", mat.shininess);
                p.set("uTextureScale", mat.textureScale);
                const bool textured = mat.texture && mat.texture->valid();
                p.set("uHasTexture", textured ? 1 : 0);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, textured ? r.meshes.texture(mat.texture) : r.meshes.whiteTexture());
                r.meshes.drawInstanced(*b.mesh, visible, stats_);
            }
        }
        if (blending) {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        r.particles.draw(engine, viewProjection, *camera, stats_);
    }

    r.msaa.resolveIntoWindow(width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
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
