#include "vehicle/QuadLamps.h"

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/audio/GeneratedClips.h"
#include "platform/core/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/JSLockRotation.h"
#include "vehicle/JSPoliceSiren.h"
#include "vehicle/JSVehicleLightControl.h"

namespace tq {

namespace {

// A lit lens: its colour under light and the glow it adds on top, strong enough to read against
// sunlit snow.
MaterialRef lensMaterial(const char* name, const glm::vec3& colour, const glm::vec3& glow) {
    MaterialRef m = makeMaterial(glm::vec4(colour, 1.0f), name);
    m->emission = glm::vec4(glow, 0.0f);
    m->shininess = 0.6f;
    return m;
}

struct LampStyle {
    MeshRef lens;
    MaterialRef lit;
};

class LampMaker {
public:
    LampMaker(Engine& engine, SceneObject& root) : engine_(engine), root_(root) {
        housing_ = makeMaterial({0.10f, 0.10f, 0.11f, 1.0f}, "LampHousing");
        housing_->shininess = 0.8f;
    }

    // A lens that lights up while its object is active, over a dark housing that always shows.
    SceneObject& lens(const std::string& name, const LampStyle& style, const glm::vec3& at, const glm::vec3& facing) {
        SceneObject& housing = engine_.createObject(name + "Housing", &root_);
        housing.node().setLocalPosition(at - facing * 0.012f);
        housing.addComponent<MeshRenderer>(style.lens, housing_).castShadows = false;
        SceneObject& lamp = engine_.createObject(name, &root_);
        lamp.node().setLocalPosition(at + facing * 0.004f);
        lamp.node().setLocalScale(glm::vec3(1.04f));
        lamp.addComponent<MeshRenderer>(style.lens, style.lit).castShadows = false;
        lamp.setActive(false);
        return lamp;
    }

    // A lamp that lights the scene, aimed along `direction` (spot) or all round (point).
    SceneObject& light(const std::string& name, LightType type, const glm::vec3& at, const glm::vec3& direction,
                       const glm::vec3& colour, float intensity, float rangeMeters, float spotAngleDegrees = 45.0f) {
        SceneObject& o = engine_.createObject(name, &root_);
        o.node().setLocalPosition(at);
        o.node().setLocalRotation(lookRotation(direction));
        Light& l = o.addComponent<Light>();
        l.type = type;
        l.colour = colour;
        l.intensity = intensity;
        l.rangeMeters = rangeMeters;
        l.spotAngleDegrees = spotAngleDegrees;
        o.setActive(false);
        return o;
    }

private:
    Engine& engine_;
    SceneObject& root_;
    MaterialRef housing_;
};

std::shared_ptr<const Mesh> boxMesh(const glm::vec3& size) { return std::make_shared<const Mesh>(Mesh::box(size)); }

// An arched guard over a tyre of `radius`, centred on the wheel's axle; the axle is x.
std::shared_ptr<const Mesh> guardMesh(float radius, float width) {
    MeshBuilder b;
    const glm::vec4 colour(0.14f, 0.14f, 0.15f, 1.0f);
    constexpr int kPieces = 5;
    for (int i = 0; i < kPieces; ++i) {
        // From 50 degrees behind the top to 50 degrees ahead of it.
        const float a = glm::radians(-50.0f + 100.0f * static_cast<float>(i) / (kPieces - 1));
        glm::mat4 m = glm::rotate(glm::mat4(1.0f), a, glm::vec3(1, 0, 0));
        m = glm::translate(m, glm::vec3(0.0f, radius + 0.05f, 0.0f));
        b.add(Mesh::box({width * 1.1f, 0.025f, radius * 0.5f}), m, colour);
    }
    return std::make_shared<const Mesh>(b.build());
}

}  // namespace

QuadLampParts buildQuadLamps(Engine& engine, SceneObject& root, const VehicleData& data,
                             const std::array<SceneObject*, VehicleData::kWheelCount>& wheelModels) {
    const glm::vec3 size = data.chassisSizeMeters;
    const float w = size.x, h = size.y, l = size.z;
    const float top = h * 0.5f;
    const glm::vec3 ahead(0, 0, 1), behind(0, 0, -1);
    LampMaker make(engine, root);

    const LampStyle head{boxMesh({w * 0.1f, h * 0.16f, 0.03f}),
                         lensMaterial("HeadlightLens", {1.0f, 0.97f, 0.9f}, {1.0f, 0.97f, 0.88f})};
    const LampStyle extra{std::make_shared<const Mesh>(MeshBuilder()
                                                           .add(Mesh::cylinder(h * 0.14f, 0.05f, 14),
                                                                glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)))
                                                           .build()),
                          lensMaterial("ExtraLampLens", {1.0f, 0.98f, 0.92f}, {1.0f, 0.98f, 0.9f})};
    const LampStyle signal{boxMesh({w * 0.1f, h * 0.14f, 0.03f}),
                           lensMaterial("SignalLens", {1.0f, 0.55f, 0.05f}, {1.0f, 0.5f, 0.0f})};
    const LampStyle brake{boxMesh({w * 0.12f, h * 0.14f, 0.03f}),
                          lensMaterial("BrakeLens", {1.0f, 0.08f, 0.05f}, {0.95f, 0.02f, 0.01f})};
    const LampStyle reverse{boxMesh({w * 0.08f, h * 0.14f, 0.03f}),
                            lensMaterial("ReverseLens", {1.0f, 1.0f, 0.95f}, {0.9f, 0.9f, 0.85f})};
    const LampStyle red{boxMesh({w * 0.17f, 0.12f, 0.12f}), lensMaterial("SirenRedLens", {1.0f, 0.1f, 0.1f}, {1.0f, 0.04f, 0.03f})};
    const LampStyle blue{boxMesh({w * 0.17f, 0.12f, 0.12f}), lensMaterial("SirenBlueLens", {0.15f, 0.3f, 1.0f}, {0.08f, 0.22f, 1.0f})};

    JSVehicleLightControl& control = root.addComponent<JSVehicleLightControl>();
    // Headlights in the nose, one spot lamp between them aimed a little down at the track.
    const float frontZ = l * 0.76f;
    for (float x : {-w * 0.06f, w * 0.06f}) {
        control.headlightElements.emplace_back(&make.lens(x < 0 ? "HeadlightLeft" : "HeadlightRight", head,
                                                          {x, top + h * 0.18f, frontZ}, ahead));
    }
    control.headlightElements.emplace_back(&make.light("HeadlightBeam", LightType::Spot, {0.0f, top + h * 0.18f, frontZ + 0.05f},
                                                       glm::normalize(glm::vec3(0.0f, -0.12f, 1.0f)), {1.0f, 0.95f, 0.84f}, 5.5f,
                                                       26.0f, 54.0f));
    // Extra lamps on the front rack, reaching further.
    const float rackY = top + h * 0.55f + h * 0.14f + 0.02f;
    for (float x : {-w * 0.22f, w * 0.22f}) {
        control.extraLightsElements.emplace_back(&make.lens(x < 0 ? "ExtraLampLeft" : "ExtraLampRight", extra,
                                                            {x, rackY, l * 0.56f + 0.03f}, ahead));
    }
    control.extraLightsElements.emplace_back(&make.light("ExtraLampBeam", LightType::Spot, {0.0f, rackY, l * 0.6f},
                                                         glm::normalize(glm::vec3(0.0f, -0.06f, 1.0f)), {1.0f, 0.97f, 0.9f}, 6.0f,
                                                         45.0f, 40.0f));
    // Signal lights at the four corners, on the mudguards' edges.
    const float guardY = top + h * 0.35f;
    const float guardEnd = l * 0.59f + 0.015f;
    for (float z : {guardEnd, -guardEnd}) {
        for (float x : {-w * 0.5f, w * 0.5f}) {
            const std::string name = std::string("Signal") + (z > 0 ? "Front" : "Rear") + (x < 0 ? "Left" : "Right");
            control.signalElements.emplace_back(&make.lens(name, signal, {x, guardY, z}, z > 0 ? ahead : behind));
        }
    }
    // Brake and reverse lights on the rear mudguard's edge.
    for (float x : {-w * 0.3f, w * 0.3f}) {
        control.brakeLightsElements.emplace_back(&make.lens(x < 0 ? "BrakeLightLeft" : "BrakeLightRight", brake,
                                                            {x, guardY, -guardEnd}, behind));
    }
    control.brakeLightsElements.emplace_back(&make.light("BrakeGlow", LightType::Point, {0.0f, guardY, -guardEnd - 0.2f}, behind,
                                                         {1.0f, 0.08f, 0.04f}, 0.8f, 4.0f));
    for (float x : {-w * 0.16f, w * 0.16f}) {
        control.reverseLightsElements.emplace_back(&make.lens(x < 0 ? "ReverseLightLeft" : "ReverseLightRight", reverse,
                                                              {x, guardY, -guardEnd}, behind));
    }

    // The siren bar on a pole over the rear rack: red on the left, blue on the right.
    JSPoliceSiren& siren = root.addComponent<JSPoliceSiren>();
    const float barY = top + h * 2.7f;
    const float barZ = -l * 0.45f;
    SceneObject& bar = engine.createObject("SirenBar", &root);
    bar.node().setLocalPosition({0.0f, barY, barZ});
    auto frame = std::make_shared<const Mesh>(MeshBuilder()
                                                  .add(Mesh::cylinder(0.018f, barY - (top + h * 0.55f), 8),
                                                       glm::translate(glm::mat4(1.0f), {0.0f, -(barY - (top + h * 0.55f)) * 0.5f, 0.0f}),
                                                       {0.55f, 0.56f, 0.6f, 1.0f})
                                                  .add(Mesh::box({w * 0.72f, 0.03f, 0.1f}), glm::translate(glm::mat4(1.0f), {0.0f, -0.05f, 0.0f}),
                                                       {0.12f, 0.12f, 0.13f, 1.0f})
                                                  .build());
    auto frameLook = makeMaterial(glm::vec4(1.0f), "SirenBarFrame");
    frameLook->shininess = 0.5f;
    bar.addComponent<MeshRenderer>(frame, frameLook);
    AudioSource& sound = bar.addComponent<AudioSource>();
    sound.clip = GeneratedClips::siren();
    sound.loop = true;
    sound.spatialBlend = 1.0f;
    sound.volume = 0.7f;
    siren.sirenSound = Handle<AudioSource>(&sound);
    for (int i = 0; i < 2; ++i) {
        const float x = w * (0.09f + 0.17f * static_cast<float>(i));
        const std::string n = i == 0 ? "Inner" : "Outer";
        siren.redLights.emplace_back(&make.lens("SirenRed" + n, red, {-x, barY, barZ}, ahead));
        siren.blueLights.emplace_back(&make.lens("SirenBlue" + n, blue, {x, barY, barZ}, ahead));
    }
    // Mudguards that ride the suspension with the wheels but do not spin with them.
    auto guard = guardMesh(data.wheelRadiusMeters, data.wheelRadiusMeters * 0.85f);
    auto guardLook = makeMaterial(glm::vec4(1.0f), "WheelGuard");
    for (std::size_t i = 0; i < wheelModels.size(); ++i) {
        if (wheelModels[i] == nullptr) continue;
        SceneObject& g = engine.createObject(wheelModels[i]->name() + "Guard", &root);
        // Local z of 0: it sits right on the wheel's centre.
        g.node().setLocalPosition(glm::vec3(wheelModels[i]->node().localPosition().x, wheelModels[i]->node().localPosition().y, 0.0f));
        g.addComponent<MeshRenderer>(guard, guardLook);
        g.addComponent<JSLockRotation>().wheel = Handle<SceneObject>(wheelModels[i]);
    }
    return {&control, &siren};
}

}  // namespace tq
