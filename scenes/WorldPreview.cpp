/*
 * Reads the stored level, mode and vehicle choices and turns them into a playable scene: one level
 * or the hub's three, a mountain or snow environment, and a quad on its start. The quad is built
 * before the follow camera, which takes its root, and the camera before the driver input is given
 * it. With no ProgressStore the build falls back to level 1, mode 0 and vehicle choice 0.
 */
#include "scenes/WorldPreview.h"

#include <algorithm>

#include "cameras/JSCameraSwitcher.h"
#include "cameras/JSFollowCamera.h"
#include "platform/app/Paths.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/EventSystem.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "scenes/DemoWorld.h"
#include "scenes/DriveSandboxLook.h"
#include "vehicle/JSInputController.h"
#include "vehicle/JsVehicleController.h"
#include "vehicle/QuadBuilder.h"
#include "vehicle/VehicleData.h"

namespace tq {

// Numbers outside the list, 0 and negatives included, give false, so the hub counts as a mountain
// level.
bool isSnowLevel(int number) {
    constexpr int kSnow[] = {2, 3, 6, 9, 10, 12, 14, 17, 18};
    return std::find(std::begin(kSnow), std::end(kSnow), number) != std::end(kSnow);
}

void buildWorldPreview(Engine& engine, const WorldPreviewSettings& settings) {
    auto batch = engine.batch();
    EventSystem::ensure(engine);
    const ProgressStore* store = engine.find<ProgressStore>();
    const int level = store != nullptr ? store->getInt(ProgressKeys::LevelNumber) : 1;
    const int mode = store != nullptr ? store->getInt(ProgressKeys::Modes) : 0;
    DemoWorld world = buildDemoWorld(engine, gameDataDir() / "levels");

    // The free mode's start stays in force unless a numbered level has checkpoints; a level
    // without them is still activated, but the quad stands at the hub's start.
    glm::vec3 start = world.freeModeStart;
    float yaw = world.freeModeStartYawDegrees;
    if (level >= 1 && level <= kLevelCount) {
        // Level numbers start at 1 and the vectors at 0, so level 3 is index 2; the range check
        // above keeps 0 from wrapping round.
        world.levels[static_cast<std::size_t>(level - 1)]->setActive(true);
        const LevelRoute& route = world.routes[static_cast<std::size_t>(level - 1)];
        if (!route.checkpoints.empty()) {
            start = route.startPosition;
            yaw = route.startYawDegrees;
        }
    } else {
        // One level of each of the free mode's ranges.
        for (int n : {3, 8, 14}) world.levels[static_cast<std::size_t>(n - 1)]->setActive(true);
    }
    // Mode 0 asks the level, mode 2 forces snow and any other mode forces the mountain: level 3
    // has snow in mode 0 but none in mode 1.
    const bool snow = mode == 0 ? isSnowLevel(level) : mode == 2;
    world.mountainEnv->setActive(!snow);
    world.snowEnv->setActive(snow);
    world.snowParticle->setActive(snow);
    for (SceneObject* light : {world.light1, world.light2}) light->getComponent<Light>()->intensity = snow ? 1.2f : 1.75f;
    if (Sky* sky = engine.findObjectOfType<Sky>()) sky->material = snow ? world.skySnow : world.skyMountain;

    // An explicit vehicle in the settings wins over the stored choice; either one passes through
    // vehicleIndexFromChoice before it picks the data file and the look.
    int vehicle = settings.vehicle.value_or(store != nullptr ? store->getInt(ProgressKeys::player) : 0);
    vehicle = vehicleIndexFromChoice(vehicle, engine.log());
    const VehicleData data = loadVehicleData(vehicleDataFile(vehicle), engine.log());
    QuadParts quad = buildQuad(engine, data, start, yaw, "Quad");
    dressQuadLook(quad, data, vehicle);

    SceneObject& controls = engine.createObject("DrivingControls");
    JSInputController& driver = controls.addComponent<JSInputController>();
    // Pointers to the handles let the loop below fill the controller's own fields in place, each
    // with a separate button object.
    Handle<JSCustomButton>* buttons[] = {&driver.accelerateButton, &driver.revButton, &driver.leftButton, &driver.rightButton,
                                  &driver.brakeButton, &driver.headLightsButton, &driver.sirenButton,
                                  &driver.signalLightsButton, &driver.extraLightsButton};
    for (Handle<JSCustomButton>* b : buttons) *b = &engine.createObject("Button", &controls).addComponent<JSCustomButton>();

    SceneObject& cameraObject = engine.createObject("FollowCamera");
    // This unit vector points along the quad's heading, so subtracting it moves the camera back.
    // With the start at the origin, yaw 0 gives (0, 0, 1) and a camera at (0, 3, -7).
    const glm::vec3 behind = glm::vec3(glm::sin(glm::radians(yaw)), 0.0f, glm::cos(glm::radians(yaw)));
    cameraObject.node().setPosition(start - behind * 7.0f + glm::vec3(0, 3, 0));
    Camera& camera = cameraObject.addComponent<Camera>();
    cameraObject.addComponent<AudioListener>();
    JSFollowCamera& follow = cameraObject.addComponent<JSFollowCamera>();
    // Each vehicle index gets the same root, because only one quad exists here whichever vehicle
    // was chosen.
    for (int i = 0; i < VehicleData::kVehicleCount; ++i) follow.Truck.emplace_back(quad.root);
    driver.cameras = {&camera};
    controls.addComponent<JSCameraSwitcher>().inputController = &driver;

    if (!settings.plan.steps.empty()) engine.createObject("DrivePlan").addComponent<DrivePlanPlayer>().plan = settings.plan;
}

}  // namespace tq
