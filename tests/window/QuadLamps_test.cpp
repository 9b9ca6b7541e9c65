#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/render/Camera.h"
#include "scenes/DriveSandbox.h"
#include "tests/support/WindowRun.h"
#include "vehicle/JSPoliceSiren.h"

namespace tq {
namespace {

using testing::WindowRun;
using Pixels = std::vector<std::uint8_t>;

// The quad's lamps on the drive test ground, drawn for real and looked at through a camera of
// the test's own. The pictures are kept in TQ_LAMP_SHOTS when it names a folder.
struct LampScene {
    explicit LampScene(DriveLight light) : light(light) {
        Engine& e = w.h.engine();
        installPhysics(e);
        e.registerScene(kDriveSandboxScene, [light](Engine& engine) {
            DriveSandboxSettings settings;
            settings.vehicle = 0;
            settings.light = light;
            buildDriveSandbox(engine, settings);
        });
        EXPECT_TRUE(e.startScene(kDriveSandboxScene));
        quad = e.findByName("Quad");
        SceneObject& o = e.createObject("ShotCamera");
        shotCamera = &o.addComponent<Camera>();
        shotCamera->depth = 10.0f;  // drawn last: the one the picture shows
        w.frames(90);               // the quad settles on its springs
        // Only the test's camera draws (the scene's switcher turned its first camera on).
        for (Camera* c : e.findObjectsOfType<Camera>()) c->setEnabled(c == shotCamera);
    }
    // Looks from `eye` (in the quad's coordinates) at `target` (the same).
    void look(const glm::vec3& eye, const glm::vec3& target) {
        const glm::vec3 from = quad->node().transformPoint(eye);
        shotCamera->node().setPosition(from);
        shotCamera->node().setRotation(lookRotation(quad->node().transformPoint(target) - from));
    }
    // Every lamp key switches its lamps once a press: what a case switched on, it switches off
    // again by the same taps.
    void tap(SDL_Keycode key) {
        w.tap(key);
        tapped.push_back(key);
    }
    void hold(SDL_Keycode key) {
        WindowRun::pushKey(SDL_KEYDOWN, key);
        held.push_back(key);
    }
    // Back to the lamps as the ground was built: all off.
    void restore() {
        for (SDL_Keycode key : held) WindowRun::pushKey(SDL_KEYUP, key);
        if (!held.empty()) w.frames(1);
        for (auto key = tapped.rbegin(); key != tapped.rend(); ++key) w.tap(*key);
        held.clear();
        tapped.clear();
    }
    Pixels shot(const std::string& name) {
        w.backend.keepPixels(true);
        w.frames(1);
        w.backend.keepPixels(false);
        if (const char* dir = std::getenv("TQ_LAMP_SHOTS"); dir != nullptr && *dir != '\0') {
            EXPECT_TRUE(w.backend.saveScreenshot(std::filesystem::path(dir) / (name + ".png"), w.h.log()));
        }
        return w.backend.lastPixels();
    }
    // Where a point of the quad (its coordinates) shows on the screen.
    glm::vec2 onScreen(const glm::vec3& local) const {
        const glm::vec3 p = shotCamera->worldToScreenPoint(quad->node().transformPoint(local),
                                                           {WindowRun::kWidth, WindowRun::kHeight});
        EXPECT_GT(p.z, 0.0f);
        return glm::vec2(p);
    }
    // Pixels within `radius` of `centre` that pass `test`.
    int count(const Pixels& px, glm::vec2 centre, int radius, const std::function<bool(const glm::ivec4&)>& test) const {
        int n = 0;
        for (int y = static_cast<int>(centre.y) - radius; y <= static_cast<int>(centre.y) + radius; ++y) {
            for (int x = static_cast<int>(centre.x) - radius; x <= static_cast<int>(centre.x) + radius; ++x) {
                if (x >= 0 && y >= 0 && x < WindowRun::kWidth && y < WindowRun::kHeight && test(w.pixel(px, x, y))) ++n;
            }
        }
        return n;
    }
    float brightness(const Pixels& px, glm::vec2 centre, int radius) const {
        long sum = 0;
        int n = 0;
        count(px, centre, radius, [&](const glm::ivec4& p) {
            sum += p.r + p.g + p.b;
            ++n;
            return true;
        });
        return n > 0 ? static_cast<float>(sum) / static_cast<float>(3 * n) : 0.0f;
    }
    SceneObject* lamp(const char* name) const { return quad->findChild(name); }

    DriveLight light;
    WindowRun w;
    SceneObject* quad = nullptr;
    Camera* shotCamera = nullptr;
    std::vector<SDL_Keycode> tapped, held;
};

// One ground for each light, built when a test first asks for it and handed on to the later
// tests with its lamps switched off again: settling the quad is most of a case's time. The tests
// below ask for the dusk ground first and the snow one last, so each is built once in a run.
class QuadLamps : public ::testing::Test {
protected:
    static LampScene& scene(DriveLight light) {
        if (shared_ != nullptr && shared_->light == light) {
            shared_->restore();
        } else {
            shared_.reset();  // one window at a time
            shared_ = std::make_unique<LampScene>(light);
        }
        return *shared_;
    }
    static void TearDownTestSuite() { shared_.reset(); }

private:
    static inline std::unique_ptr<LampScene> shared_;
};

bool red(const glm::ivec4& p) { return p.r > 150 && p.r > p.g * 2 && p.r > p.b * 2; }
bool blue(const glm::ivec4& p) { return p.b > 150 && p.b > p.r * 2 && p.b > p.g + 40; }
bool amber(const glm::ivec4& p) { return p.r > 180 && p.g > 70 && p.g < p.r && p.b < p.g / 2; }
bool white(const glm::ivec4& p) { return p.r > 220 && p.g > 210 && p.b > 180; }

TEST_F(QuadLamps, HeadlightsLightTheGroundAheadAtDusk) {
    LampScene& s = scene(DriveLight::Dusk);
    ASSERT_TRUE(s.w.opened && s.quad != nullptr);
    s.look({0.0f, 2.6f, -5.5f}, {0.0f, 0.0f, 8.0f});
    // The ground 9 m ahead, and 8 m to the side of that.
    auto ground = [&](float side) {
        glm::vec3 p = s.quad->node().transformPoint({side, 0.0f, 9.0f});
        p.y = 0.0f;
        return s.onScreen(s.quad->node().inverseTransformPoint(p));
    };
    const Pixels off = s.shot("dusk_lamps_off");
    const float dark = s.brightness(off, ground(0.0f), 6);
    const float darkSide = s.brightness(off, ground(8.0f), 4);
    s.tap(SDLK_h);
    const Pixels lit = s.shot("dusk_headlights");
    EXPECT_GT(s.brightness(lit, ground(0.0f), 6), dark + 40.0f) << "the beam on the ground";
    EXPECT_LT(s.brightness(lit, ground(8.0f), 4), darkSide + 15.0f) << "and not beside it";
}

TEST_F(QuadLamps, SirenBarFlashesRedAndBlue) {
    LampScene& s = scene(DriveLight::Dusk);
    ASSERT_TRUE(s.w.opened && s.quad != nullptr);
    s.look({0.0f, 2.2f, -4.0f}, {0.0f, 1.0f, -0.5f});
    s.tap(SDLK_p);
    const JSPoliceSiren* siren = s.quad->getComponent<JSPoliceSiren>();
    ASSERT_NE(siren, nullptr);
    ASSERT_TRUE(siren->sirenSound->isPlaying());
    SceneObject* redLens = s.lamp("SirenRedOuter");
    SceneObject* blueLens = s.lamp("SirenBlueOuter");
    bool sawRed = false, sawBlue = false;
    for (int i = 0; i < 40 && !(sawRed && sawBlue); ++i) {
        s.w.frames(1);
        const bool redOn = redLens->activeSelf(), blueOn = blueLens->activeSelf();
        if ((redOn && !sawRed) || (blueOn && !sawBlue)) {
            const Pixels px = s.shot(redOn && blueOn ? "siren_red_blue" : redOn ? "siren_red" : "siren_blue");
            if (redOn && !sawRed) {
                EXPECT_GT(s.count(px, s.onScreen(redLens->node().localPosition()), 5, red), 6);
                sawRed = true;
            }
            if (blueOn && !sawBlue) {
                EXPECT_GT(s.count(px, s.onScreen(blueLens->node().localPosition()), 5, blue), 6);
                sawBlue = true;
            }
        }
    }
    EXPECT_TRUE(sawRed && sawBlue) << "both colours came on within 40 frames";
}

TEST_F(QuadLamps, EachLampGroupShowsLitLenses) {
    struct Case {
        const char* name;
        DriveLight light;
        std::vector<SDL_Keycode> keys;  // tapped
        SDL_Keycode held;               // held while the picture is taken, or 0
        glm::vec3 eye, target;
        const char* lamp;
        std::function<bool(const glm::ivec4&)> colour;
    };
    const Case cases[] = {
        {"headlights", DriveLight::Dusk, {SDLK_h}, 0, {0.6f, 0.8f, 3.5f}, {0.0f, 0.2f, 0.0f}, "HeadlightLeft", white},
        {"extra_lamps", DriveLight::Dusk, {SDLK_e}, 0, {0.6f, 0.8f, 3.5f}, {0.0f, 0.2f, 0.0f}, "ExtraLampLeft", white},
        {"signal", DriveLight::Dusk, {SDLK_t}, 0, {0.6f, 0.8f, 3.5f}, {0.0f, 0.2f, 0.0f}, "SignalFrontLeft", amber},
        {"brake", DriveLight::Dusk, {}, SDLK_SPACE, {-0.5f, 0.8f, -3.5f}, {0.0f, 0.2f, 0.0f}, "BrakeLightLeft", red},
        {"snow_signal", DriveLight::Snow, {SDLK_t}, 0, {0.6f, 0.8f, 3.5f}, {0.0f, 0.2f, 0.0f}, "SignalFrontLeft", amber},
        {"snow_brake", DriveLight::Snow, {}, SDLK_SPACE, {-0.5f, 0.8f, -3.5f}, {0.0f, 0.2f, 0.0f}, "BrakeLightLeft", red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LampScene& s = scene(c.light);
        ASSERT_TRUE(s.w.opened && s.quad != nullptr);
        s.look(c.eye, c.target);
        SceneObject* lamp = s.lamp(c.lamp);
        ASSERT_NE(lamp, nullptr);
        const glm::vec3 where = lamp->node().localPosition();
        const int before = s.count(s.shot(std::string(c.name) + "_off"), s.onScreen(where), 5, c.colour);
        for (SDL_Keycode k : c.keys) s.tap(k);
        if (c.held != 0) {
            s.hold(c.held);
            s.w.frames(2);
        }
        // A blinking light is photographed while it is on.
        for (int i = 0; i < 60 && !lamp->activeSelf(); ++i) s.w.frames(1);
        const int after = s.count(s.shot(c.name), s.onScreen(where), 5, c.colour);
        EXPECT_GT(after, 8) << "lit lens pixels at the lamp";
        EXPECT_GT(after, before + 5) << "more than with the lamp off";
    }
}

}  // namespace
}  // namespace tq
