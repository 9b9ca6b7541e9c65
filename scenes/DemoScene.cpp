#include "scenes/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "cameras/JSCameraSwitcher.h"
#include "cameras/JSFollowCamera.h"
#include "cameras/JSOrbitCamera.h"
#include "level/AdPause.h"
#include "level/AutoHide.h"
#include "level/Game.h"
#include "level/GhostRun.h"
#include "level/LevelAutopilot.h"
#include "level/MiniMap.h"
#include "level/OpenObj.h"
#include "level/Pause.h"
#include "level/Player.h"
#include "level/RunClock.h"
#include "level/SpawnTruck.h"
#include "level/Speedometer.h"
#include "level/arrow.h"
#include "level/loser.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/GeneratedClips.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "scenes/DemoWorld.h"
#include "scenes/DriveSandboxLook.h"
#include "scenes/FollowCameraTuning.h"
#include "scenes/SceneryMeshes.h"
#include "scenes/Widgets.h"
#include "scenes/WorldLook.h"
#include "vehicle/JsVehicleController.h"
#include "vehicle/JSInputController.h"
#include "vehicle/QuadBuilder.h"
#include "vehicle/VehicleData.h"

namespace tq {

namespace {

using namespace widgets;

constexpr int kMapDots = 48;

// A flat yellow pointer, nose along +z, that hovers above the quad: wide enough to read as an
// arrow from the follow camera, which looks down on it from behind.
MeshRef arrowMesh() {
    const glm::mat4 noseForward = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0));
    const glm::mat4 flat = glm::scale(glm::mat4(1.0f), {1.0f, 0.35f, 1.0f});
    MeshBuilder b;
    b.add(Mesh::box({0.22f, 0.1f, 0.6f}), glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -0.3f}));
    // A three-sided cone, flattened: the head's triangle points forward.
    b.add(SceneryMeshes::cone(0.45f, 0.6f, 3),
          flat * glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 0.0f}) * noseForward *
              glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0, 1, 0)));
    return b.share();
}

template <class T>
void whenAlive(Handle<T> handle, void (T::*operation)()) {
    if (T* t = handle.get()) (t->*operation)();
}

template <class T>
std::function<void()> call(T& script, void (T::*operation)()) {
    Handle<T> handle(script);
    return [handle, operation] { whenAlive(handle, operation); };
}

// The ghost's look: the quad's own colours, paled and see-through, so it reads as a copy and
// never hides the player's quad.
constexpr float kGhostAlpha = 0.45f;
const glm::vec4 kGhostTint{0.75f, 0.9f, 1.0f, 1.0f};
constexpr float kGhostTintShare = 0.5f;
// A faint glow of its own keeps it readable over dark ground and in shade.
const glm::vec4 kGhostGlow{0.18f, 0.24f, 0.3f, 0.0f};
const char* const kGhostWheels[4] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};

glm::mat4 localPose(const Node& n) {
    return glm::translate(glm::mat4(1.0f), n.localPosition()) * glm::mat4_cast(n.localRotation()) *
           glm::scale(glm::mat4(1.0f), n.localScale());
}

// Adds the meshes shown on `from` and its children, in the frame `toCopy` takes them to, each
// part in its own material's colour paled: one mesh the ghost draws in one call. The level's
// pointer rides on the quad but is not part of its look; the wheels, which turn, are left to
// their own meshes when `withoutWheels`.
void gatherLook(const SceneObject& from, const glm::mat4& toCopy, MeshBuilder& into, bool withoutWheels) {
    for (const MeshRenderer* own : from.getComponents<MeshRenderer>()) {
        if (!own->mesh || !own->material) continue;
        const glm::vec4 tint = glm::mix(own->material->colour, kGhostTint, kGhostTintShare);
        if (!own->instances) {
            into.add(*own->mesh, toCopy, tint);
            continue;
        }
        for (const glm::mat4& instance : *own->instances) into.add(*own->mesh, toCopy * instance, tint);
    }
    for (const SceneObject* child : from.children()) {
        if (!child->activeSelf() || child->name() == "Arrow") continue;
        if (withoutWheels && child->name().rfind("WheelModel", 0) == 0) continue;
        gatherLook(*child, toCopy * localPose(child->node()), into, withoutWheels);
    }
}

// The see-through copy of `quad` that drives the best run: its body in one mesh and each wheel
// in one, placed at its mount; no bodies, colliders, lights or scripts, and names of their own so
// nothing that looks the quad's parts up by name finds them.
void buildGhost(Engine& engine, const SceneObject& quad, GhostRun& run) {
    auto look = std::make_shared<Material>();
    look->name = "Ghost";
    look->colour = {1.0f, 1.0f, 1.0f, kGhostAlpha};
    look->emission = kGhostGlow;
    SceneObject& ghost = engine.createObject("GhostQuad");
    MeshBuilder body;
    gatherLook(quad, glm::mat4(1.0f), body, true);
    ghost.addComponent<MeshRenderer>(body.share(), look).castShadows = false;
    run.ghost = ghost;
    for (std::size_t w = 0; w < run.ghostWheels.size(); ++w) {
        const SceneObject* model = quad.findChild(std::string("WheelModel") + kGhostWheels[w]);
        const SceneObject* mount = quad.findChild(std::string("Wheel") + kGhostWheels[w]);
        if (model == nullptr || mount == nullptr) continue;
        SceneObject& wheel = engine.createObject(std::string("GhostWheel") + kGhostWheels[w], &ghost);
        wheel.node().setLocalPosition(mount->node().localPosition());
        MeshBuilder tyre;
        gatherLook(*model, glm::mat4(1.0f), tyre, false);
        wheel.addComponent<MeshRenderer>(tyre.share(), look).castShadows = false;
        run.ghostWheels[w] = wheel;
    }
    ghost.node().setPosition(quad.node().position());
    ghost.node().setRotation(quad.node().rotation());
    ghost.setActive(false);
}

// A ring, white on clear: the minimap's hollow dot.
TextureRef ringTexture() {
    constexpr int kSize = 32;
    auto t = std::make_shared<Texture>();
    t->name = "Ring";
    t->width = t->height = kSize;
    t->repeat = false;
    t->rgba.assign(static_cast<std::size_t>(kSize * kSize * 4), 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - kSize / 2.0f, static_cast<float>(y) + 0.5f - kSize / 2.0f);
            // A band from 10 to 15 pixels out, its edges softened over a pixel.
            const float inside = std::clamp(d - 9.5f, 0.0f, 1.0f) * std::clamp(15.5f - d, 0.0f, 1.0f);
            std::uint8_t* px = &t->rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<std::uint8_t>(std::lround(inside * 255.0f));
        }
    }
    return t;
}

struct Hud {
    Text* timer = nullptr;
    SceneObject* timerFrame = nullptr;
    Text* levelTitle = nullptr;
    Text* runTime = nullptr;
    Text* bestTime = nullptr;
    Text* collected = nullptr;
    Text* total = nullptr;
    SceneObject* winPanel = nullptr;
    SceneObject* failPanel = nullptr;
    SceneObject* timeUpPanel = nullptr;
    Text* failMessage = nullptr;
    SceneObject* instructionPanel = nullptr;
    SceneObject* pauseButton = nullptr;
    Canvas* loading = nullptr;
    Canvas* pauseMenu = nullptr;
    AudioSource* checkpointSound = nullptr;
};

SceneObject& outcomePanel(Engine& engine, SceneObject& hud, const std::string& name, const std::string& title,
                          const std::string& line, glm::vec4 titleColour) {
    const Builder ui(engine, kPlayPalette);
    SceneObject& panelObject = ui.panel(hud, name, kCentre, {0.0f, 60.0f}, {620.0f, 200.0f}).object();
    Text& t = ui.text(panelObject, name + "Title", title, kCentre, {0.0f, 35.0f}, {600.0f, 80.0f}, 60.0f);
    t.colour = titleColour;
    ui.text(panelObject, name + "Line", line, kCentre, {0.0f, -50.0f}, {600.0f, 50.0f}, 26.0f);
    panelObject.setActive(false);
    return panelObject;
}

// The countdown in its frame and the level title under it; the pause menu puts its button beside
// the countdown.
void addCountdown(Engine& engine, SceneObject& hud, Hud& h) {
    const Builder ui(engine, kPlayPalette);
    h.timerFrame = &ui.panel(hud, "TimerFrame", kTop, {-70.0f, -18.0f}, {190.0f, 64.0f}).object();
    h.timer = &ui.text(*h.timerFrame, "Timer", "05:00", kCentre, {0.0f, 0.0f}, {180.0f, 60.0f}, 44.0f);
    h.levelTitle = &ui.text(hud, "LevelTitle", "", kTop, {-70.0f, -88.0f}, {400.0f, 40.0f}, 28.0f);
}

// The run's own clock under the countdown and the level title, the best time of this level
// beside it (the row beside the countdown holds the lamp buttons).
void addRunTimes(Engine& engine, SceneObject& hud, Hud& h) {
    const Builder ui(engine, kPlayPalette);
    Panel& clock = ui.panel(hud, "RunClockFrame", kTop, {-70.0f, -126.0f}, {300.0f, 40.0f});
    h.runTime = &ui.text(clock.object(), "RunTime", "00:00.00", glm::vec2{0.0f, 0.5f}, {12.0f, 0.0f}, {130.0f, 38.0f}, 28.0f);
    h.runTime->align = TextAlign::Left;
    h.bestTime = &ui.text(clock.object(), "BestTime", "", glm::vec2{1.0f, 0.5f}, {-10.0f, 0.0f}, {150.0f, 30.0f}, 20.0f);
    h.bestTime->align = TextAlign::Right;
    h.bestTime->colour = {1.0f, 0.85f, 0.3f, 1.0f};
    h.bestTime->object().setActive(false);
}

// Checkpoints collected of all, under the camera button.
void addCheckpointCounter(Engine& engine, SceneObject& hud, Hud& h) {
    const Builder ui(engine, kPlayPalette);
    Panel& counter = ui.panel(hud, "CheckpointCounter", kTopLeft, {40.0f, -100.0f}, {230.0f, 74.0f});
    ui.text(counter.object(), "CheckpointsLabel", "CHECKPOINTS", kTop, {0.0f, -4.0f}, {220.0f, 26.0f}, 18.0f);
    h.collected = &ui.text(counter.object(), "RemainCk", "0", kCentre, {-45.0f, -12.0f}, {80.0f, 40.0f}, 34.0f);
    h.collected->align = TextAlign::Right;
    ui.text(counter.object(), "CheckpointsSlash", "/", kCentre, {0.0f, -12.0f}, {20.0f, 40.0f}, 34.0f);
    h.total = &ui.text(counter.object(), "TotalCk", "0", kCentre, {45.0f, -12.0f}, {80.0f, 40.0f}, 34.0f);
    h.total->align = TextAlign::Left;
}

// How a run ended: the win, fail and time's-up panels, and the red message of a quad that left
// the play volume.
void addOutcomes(Engine& engine, SceneObject& hud, Hud& h) {
    const Builder ui(engine, kPlayPalette);
    h.winPanel = &outcomePanel(engine, hud, "WinPanel", "LEVEL COMPLETE!", "Every checkpoint collected.",
                               {0.35f, 0.95f, 0.35f, 1.0f});
    h.failPanel = &outcomePanel(engine, hud, "FailPanel", "LEVEL FAILED", "You fell out of the world.",
                                {1.0f, 0.3f, 0.25f, 1.0f});
    h.timeUpPanel = &outcomePanel(engine, hud, "TimeUpPanel", "TIME'S UP!", "The countdown ran out.",
                                  {1.0f, 0.3f, 0.25f, 1.0f});
    h.failMessage = &ui.text(hud, "Winfailtxt", "", kCentre, {0.0f, 60.0f}, {900.0f, 120.0f}, 40.0f);
    h.failMessage->object().setActive(false);
}

void addCheckpointSound(Engine& engine, SceneObject& hud, Hud& h) {
    h.checkpointSound = &engine.createObject("CheckpointSound", &hud).addComponent<AudioSource>();
    h.checkpointSound->clip = GeneratedClips::checkpoint();
}

// The instructions, shown at every start until the player closes them.
void addInstructions(Engine& engine, SceneObject& hud, Hud& h, bool freeMode) {
    const Builder ui(engine, kPlayPalette);
    Panel& instructions = ui.panel(hud, "InstructionPanel", kCentre, {0.0f, 20.0f}, {720.0f, 330.0f});
    h.instructionPanel = &instructions.object();
    ui.text(instructions.object(), "InstructionTitle", "HOW TO PLAY", kTop, {0.0f, -20.0f}, {700.0f, 50.0f},
            40.0f);
    // The free mode has no countdown, so its goal reads differently; the keys are the same.
    const std::string goal = freeMode ? "Drive anywhere in the open world:\nthere is no countdown here.\n"
                                        "The arrow points to the nearest checkpoint.\n"
                                      : "Drive through every glowing checkpoint\nbefore the countdown runs out.\n"
                                        "The arrow over the quad points to the nearest one.\n";
    ui.text(instructions.object(), "InstructionText",
            goal + "W / GAS drives, S / REV reverses, A D steer.\nSpace brakes, R rights the quad, Escape or II pauses.",
            kCentre, {0.0f, 0.0f}, {700.0f, 190.0f}, 26.0f);
    instructions.object().addComponent<AutoHide>();
    SceneObject* panelObject = h.instructionPanel;
    ui.button(instructions.object(), "InstructionOk", "DRIVE!", kBottom, {0.0f, 18.0f}, {220.0f, 64.0f},
              [handle = Handle<SceneObject>(panelObject)] {
                  if (SceneObject* p = handle.get()) p->setActive(false);
              });
}

// The loading screen shown while the result scene loads.
void addLoadingScreen(Engine& engine, Hud& h) {
    const Builder ui(engine, kPlayPalette);
    SceneObject& loading = engine.createObject("LoadingCanvas");
    h.loading = &loading.addComponent<Canvas>();
    h.loading->sortOrder = 20;
    ui.panel(loading, "LoadingBackdrop", kCentre, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.05f, 0.06f, 0.05f, 1.0f})
        .stretch();
    ui.text(loading, "LoadingText", "LOADING...", kCentre, {0.0f, 0.0f}, {600.0f, 80.0f}, 54.0f);
    h.loading->setEnabled(false);
}

Hud buildHud(Engine& engine, bool freeMode) {
    Hud h;
    SceneObject& hud = engine.createObject("Hud");
    hud.addComponent<Canvas>().sortOrder = 1;
    addCountdown(engine, hud, h);
    addRunTimes(engine, hud, h);
    addCheckpointCounter(engine, hud, h);
    addOutcomes(engine, hud, h);
    addCheckpointSound(engine, hud, h);
    addInstructions(engine, hud, h, freeMode);
    addLoadingScreen(engine, h);
    return h;
}

void buildPauseMenu(Engine& engine, Hud& h, Pause& pause) {
    const Builder ui(engine, kPlayPalette);
    SceneObject& menu = engine.createObject("PauseCanvas");
    h.pauseMenu = &menu.addComponent<Canvas>();
    h.pauseMenu->sortOrder = 10;
    ui.panel(menu, "PauseBackdrop", kCentre, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.55f}).stretch();
    Panel& card = ui.panel(menu, "PausePanel", kCentre, {0.0f, 0.0f}, {460.0f, 520.0f});
    ui.text(card.object(), "PauseTitle", "PAUSED", kTop, {0.0f, -22.0f}, {440.0f, 60.0f}, 48.0f);
    const glm::vec2 size{340.0f, 66.0f};
    ui.button(card.object(), "ResumeButton", "RESUME", kTop, {0.0f, -100.0f}, size, call(pause, &Pause::ResumeBtn));
    ui.button(card.object(), "RestartButton", "RESTART", kTop, {0.0f, -180.0f}, size,
              call(pause, &Pause::RestartBtn));
    ui.button(card.object(), "SkipButton", "SKIP LEVEL  2,500", kTop, {0.0f, -260.0f}, size,
              call(pause, &Pause::SkipBtn));
    ui.button(card.object(), "MenuButton", "MAIN MENU", kTop, {0.0f, -340.0f}, size, call(pause, &Pause::MenuBtn));

    // Leaving asks first, in place of the card, so none of the card's buttons can be pressed
    // through the question; "no" closes it and goes back to the game, and the next pause opens
    // on the card again.
    Panel& confirm = ui.panel(menu, "LeaveConfirm", kCentre, {0.0f, 0.0f}, {520.0f, 240.0f},
                              {0.1f, 0.1f, 0.12f, 0.97f});
    ui.text(confirm.object(), "LeaveConfirmText", "Leave this run?", kTop, {0.0f, -30.0f}, {500.0f, 60.0f}, 36.0f);
    ui.button(confirm.object(), "YesButton", "YES", kBottom, {-110.0f, 30.0f}, {180.0f, 66.0f},
              call(pause, &Pause::YesBtn));
    const Handle<SceneObject> cardHandle(card.object()), confirmHandle(confirm.object());
    const auto showQuestion = [cardHandle, confirmHandle](bool asking) {
        if (SceneObject* c = confirmHandle.get()) c->setActive(asking);
        if (SceneObject* c = cardHandle.get()) c->setActive(!asking);
    };
    ui.button(confirm.object(), "NoButton", "NO", kBottom, {110.0f, 30.0f}, {180.0f, 66.0f},
              [showQuestion, no = call(pause, &Pause::NoBtn)] {
                  showQuestion(false);
                  no();
              });
    confirm.object().setActive(false);
    ui.button(card.object(), "QuitButton", "QUIT", kTop, {0.0f, -420.0f}, size, [showQuestion] { showQuestion(true); });
    h.pauseMenu->setEnabled(false);

    SceneObject* hud = engine.findByName("Hud");
    Button& pauseButton = ui.button(*hud, "PauseButton", "II", kTop, {-220.0f, -18.0f}, {70.0f, 64.0f},
                                    {0.9f, 0.9f, 0.9f, 0.85f}, 24.0f, call(pause, &Pause::PauseBtn));
    h.pauseButton = &pauseButton.object();
}

// The minimap; its picture of the world, which each environment paints in its colours.
Image* buildMiniMap(Engine& engine, const std::vector<Handle<SceneObject>>& quads, const TextureRef& picture,
                    const Handle<SceneObject>& ghost) {
    const Builder ui(engine, kPlayPalette);
    SceneObject* hud = engine.findByName("Hud");
    Panel& map = ui.panel(*hud, "MiniMap", kTopRight, {-40.0f, -110.0f}, {200.0f, 200.0f},
                          {0.05f, 0.09f, 0.06f, 0.6f});
    MiniMap& script = hud->addComponent<MiniMap>();
    script.vehicles = quads;
    script.map = map;
    if (picture) {
        Image& ground = engine.createObject("MiniMapPicture", &map.object()).addComponent<Image>();
        ground.stretch();
        ground.texture = picture;
        ground.colour = {1.0f, 1.0f, 1.0f, 0.85f};
        ground.raycastTarget = false;
        script.picture = ground;
    }
    for (int i = 0; i < kMapDots; ++i) {
        Panel& dot = ui.panel(map.object(), "MiniMapCheckpoint", kCentre, {0.0f, 0.0f}, {9.0f, 9.0f},
                              {1.0f, 0.85f, 0.1f, 1.0f});
        dot.object().setActive(false);
        script.dots.emplace_back(dot);
    }
    ui.panel(map.object(), "MiniMapQuad", kCentre, {0.0f, 0.0f}, {12.0f, 12.0f}, {0.2f, 0.8f, 1.0f, 1.0f});
    script.heading = ui.panel(map.object(), "MiniMapHeading", kCentre, {0.0f, 10.0f}, {6.0f, 6.0f},
                              {0.2f, 0.8f, 1.0f, 1.0f});
    // The ghost over the quad's own marker: hollow, so both show where they meet.
    Image& ghostDot = engine.createObject("MiniMapGhost", &map.object()).addComponent<Image>();
    ghostDot.place(kCentre, kCentre, {0.0f, 0.0f}, {18.0f, 18.0f});
    ghostDot.texture = ringTexture();
    ghostDot.colour = {0.85f, 0.95f, 1.0f, 1.0f};
    ghostDot.raycastTarget = false;
    ghostDot.object().setActive(false);
    script.ghost = ghost;
    script.ghostDot = ghostDot;
    return script.picture.get();
}

void buildSpeedometer(Engine& engine, const std::vector<Handle<SceneObject>>& quads) {
    const Builder ui(engine, kPlayPalette);
    SceneObject* hud = engine.findByName("Hud");
    Panel& frame = ui.panel(*hud, "Speedometer", kBottom, {0.0f, 24.0f}, {220.0f, 86.0f});
    Speedometer& script = hud->addComponent<Speedometer>();
    script.vehicles = quads;
    script.label = ui.text(frame.object(), "SpeedLabel", "0", kTop, {-20.0f, -4.0f}, {120.0f, 52.0f}, 44.0f);
    ui.text(frame.object(), "SpeedUnit", "km/h", kTop, {65.0f, -16.0f}, {80.0f, 30.0f}, 20.0f);
    Image& bar = engine.createObject("SpeedBar", &frame.object()).addComponent<Image>();
    bar.place(kBottom, kBottom, {0.0f, 10.0f}, {190.0f, 12.0f});
    bar.colour = {0.95f, 0.62f, 0.12f, 1.0f};
    bar.setFillAmount(0.0f);
    script.bar = bar;
}

struct StartPose {
    glm::vec3 position{0.0f};
    float yawDegrees = 0.0f;
};

// Where the quads start: at the stored level's start, or the free mode's.
StartPose startPose(Engine& engine, const DemoWorld& world, int levelNumber) {
    StartPose start{world.freeModeStart, world.freeModeStartYawDegrees};
    if (levelNumber >= 1 && static_cast<std::size_t>(levelNumber) <= world.routes.size()) {
        start.position = world.routes[static_cast<std::size_t>(levelNumber - 1)].startPosition;
        start.yawDegrees = world.routes[static_cast<std::size_t>(levelNumber - 1)].startYawDegrees;
    } else if (levelNumber != 0) {
        engine.log().error("Stored level " + std::to_string(levelNumber) + " is not a level (1-" + std::to_string(kLevelCount) +
                           "); starting at the free mode's start");
    }
    return start;
}

RunClock& addRunClock(Engine& engine, const Hud& hud) {
    RunClock& runClock = engine.findByName("Hud")->addComponent<RunClock>();
    runClock.RunTime = *hud.runTime;
    runClock.BestTime = *hud.bestTime;
    return runClock;
}

// The follow camera, with the listener's ears; it comes first because the quads' scripts refer to it.
JSFollowCamera& addFollowCamera(Engine& engine) {
    SceneObject& followObject = engine.createObject("FollowCamera");
    followObject.addComponent<Camera>();
    followObject.addComponent<AudioListener>();
    JSFollowCamera& follow = followObject.addComponent<JSFollowCamera>();
    tuneFollowCamera(follow);
    return follow;
}

// Each environment colours the wheels' dust as the set-up switches it on.
void addDustToEnvironments(const DemoWorld& world, const JsVehicleController& c) {
    for (SceneObject* env : {world.mountainEnv, world.snowEnv}) {
        if (EnvironmentLook* look = env != nullptr ? env->getComponent<EnvironmentLook>() : nullptr) {
            look->wheelDust.insert(look->wheelDust.end(),
                                   {c.frontLeftDustParticleSystem, c.frontRightDustParticleSystem,
                                    c.rearLeftDustParticleSystem, c.rearRightDustParticleSystem});
        }
    }
}

// What a quad needs to play a level: the checkpoints it collects, how it wins and loses.
void addLevelScripts(SceneObject& quad, const Hud& hud, RunClock& runClock, JSFollowCamera& follow) {
    Player& player = quad.addComponent<Player>();
    player.JSPlayer = follow;
    player.RemainCk = *hud.collected;
    player.TotalCk = *hud.total;
    player.WinPanel = hud.winPanel;
    player.LosePanel = hud.failPanel;
    player.CubeAud = *hud.checkpointSound;
    player.loadingPanel = *hud.loading;
    player.RunTimer = runClock;
    quad.addComponent<loser>().Winfailtxt = *hud.failMessage;
}

// The five quads at the start, all inactive (the spawn point activates the chosen one), each
// with the pointer to the next checkpoint over it.
std::vector<Handle<SceneObject>> addQuads(Engine& engine, const DemoWorld& world, const Hud& hud, RunClock& runClock,
                                          JSFollowCamera& follow, const StartPose& start) {
    std::vector<Handle<SceneObject>> quads;
    auto arrowLook = arrowMesh();
    auto arrowMaterial = makeMaterial({1.0f, 0.85f, 0.1f, 1.0f}, "Arrow");
    arrowMaterial->emission = {0.55f, 0.42f, 0.0f, 1.0f};
    for (int v = 0; v < VehicleData::kVehicleCount; ++v) {
        const VehicleData data = loadVehicleData(vehicleDataFile(v), engine.log());
        QuadParts parts = buildQuad(engine, data, start.position, start.yawDegrees, "Quad" + std::to_string(v));
        dressQuadLook(parts, data, v);
        addDustToEnvironments(world, *parts.controller);
        SceneObject& quad = *parts.root;
        addLevelScripts(quad, hud, runClock, follow);
        SceneObject& pointer = engine.createObject("Arrow", &quad);
        pointer.node().setLocalPosition({0.0f, 1.6f, 0.0f});
        pointer.addComponent<MeshRenderer>(arrowLook, arrowMaterial);
        pointer.addComponent<arrow>();
        quad.setActive(false);
        quads.emplace_back(quad);
        follow.Truck.emplace_back(quad);
    }
    return quads;
}

// The follow camera starts where its spring would hold it, behind the quad and looking at it,
// so the first frames do not look down on the quad from above.
void placeFollowCamera(SceneObject& followObject, const StartPose& start) {
    const glm::quat heading = glm::angleAxis(glm::radians(start.yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
    followObject.node().setPosition(start.position + heading * kFollowCameraOffset);
    followObject.node().lookAt(start.position);
}

Camera& addOrbitCamera(Engine& engine, const StartPose& start, const Handle<SceneObject>& target) {
    SceneObject& orbitObject = engine.createObject("OrbitCamera");
    orbitObject.node().setPosition(start.position + glm::vec3(0.0f, 6.0f, -8.0f));
    Camera& orbitCamera = orbitObject.addComponent<Camera>();
    orbitCamera.setEnabled(false);
    orbitObject.addComponent<AudioListener>().setEnabled(false);
    orbitObject.addComponent<JSOrbitCamera>().target = target;
    return orbitCamera;
}

// Driver input with its on-screen buttons, as on the drive test ground.
void addDriverControls(Engine& engine, Camera& followCamera, Camera& orbitCamera) {
    JSInputController& driver = addDriverInput(engine);
    SceneObject& controls = driver.object();
    driver.cameras = {&followCamera, &orbitCamera};
    controls.addComponent<JSCameraSwitcher>().inputController = &driver;
    dressDrivingButtons(engine);
}

// The level set-up and countdown.
void addGameController(Engine& engine, const DemoWorld& world, const Hud& hud) {
    SceneObject& gameObject = engine.createObject("GameController");
    Game& game = gameObject.addComponent<Game>();
    for (SceneObject* level : world.levels) game.level.emplace_back(level);
    game.MountainEnv = world.mountainEnv;
    game.SnowEnv = world.snowEnv;
    game.light1 = world.light1;
    game.light2 = world.light2;
    game.skyMountain = world.skyMountain;
    game.skySnow = world.skySnow;
    game.timer = *hud.timer;
    game.timerImg = hud.timerFrame;
    game.LosePanel = hud.timeUpPanel;
    game.loadingPanel = *hud.loading;
    game.levelNumb = *hud.levelTitle;
    game.InstructionPanel = hud.instructionPanel;
    game.SnowParticle = world.snowParticle;
}

void addSpawnPoint(Engine& engine, const StartPose& start, const std::vector<Handle<SceneObject>>& quads) {
    SceneObject& spawn = engine.createObject("SpawnPoint");
    spawn.node().setPosition(start.position);
    spawn.node().setEulerAngles({0.0f, start.yawDegrees, 0.0f});
    spawn.addComponent<SpawnTruck>().Truck = quads;
}

void addPauseController(Engine& engine, Hud& hud) {
    SceneObject& pauseObject = engine.createObject("PauseController");
    Pause& pause = pauseObject.addComponent<Pause>();
    buildPauseMenu(engine, hud, pause);
    pause.PauseMenu = *hud.pauseMenu;
    // Made after the pause menu's script, whose creation resets the time scale.
    pauseObject.addComponent<AdPause>().loadingPanel = *hud.loading;
    // The pause button appears once the quad has settled at the start.
    OpenObj& reveal = pauseObject.addComponent<OpenObj>();
    reveal.NameObj = hud.pauseButton;
}

// The ghost of the best run, and the recording of this one.
GhostRun& addGhostRun(Engine& engine, const std::vector<Handle<SceneObject>>& quads, RunClock& runClock, const SceneObject& chosenQuad) {
    GhostRun& ghostRun = engine.createObject("Ghost").addComponent<GhostRun>();
    ghostRun.vehicles = quads;
    ghostRun.clock = runClock;
    runClock.Ghost = ghostRun;
    buildGhost(engine, chosenQuad, ghostRun);
    return ghostRun;
}

// The minimap, whose picture each environment paints, and the speedometer.
void addMiniMapAndSpeedometer(Engine& engine, const DemoWorld& world, const std::vector<Handle<SceneObject>>& quads,
                              const Handle<SceneObject>& ghost) {
    Image* mapGround = buildMiniMap(engine, quads, world.mapPicture, ghost);
    for (SceneObject* env : {world.mountainEnv, world.snowEnv}) {
        if (EnvironmentLook* look = env != nullptr ? env->getComponent<EnvironmentLook>() : nullptr) look->mapImage = mapGround;
    }
    buildSpeedometer(engine, quads);
}

void addAutopilot(Engine& engine, const DemoWorld& world, const std::vector<Handle<SceneObject>>& quads, int levelNumber, bool enabled) {
    LevelAutopilot& autopilot = engine.createObject("Autopilot").addComponent<LevelAutopilot>();
    autopilot.vehicles = quads;
    // A numbered level is driven in its route's order: its checkpoints as the level lists them.
    if (levelNumber >= 1 && static_cast<std::size_t>(levelNumber) <= world.levels.size()) {
        for (SceneObject* child : world.levels[static_cast<std::size_t>(levelNumber - 1)]->children()) {
            if (child->compareTag("cube")) autopilot.route.emplace_back(child);
        }
    }
    autopilot.setEnabled(enabled);
}

}  // namespace

void buildDemoScene(Engine& engine, const DemoSceneSettings& settings) {
    auto batch = engine.batch();
    // First, so the on-screen buttons are up to date when the driver input reads them.
    EventSystem::ensure(engine);
    DemoWorld world = buildDemoWorld(engine, settings.levelsDir);

    const ProgressStore& store = engine.require<ProgressStore>();
    const int levelNumber = store.getInt(ProgressKeys::LevelNumber);
    const StartPose start = startPose(engine, world, levelNumber);
    Hud hud = buildHud(engine, levelNumber == 0);
    RunClock& runClock = addRunClock(engine, hud);
    JSFollowCamera& follow = addFollowCamera(engine);
    const std::vector<Handle<SceneObject>> quads = addQuads(engine, world, hud, runClock, follow, start);
    const auto chosen = static_cast<std::size_t>(vehicleIndexFromChoice(store.getInt(ProgressKeys::player), engine.log()));
    placeFollowCamera(follow.object(), start);
    Camera& orbitCamera = addOrbitCamera(engine, start, quads[chosen]);
    addDriverControls(engine, *follow.object().getComponent<Camera>(), orbitCamera);

    addGameController(engine, world, hud);
    addSpawnPoint(engine, start, quads);
    addPauseController(engine, hud);
    const GhostRun& ghostRun = addGhostRun(engine, quads, runClock, *quads[chosen]);
    addMiniMapAndSpeedometer(engine, world, quads, ghostRun.ghost);
    addAutopilot(engine, world, quads, levelNumber, settings.autopilot);
}

}  // namespace tq
