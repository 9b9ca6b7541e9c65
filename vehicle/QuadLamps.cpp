/*
 * Fits lamps, a siren bar and mudguards to a quad, with most positions and sizes scaled from the
 * chassis box. buildQuadLamps first makes one style per kind of lamp, then adds the light
 * controller and the siren to the root and lets the helpers create objects and append handles to
 * the lists of those two components. The lists are the link to run time: a lamp left out of them
 * would stay dark. Lamps start inactive, in step with the components' flags. The mudguards stand
 * apart from this and follow the wheel models through JSLockRotation.
 */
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

// Creates lamps as children of one root and shares a single housing material among them. It keeps
// references, so the engine and the root must outlive it.
class LampMaker {
public:
    LampMaker(Engine& engine, SceneObject& root) : engine_(engine), root_(root) {
        housing_ = makeMaterial({0.10f, 0.10f, 0.11f, 1.0f}, "LampHousing");
        housing_->shininess = 0.8f;
    }

    // A lens that lights up while its object is active, over a dark housing that always shows.
    SceneObject& lens(const std::string& name, const LampStyle& style, const glm::vec3& at, const glm::vec3& facing) {
        // The housing is a sibling of the lamp, not its child, so switching the lamp object off
        // leaves it visible.
        SceneObject& housing = engine_.createObject(name + "Housing", &root_);
        housing.node().setLocalPosition(at - facing * 0.012f);
        housing.addComponent<MeshRenderer>(style.lens, housing_).castShadows = false;
        SceneObject& lamp = engine_.createObject(name, &root_);
        // The lit lens must stand proud of the housing, or their faces could share a plane and
        // flicker. For a lens 0.03 deep the housing's front is at 0.003 and the lamp's at 0.0196
        // along facing, which has to be a unit vector.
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
        // A local rotation, so the beam turns with the quad. A point light shines alike in all
        // directions, so for it this has no visible effect.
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
        // Rotating first and then shifting along the turned up axis puts each piece tangent to a
        // circle 0.05 outside the tyre. The pieces sit at -50, -25, 0, 25 and 50 degrees; for a
        // radius of 0.3 their centres are about 0.15 apart, the length of one piece, so they close
        // into an arch.
        glm::mat4 m = glm::rotate(glm::mat4(1.0f), a, glm::vec3(1, 0, 0));
        m = glm::translate(m, glm::vec3(0.0f, radius + 0.05f, 0.0f));
        b.add(Mesh::box({width * 1.1f, 0.025f, radius * 0.5f}), m, colour);
    }
    return std::make_shared<const Mesh>(b.build());
}

// Where the lamps go, from the chassis box: width, height, length and the top of the box.
struct ChassisSize {
    // The top is half the height because it is measured from the centre of the box: a height of
    // 0.4 gives 0.2.
    explicit ChassisSize(const glm::vec3& size) : w(size.x), h(size.y), l(size.z), top(size.y * 0.5f) {}
    float w, h, l, top;
    // The mudguards' edges, where the signal, brake and reverse lights sit.
    float guardY() const { return top + h * 0.35f; }
    // The 0.015 is half the 0.03 depth of the lenses placed there, so a lens centred at this point
    // has its back at 0.59 of the length.
    float guardEnd() const { return l * 0.59f + 0.015f; }
};

const glm::vec3 kAhead(0, 0, 1), kBehind(0, 0, -1);

struct LampStyles {
    // lampStyles fills these by position, so the order here and in its initialiser list must stay
    // the same.
    LampStyle head, extra, signal, brake, reverse, sirenRed, sirenBlue;
};

LampStyles lampStyles(const ChassisSize& c) {
    const float w = c.w, h = c.h;
    // Lens sizes follow the chassis, apart from the depths and the height of the siren lenses,
    // which are fixed. The extra lamp is a cylinder with its axis along y; the quarter turn about
    // x points its round face ahead.
    return {
        {boxMesh({w * 0.1f, h * 0.16f, 0.03f}), lensMaterial("HeadlightLens", {1.0f, 0.97f, 0.9f}, {1.0f, 0.97f, 0.88f})},
        {std::make_shared<const Mesh>(MeshBuilder()
                                          .add(Mesh::cylinder(h * 0.14f, 0.05f, 14),
                                               glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)))
                                          .build()),
         lensMaterial("ExtraLampLens", {1.0f, 0.98f, 0.92f}, {1.0f, 0.98f, 0.9f})},
        {boxMesh({w * 0.1f, h * 0.14f, 0.03f}), lensMaterial("SignalLens", {1.0f, 0.55f, 0.05f}, {1.0f, 0.5f, 0.0f})},
        {boxMesh({w * 0.12f, h * 0.14f, 0.03f}), lensMaterial("BrakeLens", {1.0f, 0.08f, 0.05f}, {0.95f, 0.02f, 0.01f})},
        {boxMesh({w * 0.08f, h * 0.14f, 0.03f}), lensMaterial("ReverseLens", {1.0f, 1.0f, 0.95f}, {0.9f, 0.9f, 0.85f})},
        {boxMesh({w * 0.17f, 0.12f, 0.12f}), lensMaterial("SirenRedLens", {1.0f, 0.1f, 0.1f}, {1.0f, 0.04f, 0.03f})},
        {boxMesh({w * 0.17f, 0.12f, 0.12f}), lensMaterial("SirenBlueLens", {0.15f, 0.3f, 1.0f}, {0.08f, 0.22f, 1.0f})},
    };
}

// Headlights in the nose, one spot lamp between them aimed a little down at the track.
void addHeadlights(LampMaker& make, JSVehicleLightControl& control, const LampStyle& head, const ChassisSize& c) {
    const float frontZ = c.l * 0.76f;
    // Centres at 0.06 of the width and lenses 0.1 wide leave a gap of 0.02 of the width in the
    // middle.
    for (float x : {-c.w * 0.06f, c.w * 0.06f}) {
        control.headlightElements.emplace_back(&make.lens(x < 0 ? "HeadlightLeft" : "HeadlightRight", head,
                                                          {x, c.top + c.h * 0.18f, frontZ}, kAhead));
    }
    // The beam is in the same list as the lenses, so one switch turns them together. Its direction
    // drops 0.12 per unit ahead, about 7 degrees.
    control.headlightElements.emplace_back(&make.light("HeadlightBeam", LightType::Spot, {0.0f, c.top + c.h * 0.18f, frontZ + 0.05f},
                                                       glm::normalize(glm::vec3(0.0f, -0.12f, 1.0f)), {1.0f, 0.95f, 0.84f}, 5.5f,
                                                       26.0f, 54.0f));
}

// Extra lamps on the front rack, reaching further.
void addExtraLamps(LampMaker& make, JSVehicleLightControl& control, const LampStyle& extra, const ChassisSize& c) {
    // The 0.14 of the height is the lamp's radius, so the lamp clears the rack height by 0.02.
    // With a height of 0.4: 0.2 + 0.22 + 0.056 + 0.02 = 0.496.
    const float rackY = c.top + c.h * 0.55f + c.h * 0.14f + 0.02f;
    for (float x : {-c.w * 0.22f, c.w * 0.22f}) {
        control.extraLightsElements.emplace_back(&make.lens(x < 0 ? "ExtraLampLeft" : "ExtraLampRight", extra,
                                                            {x, rackY, c.l * 0.56f + 0.03f}, kAhead));
    }
    // Half the slope of the headlight beam, with a narrower cone and a longer range: 40 degrees
    // and 45 m against 54 degrees and 26 m.
    control.extraLightsElements.emplace_back(&make.light("ExtraLampBeam", LightType::Spot, {0.0f, rackY, c.l * 0.6f},
                                                         glm::normalize(glm::vec3(0.0f, -0.06f, 1.0f)), {1.0f, 0.97f, 0.9f}, 6.0f,
                                                         45.0f, 40.0f));
}

// Signal lights at the four corners, on the mudguards' edges.
void addSignalLights(LampMaker& make, JSVehicleLightControl& control, const LampStyle& signal, const ChassisSize& c) {
    for (float z : {c.guardEnd(), -c.guardEnd()}) {
        for (float x : {-c.w * 0.5f, c.w * 0.5f}) {
            const std::string name = std::string("Signal") + (z > 0 ? "Front" : "Rear") + (x < 0 ? "Left" : "Right");
            control.signalElements.emplace_back(&make.lens(name, signal, {x, c.guardY(), z}, z > 0 ? kAhead : kBehind));
        }
    }
}

// Brake lights with a red glow behind, and reverse lights, on the rear mudguard's edge.
void addBrakeAndReverseLights(LampMaker& make, JSVehicleLightControl& control, const LampStyles& styles, const ChassisSize& c) {
    const float y = c.guardY(), z = -c.guardEnd();
    // Measured from the middle, brake lenses span 0.24 to 0.36 of the width, reverse lenses 0.12
    // to 0.20 and signal lenses 0.45 to 0.55, so the three share one row without touching.
    for (float x : {-c.w * 0.3f, c.w * 0.3f}) {
        control.brakeLightsElements.emplace_back(&make.lens(x < 0 ? "BrakeLightLeft" : "BrakeLightRight", styles.brake,
                                                            {x, y, z}, kBehind));
    }
    // Listed with the brake lenses, so it goes on and off with them.
    control.brakeLightsElements.emplace_back(&make.light("BrakeGlow", LightType::Point, {0.0f, y, z - 0.2f}, kBehind,
                                                         {1.0f, 0.08f, 0.04f}, 0.8f, 4.0f));
    for (float x : {-c.w * 0.16f, c.w * 0.16f}) {
        control.reverseLightsElements.emplace_back(&make.lens(x < 0 ? "ReverseLightLeft" : "ReverseLightRight", styles.reverse,
                                                              {x, y, z}, kBehind));
    }
}

// The siren bar over the rear rack.
glm::vec3 sirenBarPosition(const ChassisSize& c) { return {0.0f, c.top + c.h * 2.7f, -c.l * 0.45f}; }

// The bar on its pole, with the siren's sound.
void addSirenBar(Engine& engine, SceneObject& root, JSPoliceSiren& siren, const ChassisSize& c) {
    const glm::vec3 at = sirenBarPosition(c);
    // From the bar down to the same rack height the extra lamps use: 2.7 - 0.55 = 2.15 chassis
    // heights, or 0.86 for a height of 0.4.
    const float pole = at.y - (c.top + c.h * 0.55f);
    SceneObject& bar = engine.createObject("SirenBar", &root);
    bar.node().setLocalPosition(at);
    // One mesh in the bar's own coordinates: the top of the pole is at the origin and the crossbar
    // lies 0.05 lower. The two colours go into the mesh, so a single white material serves both
    // parts.
    auto frame = std::make_shared<const Mesh>(MeshBuilder()
                                                  .add(Mesh::cylinder(0.018f, pole, 8),
                                                       glm::translate(glm::mat4(1.0f), {0.0f, -pole * 0.5f, 0.0f}),
                                                       {0.55f, 0.56f, 0.6f, 1.0f})
                                                  .add(Mesh::box({c.w * 0.72f, 0.03f, 0.1f}), glm::translate(glm::mat4(1.0f), {0.0f, -0.05f, 0.0f}),
                                                       {0.12f, 0.12f, 0.13f, 1.0f})
                                                  .build());
    auto frameLook = makeMaterial(glm::vec4(1.0f), "SirenBarFrame");
    frameLook->shininess = 0.5f;
    bar.addComponent<MeshRenderer>(frame, frameLook);
    AudioSource& sound = bar.addComponent<AudioSource>();
    sound.clip = GeneratedClips::siren();
    // JSPoliceSiren calls play once when it is switched on, so the clip has to repeat until stop.
    sound.loop = true;
    sound.spatialBlend = 1.0f;
    sound.volume = 0.7f;
    siren.sirenSound = Handle<AudioSource>(&sound);
}

// Red lenses on the bar's left, blue on its right, inner pair first.
void addSirenLenses(LampMaker& make, JSPoliceSiren& siren, const LampStyles& styles, const ChassisSize& c) {
    const glm::vec3 at = sirenBarPosition(c);
    for (int i = 0; i < 2; ++i) {
        // Gives 0.09 and 0.26 of the width. Lenses 0.17 wide then sit edge to edge, and the outer
        // edge at 0.345 stays within the crossbar's half width of 0.36.
        const float x = c.w * (0.09f + 0.17f * static_cast<float>(i));
        const std::string n = i == 0 ? "Inner" : "Outer";
        siren.redLights.emplace_back(&make.lens("SirenRed" + n, styles.sirenRed, {-x, at.y, at.z}, kAhead));
        siren.blueLights.emplace_back(&make.lens("SirenBlue" + n, styles.sirenBlue, {x, at.y, at.z}, kAhead));
    }
}

// Mudguards that ride the suspension with the wheels but do not spin with them.
void addMudguards(Engine& engine, SceneObject& root, const VehicleData& data,
                  const std::array<SceneObject*, VehicleData::kWheelCount>& wheelModels) {
    auto guard = guardMesh(data.wheelRadiusMeters, data.wheelRadiusMeters * 0.85f);
    auto guardLook = makeMaterial(glm::vec4(1.0f), "WheelGuard");
    for (SceneObject* wheel : wheelModels) {
        if (wheel == nullptr) continue;
        SceneObject& g = engine.createObject(wheel->name() + "Guard", &root);
        // Local z of 0: it sits right on the wheel's centre.
        g.node().setLocalPosition(glm::vec3(wheel->node().localPosition().x, wheel->node().localPosition().y, 0.0f));
        g.addComponent<MeshRenderer>(guard, guardLook);
        // The guard hangs from the root, so it keeps the quad's heading while this script moves it
        // to the wheel; as a child of the wheel model it would spin.
        g.addComponent<JSLockRotation>().wheel = Handle<SceneObject>(wheel);
    }
}

}  // namespace

QuadLampParts buildQuadLamps(Engine& engine, SceneObject& root, const VehicleData& data,
                             const std::array<SceneObject*, VehicleData::kWheelCount>& wheelModels) {
    const ChassisSize chassis(data.chassisSizeMeters);
    LampMaker make(engine, root);
    const LampStyles styles = lampStyles(chassis);

    JSVehicleLightControl& control = root.addComponent<JSVehicleLightControl>();
    addHeadlights(make, control, styles.head, chassis);
    addExtraLamps(make, control, styles.extra, chassis);
    addSignalLights(make, control, styles.signal, chassis);
    addBrakeAndReverseLights(make, control, styles, chassis);

    JSPoliceSiren& siren = root.addComponent<JSPoliceSiren>();
    addSirenBar(engine, root, siren, chassis);
    addSirenLenses(make, siren, styles, chassis);
    addMudguards(engine, root, data, wheelModels);
    return {&control, &siren};
}

}  // namespace tq
