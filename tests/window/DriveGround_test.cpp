#include <set>

#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/render/Camera.h"
#include "scenes/DriveSandbox.h"
#include "tests/support/WindowRun.h"
#include "vehicle/JSInputController.h"

namespace tq {
namespace {

using testing::WindowRun;

bool reddish(const glm::ivec4& p) { return p.r > p.g + 50 && p.r > p.b + 50; }
bool greenish(const glm::ivec4& p) { return p.g > p.r && p.g > p.b; }
// Grass or the dirt of the lane the quad leaves its tracks on: not the sky's blue.
bool earthy(const glm::ivec4& p) { return greenish(p) || (p.r > p.b && p.g > p.b); }

// The drive test ground in the window, driven for three seconds by key events through SDL's
// queue, as a player's keyboard would send them; then the picture must show the sky, the ground
// and the (red) quad where the camera says it is.
TEST(DriveGround, ThreeSecondsOfDrivingShowTheQuadOnTheGround) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    Engine& engine = w.h.engine();
    installPhysics(engine);
    engine.registerScene(kDriveSandboxScene, [](Engine& e) {
        DriveSandboxSettings settings;
        settings.vehicle = 0;
        buildDriveSandbox(e, settings);
    });
    ASSERT_TRUE(engine.startScene(kDriveSandboxScene));
    SceneObject* quad = engine.findByName("Quad");
    ASSERT_NE(quad, nullptr);
    const glm::vec3 start = quad->node().position();

    WindowRun::pushKey(SDL_KEYDOWN, SDLK_w);
    w.frames(179);
    w.backend.keepPixels(true);
    w.frames(1);
    WindowRun::pushKey(SDL_KEYUP, SDLK_w);
    const auto file = w.h.dataDir() / "drive.png";
    ASSERT_TRUE(w.backend.saveScreenshot(file, w.h.log()));

    EXPECT_GT(quad->node().position().z - start.z, 3.0f) << "the held W key drove it forward";
    const auto& px = w.backend.lastPixels();
    ASSERT_EQ(px.size(), static_cast<std::size_t>(WindowRun::kWidth * WindowRun::kHeight * 4));

    // Not blank: many colours.
    std::set<int> colours;
    for (std::size_t i = 0; i < px.size(); i += 4) colours.insert((px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4));
    EXPECT_GT(colours.size(), 60u);

    // The quad where the camera projects it.
    const Camera* camera = Camera::main(engine);
    ASSERT_NE(camera, nullptr);
    const glm::vec3 at = camera->worldToScreenPoint(quad->node().position(), {WindowRun::kWidth, WindowRun::kHeight});
    ASSERT_GT(at.z, 0.0f) << "in front of the camera";
    int quadPixels = 0;
    for (int y = std::max(0, static_cast<int>(at.y) - 30); y < std::min(WindowRun::kHeight, static_cast<int>(at.y) + 30); ++y) {
        for (int x = std::max(0, static_cast<int>(at.x) - 40); x < std::min(WindowRun::kWidth, static_cast<int>(at.x) + 40); ++x) {
            if (reddish(w.pixel(px, x, y))) ++quadPixels;
        }
    }
    EXPECT_GT(quadPixels, 40) << "the red body around (" << at.x << ", " << at.y << ")";

    // Ground below the quad, between the driving buttons; sky above the horizon.
    int ground = 0, groundSampled = 0;
    for (int y = 5; y < 60; y += 3) {
        for (int x = 200; x < 440; x += 4) {
            ++groundSampled;
            if (earthy(w.pixel(px, x, y))) ++ground;
        }
    }
    EXPECT_GT(ground, groundSampled * 3 / 4);
    const glm::ivec4 sky = w.pixel(px, WindowRun::kWidth / 2, WindowRun::kHeight - 50);
    EXPECT_GT(sky.b, sky.r);
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

// The on-screen buttons of the test ground are real controls: pressing them by name (as a
// finger would) drives the quad's input and switches to the orbit camera. Headless.
TEST(DriveGround, OnScreenButtonsDriveAndSwitchTheCamera) {
    Harness h;
    installPhysics(h.engine());
    h.engine().registerScene(kDriveSandboxScene, [](Engine& e) {
        DriveSandboxSettings settings;
        settings.vehicle = 0;
        buildDriveSandbox(e, settings);
    });
    ASSERT_TRUE(h.engine().startScene(kDriveSandboxScene));
    h.runFrames(2);
    const JSInputController* driver = h.engine().findObjectOfType<JSInputController>();
    ASSERT_NE(driver, nullptr);

    ASSERT_TRUE(h.press("Accelerate", 1));
    ASSERT_TRUE(h.press("Left", 2));
    h.runFrames(10);
    EXPECT_EQ(driver->GetVerticalInput(), 1.0f);
    EXPECT_LT(driver->GetHorizontalInput(), 0.0f);
    ASSERT_TRUE(h.release("Accelerate", 1));
    EXPECT_EQ(driver->GetVerticalInput(), 0.0f);
    ASSERT_TRUE(h.release("Left", 2));

    ASSERT_NE(Camera::main(h.engine()), nullptr);
    EXPECT_EQ(Camera::main(h.engine())->object().name(), "FollowCamera");
    ASSERT_TRUE(h.click("SwitchCamera"));
    ASSERT_NE(Camera::main(h.engine()), nullptr);
    EXPECT_EQ(Camera::main(h.engine())->object().name(), "OrbitCamera");
}

}  // namespace
}  // namespace tq
