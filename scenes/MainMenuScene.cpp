#include "scenes/MainMenuScene.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "ads/CheckingAds.h"
#include "ads/FirebaseRemoteConfigController.h"
#include "ads/InterstitialAdController.h"
#include "ads/NewAds.h"
#include "frontend/MenuScreen.h"
#include "frontend/MyReviewManager.h"
#include "frontend/PanelFocus.h"
#include "frontend/PlayScreen.h"
#include "frontend/GhostSetting.h"
#include "frontend/QualityScript.h"
#include "frontend/RenderScaleScript.h"
#include "frontend/RateUs.h"
#include "frontend/SoundScript.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/app/Paths.h"
#include "platform/audio/GeneratedClips.h"
#include "platform/core/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sky.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "progress/GameConstants.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "rewards/NextLevelAds.h"
#include "scenes/DriveSandboxLook.h"
#include "scenes/LevelFile.h"
#include "scenes/MenuPictures.h"
#include "scenes/MenuWidgets.h"
#include "scenes/SceneryMeshes.h"
#include "scenes/RewardPanels.h"
#include "scenes/StartupScene.h"
#include "scenes/VehicleShopPanel.h"
#include "vehicle/VehicleData.h"

namespace tq {

namespace {

using namespace menu;

const glm::vec4 kLocked{0.30f, 0.32f, 0.35f, 1.0f};
const glm::vec4 kOpenLevel{0.20f, 0.45f, 0.75f, 1.0f};

constexpr float kLevelButtonWidth = 190.0f;
constexpr float kLevelButtonGap = 22.0f;

// Seconds for one turn of the vehicle stand.
constexpr float kStandTurnSeconds = 24.0f;
// The stand's height: the quads stand on its top.
constexpr float kStandHeight = 0.3f;

struct Wiring {
    Handle<PlayScreen> screen;
    Handle<NewAds> ads;
    Handle<RateUs> links;
    Handle<QualityScript> quality;
    Handle<SoundScript> sound;
    Handle<MyReviewManager> review;
};

// The quad on a slowly turning stand, the sky and the sun around it, and the camera that hears
// the menu music.
SceneObject& buildVehicleDisplay(Engine& e) {
    SceneObject& sun = e.createObject("Sun");
    sun.node().setEulerAngles({40.0f, 150.0f, 0.0f});
    Light& light = sun.addComponent<Light>();
    light.type = LightType::Directional;
    light.colour = {1.0f, 0.96f, 0.88f};
    light.intensity = 1.1f;
    light.castShadows = true;

    SceneObject& sky = e.createObject("Sky");
    auto look = std::make_shared<SkyMaterial>();
    look->zenithColour = {0.16f, 0.30f, 0.55f};
    look->horizonColour = {0.62f, 0.70f, 0.78f};
    look->groundColour = {0.25f, 0.26f, 0.22f};
    sky.addComponent<Sky>().material = look;

    SceneObject& floor = e.createObject("Floor");
    floor.addComponent<MeshRenderer>(std::make_shared<const Mesh>(Mesh::plane(60.0f, 60.0f)),
                                     makeMaterial({0.34f, 0.31f, 0.26f, 1.0f}, "MenuFloor"));

    SceneObject& stand = e.createObject("Trucks");
        SceneObject& plinth = e.createObject("Stand", &stand);
    plinth.node().setLocalPosition({0.0f, kStandHeight * 0.5f, 0.0f});
    plinth.addComponent<MeshRenderer>(std::make_shared<const Mesh>(Mesh::cylinder(1.7f, kStandHeight, 48)),
                                      makeMaterial({0.22f, 0.24f, 0.27f, 1.0f}, "Stand"));
    Animator& turn = stand.addComponent<Animator>();
    Handle<SceneObject> standHandle(&stand);
    turn.addTrack({"Turn", 0.0f, [standHandle](float, float seconds) {
                       if (SceneObject* s = standHandle.get())
                           s->node().setLocalEulerAngles({0.0f, 200.0f + seconds * 360.0f / kStandTurnSeconds, 0.0f});
                   }});
    turn.setBool("Turn", true);

    // The quad stands in the middle of the screen's right part, beside the first panel: the
    // camera looks past it to the left by the angle of that offset.
    SceneObject& camera = e.createObject("DisplayCamera");
    const glm::vec3 eye{1.6f, 2.4f, -6.6f};
    const glm::vec3 centre{0.0f, 0.75f, 0.0f};
    const glm::vec3 forward = glm::normalize(centre - eye);
    const glm::vec3 right = glm::normalize(glm::vec3(forward.z, 0.0f, -forward.x));
    constexpr float kFieldOfViewDegrees = 45.0f;
    constexpr float kScreenOffset = 0.33f;  // of the half width, to the right
    const float aspect = 16.0f / 9.0f;
    const float tangent = kScreenOffset * std::tan(glm::radians(kFieldOfViewDegrees * 0.5f)) * aspect;
    camera.node().setPosition(eye);
    camera.node().lookAt(centre - right * glm::length(centre - eye) * tangent);
    camera.addComponent<Camera>().fieldOfViewDegrees = kFieldOfViewDegrees;
    camera.addComponent<AudioListener>();
    return stand;
}

void buildFirstPanel(Engine& e, SceneObject& canvas, PlayScreen& screen, const Wiring& w) {
    SceneObject& menu = e.createObject("Menu", &canvas);
    Panel& side = menu.addComponent<Panel>();
    // A column the screen's height, under a banner too; its controls keep to the safe part.
    side.place({0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {440.0f, 0.0f});
    side.anchorMin.y = 0.0f;
    side.anchorMax.y = 1.0f;
    side.colour = {0.05f, 0.06f, 0.07f, 0.55f};
    screen.Menu = menu;
    addText(e, menu, "GameTitle", "TRAIL QUADS", {0.5f, 1.0f}, {0.0f, -100.0f}, {420.0f, 80.0f}, 56.0f, kOrange);
    struct Item {
        const char* name;
        const char* label;
    };
    const Item items[] = {{"PlayBtn", "PLAY"},           {"VehiclesBtn", "VEHICLES"}, {"SettingsBtn", "SETTINGS"},
                          {"MoreGamesBtn", "MORE GAMES"}, {"PrivacyBtn", "PRIVACY"},   {"QuitBtn", "QUIT"}};
    float y = 125.0f;
    for (const Item& item : items) {
        const bool primary = std::string(item.name) == "PlayBtn";
        addButton(e, menu, item.name, item.label, {0.5f, 0.5f}, {0.0f, y}, {320.0f, primary ? 78.0f : 60.0f},
                  primary ? kOrange : kDark, primary ? 36.0f : 28.0f);
        y -= primary ? 92.0f : 74.0f;
    }
    (void)w;
}

void buildModesPanel(Engine& e, SceneObject& canvas, PlayScreen& screen) {
    SceneObject& panel = addScreenPanel(e, canvas, "ModesPanel", {0.06f, 0.07f, 0.09f, 0.88f});
    screen.ModesPanel = panel;
    addText(e, panel, "ModesTitle", "CHOOSE A MODE", {0.5f, 1.0f}, {0.0f, -100.0f}, {800.0f, 70.0f}, 48.0f);
    struct Mode {
        const char* label;
        TextureRef picture;
    };
    const std::array<Mode, 3> modes{{{"LEVELS", MenuPictures::levelTrail()},
                                     {"FREE MOUNTAIN", MenuPictures::mountain()},
                                     {"FREE SNOW", MenuPictures::snow()}}};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Mode" + std::to_string(i);
        SceneObject& card = e.createObject(name, &panel);
        Button& b = card.addComponent<Button>();
        b.place({0.5f, 0.5f}, {0.5f, 0.5f}, {(i - 1) * 370.0f, 0.0f}, {330.0f, 380.0f});
        b.colour = kCard;
        Image& picture = e.createObject(name + "Picture", &card).addComponent<Image>();
        picture.place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -16.0f}, {298.0f, 280.0f});
        picture.texture = modes[static_cast<std::size_t>(i)].picture;
        picture.raycastTarget = false;
        addText(e, card, name + "Label", modes[static_cast<std::size_t>(i)].label, {0.5f, 0.0f}, {0.0f, 42.0f},
                {320.0f, 50.0f}, 32.0f);
        SceneObject& marker = e.createObject(name + "Selected", &card);
        Panel& frame = marker.addComponent<Panel>();
        frame.place({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 8.0f}, {200.0f, 10.0f});
        frame.colour = kOrange;
        frame.raycastTarget = false;
        marker.setActive(false);
    }
    addButton(e, panel, "ModesContinue", "PLAY", {0.5f, 0.0f}, {0.0f, 70.0f}, {300.0f, 76.0f}, kOrange, 36.0f);
    addButton(e, panel, "ModesBack", "BACK", {0.0f, 0.0f}, {130.0f, 70.0f}, {200.0f, 64.0f}, kDark);
    panel.setActive(false);
}

void buildLevelPanel(Engine& e, SceneObject& canvas, PlayScreen& screen, Handle<NextLevelAds> unlock) {
    SceneObject& panel = addScreenPanel(e, canvas, "Level", {0.06f, 0.07f, 0.09f, 0.88f});
    screen.Level = panel;
    addText(e, panel, "LevelTitle", "CHOOSE A LEVEL", {0.5f, 1.0f}, {0.0f, -100.0f}, {800.0f, 70.0f}, 48.0f);

    SceneObject& viewObject = e.createObject("LevelScroll", &panel);
    ScrollView& view = viewObject.addComponent<ScrollView>();
    view.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 40.0f}, {5 * kLevelButtonWidth + 5 * kLevelButtonGap, 300.0f});
    view.horizontal = true;
    view.vertical = false;
    SceneObject& contentObject = e.createObject("LevelContent", &viewObject);
    Panel& content = contentObject.addComponent<Panel>();
    const float width = kLevelCount * (kLevelButtonWidth + kLevelButtonGap);
    content.place({0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {width, 300.0f});
    content.colour = glm::vec4(0.0f);
    view.content = content;

    for (int n = 1; n <= kLevelCount; ++n) {
        const std::string number = std::to_string(n);
        SceneObject& o = e.createObject("Level" + number, &contentObject);
        Button& b = o.addComponent<Button>();
        const glm::vec2 base{kLevelButtonWidth, 230.0f};
        b.place({0.0f, 0.5f}, {0.5f, 0.5f}, {kLevelButtonGap * 0.5f + (n - 1) * (kLevelButtonWidth + kLevelButtonGap) + kLevelButtonWidth * 0.5f, 0.0f},
                base);
        b.colour = kOpenLevel;
        b.interactable = false;
        Text& best = addText(e, o, "Level" + number + "Best", "", {0.5f, 1.0f}, {0.0f, -22.0f}, {180.0f, 30.0f}, 22.0f,
                             {1.0f, 0.85f, 0.3f, 1.0f});
        best.object().setActive(false);

        // The highlight: the open level the player has reached pulses and glows.
        Animator& animator = o.addComponent<Animator>();
        Handle<Button> button(&b);
        animator.addTrack({PlayScreen::kHighlightParameter, 0.3f, [button, base](float weight, float seconds) {
                               Button* target = button.get();
                               if (target == nullptr) return;
                               const float pulse = 0.5f + 0.5f * std::sin(seconds * 5.0f);
                               target->sizeDelta = base * (1.0f + 0.07f * weight * pulse);
                               target->colour = glm::mix(kOpenLevel, glm::vec4(0.25f, 0.62f, 0.30f, 1.0f), weight);
                           }});

        SceneObject& lock = e.createObject("Lock" + number, &o);
        Panel& shade = lock.addComponent<Panel>();
        shade.stretch();
        shade.colour = {0.18f, 0.19f, 0.21f, 0.88f};
        shade.raycastTarget = false;
        addText(e, lock, "Lock" + number + "Label", "LOCKED", {0.5f, 1.0f}, {0.0f, -26.0f}, {180.0f, 36.0f}, 24.0f,
                {0.75f, 0.75f, 0.78f, 1.0f});
        // The number over the lock's shade, so a locked level still says which it is.
        addText(e, o, "Level" + number + "Label", number, {0.5f, 0.5f}, {0.0f, 10.0f}, {180.0f, 100.0f}, 72.0f);

        SceneObject& letsPlay = e.createObject("LetsPlay" + number, &o);
        Panel& ribbon = letsPlay.addComponent<Panel>();
        ribbon.place({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 12.0f}, {170.0f, 40.0f});
        ribbon.colour = kOrange;
        ribbon.raycastTarget = false;
        addText(e, letsPlay, "LetsPlay" + number + "Label", "LET'S PLAY", {0.5f, 0.5f}, {0.0f, 0.0f}, {170.0f, 40.0f},
                24.0f);
        letsPlay.setActive(false);

        // The unlock by ad is pressed on the locked level itself.
        SceneObject& rewardAd = e.createObject("LockRewardAd" + number, &o);
        Button& badge = rewardAd.addComponent<Button>();
        badge.place({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 12.0f}, {170.0f, 52.0f});
        badge.colour = {0.55f, 0.25f, 0.70f, 1.0f};
        badge.onClick.addListener([unlock] {
            if (NextLevelAds* n = unlock.get()) n->NextLevelRewarded();
        });
        addText(e, rewardAd, "LockRewardAd" + number + "Label", "WATCH AD\nTO UNLOCK", {0.5f, 0.5f}, {0.0f, 0.0f},
                {170.0f, 52.0f}, 19.0f);
        rewardAd.setActive(false);

        screen.levels.emplace_back(&o);
        screen.Lock.emplace_back(&lock);
        screen.LetsPlay.emplace_back(&letsPlay);
        screen.LockRewardAd.emplace_back(&rewardAd);
        screen.BestTimes.emplace_back(&best);
    }

    Scrollbar& bar = e.createObject("LevelSlider", &panel).addComponent<Scrollbar>();
    bar.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -140.0f}, {5 * kLevelButtonWidth + 5 * kLevelButtonGap, 18.0f});
    bar.direction = SlideDirection::LeftToRight;
    bar.colour = {0.25f, 0.27f, 0.30f, 1.0f};
    bar.handleColour = kOrange;
    view.horizontalScrollbar = bar;
    view.linkScrollbars();
    screen.LevelSlider = bar;

    // A level whose file cannot be used is told to the player when chosen, not started.
    Text& problem = addText(e, panel, "LevelProblem", "", {0.5f, 0.5f}, {0.0f, -182.0f}, {1100.0f, 40.0f}, 24.0f,
                            {1.0f, 0.35f, 0.3f, 1.0f});
    problem.object().setActive(false);
    screen.LevelProblem = problem;
    for (int n = 1; n <= kLevelCount; ++n) {
        LevelRoute route;
        std::string error;
        if (!readLevel(gameDataDir() / "levels", n, route, error)) screen.unusableLevels.push_back(n);
    }
    addButton(e, panel, "LevelContinue", "PLAY", {0.5f, 0.0f}, {0.0f, 70.0f}, {300.0f, 76.0f}, kOrange, 36.0f);
    addButton(e, panel, "LevelBack", "BACK", {0.0f, 0.0f}, {130.0f, 70.0f}, {200.0f, 64.0f}, kDark);
    panel.setActive(false);
}

SceneObject& buildSettingsPanel(Engine& e, SceneObject& canvas, QualityScript& quality, RenderScaleScript& scale,
                                SoundScript& sound, GhostSetting& ghost) {
    SceneObject& panel = addScreenPanel(e, canvas, "SettingsPanel", kDim);
    SceneObject& card = addCard(e, panel, "SettingsCard", {760.0f, 560.0f});
    addText(e, card, "SettingsTitle", "SETTINGS", {0.5f, 1.0f}, {0.0f, -50.0f}, {600.0f, 60.0f}, 44.0f);
    addText(e, card, "QualityTitle", "GRAPHICS", {0.5f, 1.0f}, {0.0f, -120.0f}, {600.0f, 40.0f}, 28.0f, kOrange);
    struct Q {
        const char* name;
        const char* label;
        const char* markerName;
        Handle<SceneObject> QualityScript::*marker;
    };
    const Q qualities[] = {{"LowQuality", "LOW", "LowSelected", &QualityScript::LowSelected},
                           {"MediumQuality", "MEDIUM", "MediumSelected", &QualityScript::MediumSelected},
                           {"HighQuality", "HIGH", "HighSelected", &QualityScript::HighSelected}};
    for (int i = 0; i < 3; ++i) {
        Button& b = addButton(e, card, qualities[i].name, qualities[i].label, {0.5f, 1.0f}, {(i - 1) * 220.0f, -185.0f},
                              {200.0f, 62.0f}, kDark, 28.0f);
        SceneObject& marker = e.createObject(qualities[i].markerName, &b.object());
        Panel& bar = marker.addComponent<Panel>();
        bar.place({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 4.0f}, {150.0f, 8.0f});
        bar.colour = kOrange;
        bar.raycastTarget = false;
        // The scene's own state before any choice: medium, the quality every run starts at.
        marker.setActive(i == 1);
        quality.*(qualities[i].marker) = marker;
    }
    // The render scale, beside the quality row's title: a press takes the next scale.
    Button& scaleButton = addButton(e, card, "RenderScaleBtn", "SCALE 100%", {0.5f, 1.0f}, {250.0f, -120.0f},
                                    {200.0f, 44.0f}, kDark, 22.0f);
    scale.ScaleLabel = *scaleButton.object().findChild("RenderScaleBtnLabel")->getComponent<Text>();
    Handle<RenderScaleScript> scaleScript(&scale);
    onClick(scaleButton, [scaleScript] {
        if (RenderScaleScript* r = scaleScript.get()) r->NextScale();
    });
    addText(e, card, "MusicTitle", "MUSIC", {0.0f, 1.0f}, {50.0f, -270.0f}, {180.0f, 40.0f}, 28.0f, kOrange);
    Slider& music = e.createObject("MusicSlider", &card).addComponent<Slider>();
    music.place({0.0f, 1.0f}, {0.0f, 0.5f}, {260.0f, -290.0f}, {420.0f, 36.0f});
    music.colour = {0.3f, 0.32f, 0.35f, 1.0f};
    music.fillColour = kOrange;
    addText(e, card, "SoundTitle", "SOUND", {0.0f, 1.0f}, {50.0f, -350.0f}, {180.0f, 40.0f}, 28.0f, kOrange);
    Slider& all = e.createObject("SoundSlider", &card).addComponent<Slider>();
    all.place({0.0f, 1.0f}, {0.0f, 0.5f}, {260.0f, -370.0f}, {420.0f, 36.0f});
    all.colour = music.colour;
    all.fillColour = kOrange;
    sound.MusicSlider = music;
    sound.SoundSlider = all;
    Handle<SoundScript> s(&sound);
    music.onValueChanged.addListener([s](float) {
        if (SoundScript* script = s.get()) script->SetMusicVolume();
    });
    all.onValueChanged.addListener([s](float) {
        if (SoundScript* script = s.get()) script->SetSoundVolume();
    });
    // The ghost of the best run, across the quality row's title from the render scale.
    Button& ghostButton = addButton(e, card, "GhostBtn", "GHOST ON", {0.5f, 1.0f}, {-250.0f, -120.0f},
                                    {200.0f, 44.0f}, kDark, 22.0f);
    ghost.GhostLabel = *ghostButton.object().findChild("GhostBtnLabel")->getComponent<Text>();
    Handle<GhostSetting> ghostScript(&ghost);
    onClick(ghostButton, [ghostScript] {
        if (GhostSetting* g = ghostScript.get()) g->Toggle();
    });
    addButton(e, card, "SettingsBack", "BACK", {0.5f, 0.0f}, {0.0f, 40.0f}, {240.0f, 64.0f}, kOrange);
    panel.setActive(false);
    return panel;
}

SceneObject& buildMoreGamesPanel(Engine& e, SceneObject& canvas) {
    SceneObject& panel = addScreenPanel(e, canvas, "MoreGamesPanel", {0.06f, 0.07f, 0.09f, 0.92f});
    addText(e, panel, "MoreGamesTitle", "MORE GAMES", {0.5f, 1.0f}, {0.0f, -96.0f}, {800.0f, 70.0f}, 48.0f);
    for (int i = 0; i < LinksConfig::kTitleCount; ++i) {
        const std::string number = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
        const int column = i % 4, row = i / 4;
        addButton(e, panel, "Title" + number, "GAME " + std::to_string(i + 1), {0.5f, 1.0f},
                  {(column - 1.5f) * 280.0f, -160.0f - row * 90.0f}, {260.0f, 74.0f}, kDark, 20.0f);
    }
    addButton(e, panel, "MoreGameBtn", "ALL OUR GAMES", {0.5f, 0.0f}, {20.0f, 60.0f}, {300.0f, 64.0f}, kOrange, 26.0f);
    addButton(e, panel, "YoutubeBtn", "OUR VIDEO CHANNEL", {0.5f, 0.0f}, {360.0f, 60.0f}, {300.0f, 64.0f}, kOrange, 26.0f);
    addButton(e, panel, "MoreGamesBack", "BACK", {0.0f, 0.0f}, {130.0f, 60.0f}, {200.0f, 64.0f}, kDark);
    panel.setActive(false);
    return panel;
}

constexpr const char* kPrivacyText =
    "Trail Quads keeps your progress on this computer only:\n"
    "coins, open levels, vehicles, settings and your ad-consent\n"
    "answer, in the game's data folder. It sends nothing anywhere.\n"
    "\n"
    "The ads, ad consent, analytics and rating prompt in this game\n"
    "are simulated inside the game: no ad network is contacted\n"
    "and no one else sees what you do.";

void buildPrivacyPanel(Engine& e, SceneObject& canvas, PlayScreen& screen) {
    SceneObject& panel = addScreenPanel(e, canvas, "PrivacyPanel", kDim);
    SceneObject& card = addCard(e, panel, "PrivacyCard", {860.0f, 500.0f});
    addText(e, card, "PrivacyTitle", "YOUR PRIVACY", {0.5f, 1.0f}, {0.0f, -50.0f}, {700.0f, 60.0f}, 42.0f, kOrange);
    Text& text = addText(e, card, "PrivacyText", kPrivacyText, {0.5f, 0.5f}, {0.0f, 20.0f}, {800.0f, 260.0f}, 24.0f);
    text.align = TextAlign::Centre;
    addButton(e, card, "PrivacyPolicyBtn", "PRIVACY POLICY", {0.5f, 0.0f}, {-160.0f, 40.0f}, {280.0f, 64.0f}, kDark, 26.0f);
    addButton(e, card, "PrivacyOk", "OK", {0.5f, 0.0f}, {160.0f, 40.0f}, {280.0f, 64.0f}, kOrange);
    screen.PrivacyPanel = panel;
    panel.setActive(false);
}

void buildQuitPanel(Engine& e, SceneObject& canvas, PlayScreen& screen) {
    SceneObject& panel = addScreenPanel(e, canvas, "QuitSetting", kDim);
    SceneObject& card = addCard(e, panel, "QuitCard", {620.0f, 300.0f});
    addText(e, card, "QuitText", "Do you want to quit the game?", {0.5f, 1.0f}, {0.0f, -80.0f}, {580.0f, 60.0f}, 32.0f);
    addButton(e, card, "QuitYes", "YES", {0.5f, 0.0f}, {-130.0f, 50.0f}, {220.0f, 64.0f}, kDark);
    addButton(e, card, "QuitNo", "NO", {0.5f, 0.0f}, {130.0f, 50.0f}, {220.0f, 64.0f}, kOrange);
    screen.QuitSetting = panel;
    panel.setActive(false);
}

void buildLoadingOverlay(Engine& e, SceneObject& canvas, PlayScreen& screen) {
    SceneObject& panel = addScreenPanel(e, canvas, "loading", {0.06f, 0.07f, 0.09f, 1.0f});
    addText(e, panel, "LoadingText", "LOADING...", {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 80.0f}, 48.0f);
    screen.loading = panel;
    panel.setActive(false);
}

SceneObject& buildCoins(Engine& e, SceneObject& canvas, PlayScreen& screen) {
    SceneObject& bar = e.createObject("CoinsBar", &canvas);
    Panel& back = bar.addComponent<Panel>();
    // Below the top banner's strip, which the menu may show.
    back.place({1.0f, 1.0f}, {1.0f, 1.0f}, {-24.0f, -104.0f}, {230.0f, 56.0f});
    back.colour = kDark;
    back.raycastTarget = false;
    Image& coin = e.createObject("CoinIcon", &bar).addComponent<Image>();
    coin.place({0.0f, 0.5f}, {0.0f, 0.5f}, {12.0f, 0.0f}, {34.0f, 34.0f});
    coin.texture = MenuPictures::coin();
    coin.raycastTarget = false;
    Text& coins = addText(e, bar, "CoinsTxt", "0", {1.0f, 0.5f}, {-14.0f, 0.0f}, {160.0f, 50.0f}, 32.0f);
    coins.pivot = {1.0f, 0.5f};
    coins.align = TextAlign::Right;
    screen.CoinsTxt = coins;
    return bar;
}

// An object of the scene by name, shown or not (most panels start hidden).
SceneObject* named(const Engine& e, std::string_view name) {
    for (const auto& o : e.objects()) {
        if (o->name() == name && !o->destroyRequested()) return o.get();
    }
    return nullptr;
}

Button& button(const Engine& e, std::string_view name) { return *named(e, name)->getComponent<Button>(); }

// What the scene's buttons do: moving between panels, the placements, the links, the settings.
void wire(Engine& e, const Wiring& w) {
    PlayScreen& screen = *w.screen;
    const Handle<SceneObject> menu = screen.Menu, modes = screen.ModesPanel, level = screen.Level,
                              vehicles = screen.VehiclePanel, privacy = screen.PrivacyPanel, quit = screen.QuitSetting;
    const Handle<SceneObject> settings(named(e, "SettingsPanel")), moreGames(named(e, "MoreGamesPanel"));
    const Handle<PlayScreen> ps = w.screen;
    const Handle<NewAds> ads = w.ads;
    const Handle<RateUs> links = w.links;
    const Handle<QualityScript> quality = w.quality;
    const Handle<MyReviewManager> review = w.review;
    auto withAds = [ads](void (NewAds::*placement)()) {
        return [ads, placement] {
            if (NewAds* a = ads.get()) (a->*placement)();
        };
    };
    auto switchPanels = [](Handle<SceneObject> from, Handle<SceneObject> to) {
        return [from, to] {
            show(from, false);
            show(to, true);
        };
    };

    onClick(button(e, "PlayBtn"), withAds(&NewAds::MenuPlay));
    onClick(button(e, "PlayBtn"), switchPanels(menu, modes));
    onClick(button(e, "VehiclesBtn"), withAds(&NewAds::VehicleSelect));
    onClick(button(e, "VehiclesBtn"), switchPanels(menu, vehicles));
    onClick(button(e, "SettingsBtn"), switchPanels(menu, settings));
    onClick(button(e, "MoreGamesBtn"), switchPanels(menu, moreGames));
    onClick(button(e, "PrivacyBtn"), [privacy] { show(privacy, true); });
    onClick(button(e, "QuitBtn"), [quit] { show(quit, true); });

    for (int i = 0; i < 3; ++i) {
        const std::string name = "Mode" + std::to_string(i);
        onClick(button(e, name), [ps, i, modes] {
            if (PlayScreen* s = ps.get()) s->Modes(i);
            for (int m = 0; m < 3; ++m) {
                const std::string card = "Mode" + std::to_string(m);
                if (SceneObject* marker = modes ? modes->findChild(card + "/" + card + "Selected") : nullptr)
                    marker->setActive(m == i);
            }
        });
    }
    Engine* engine = &e;
    onClick(button(e, "ModesContinue"), [ps, modes, engine] {
        PlayScreen* s = ps.get();
        if (s == nullptr) return;
        // The level panel takes the mode panel's place; a free mode starts loading behind it.
        const bool levels = engine->require<ProgressStore>().getInt(ProgressKeys::Modes) == 0;
        s->ModesContinue();
        if (levels) show(modes, false);
    });
    onClick(button(e, "ModesBack"), withAds(&NewAds::Modesback));
    onClick(button(e, "ModesBack"), switchPanels(modes, menu));

    for (int n = 1; n <= kLevelCount; ++n) {
        onClick(button(e, "Level" + std::to_string(n)), [ps, n] {
            if (PlayScreen* s = ps.get()) {
                s->level(n);
                s->LevelAnim();
            }
        });
    }
    onClick(button(e, "LevelContinue"), [ps] {
        if (PlayScreen* s = ps.get()) s->LevelContinue();
    });
    onClick(button(e, "LevelBack"), withAds(&NewAds::Levelback));
    onClick(button(e, "LevelBack"), switchPanels(level, modes));
    onClick(button(e, "VehicleBack"), withAds(&NewAds::Vehicleback));
    onClick(button(e, "VehicleBack"), switchPanels(vehicles, menu));
    // Back on the first panel the stand shows the quad the player drives.
    onClick(button(e, "VehicleBack"), [vehicles, engine] {
        MenuScreen* shop = vehicles ? vehicles->getComponent<MenuScreen>() : nullptr;
        if (shop != nullptr) shop->SetIndex(engine->require<ProgressStore>().getInt(ProgressKeys::player));
    });

    onClick(button(e, "LowQuality"), [quality] {
        if (QualityScript* q = quality.get()) q->LowQuality();
    });
    onClick(button(e, "MediumQuality"), [quality] {
        if (QualityScript* q = quality.get()) q->MediumQuality();
    });
    onClick(button(e, "HighQuality"), [quality] {
        if (QualityScript* q = quality.get()) q->HighQuality();
    });
    onClick(button(e, "SettingsBack"), withAds(&NewAds::Settingback));
    onClick(button(e, "SettingsBack"), switchPanels(settings, menu));

    auto withLinks = [links](void (RateUs::*link)()) {
        return [links, link] {
            if (RateUs* r = links.get()) (r->*link)();
        };
    };
    for (int i = 1; i <= LinksConfig::kTitleCount; ++i) {
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        onClick(button(e, "Title" + number), [links, i] {
            if (RateUs* r = links.get()) r->openTitle(i);
        });
    }
    onClick(button(e, "MoreGameBtn"), withLinks(&RateUs::MoreGameBtn));
    onClick(button(e, "YoutubeBtn"), withLinks(&RateUs::YoutubeSub));
    onClick(button(e, "MoreGamesBack"), withAds(&NewAds::Menuback));
    onClick(button(e, "MoreGamesBack"), switchPanels(moreGames, menu));
    onClick(button(e, "PrivacyPolicyBtn"), withLinks(&RateUs::PrivacyPolicy));
    onClick(button(e, "PrivacyOk"), [privacy] { show(privacy, false); });
    onClick(button(e, "QuitYes"), withLinks(&RateUs::QuitBtn));
    onClick(button(e, "QuitNo"), [quit] { show(quit, false); });
    (void)review;

    // The back key takes each panel's own way back, the overlays first as they are drawn over the
    // panels; the focus goes to the first button of the panel on top.
    const auto way = [&e](std::string_view panel, std::string_view back) {
        return PlayScreen::BackWay{named(e, panel), &button(e, back)};
    };
    screen.backWays = {way("PrivacyPanel", "PrivacyOk"),     way("BonusPanel", "BonusClose"),
                       way("MeterPanel", "NoThanksBtn"),     way("VehiclePanel", "VehicleBack"),
                       way("SettingsPanel", "SettingsBack"), way("MoreGamesPanel", "MoreGamesBack"),
                       way("Level", "LevelBack"),            way("ModesPanel", "ModesBack")};
    PanelFocus& focus = screen.object().addComponent<PanelFocus>();
    focus.panels = {quit, privacy, named(e, "BonusPanel"), named(e, "MeterPanel"), vehicles, settings, moreGames,
                    level, modes, menu};
    // The shop opens on choosing or buying the quad on show, not on its ad offer in the corner.
    focus.preferred = {&button(e, "SelectBtn"), &button(e, "BuyBtn")};
}

}  // namespace

void buildMainMenuScene(Engine& e) {
    Wiring w;
    {
        auto batch = e.batch();
        // Started without the start-up scene (--scene MainMenu), the menu brings the controllers
        // its placements read.
        if (!FirebaseRemoteConfigController::Instance || !InterstitialAdController::instance)
            buildPersistentControllers(e);
        EventSystem::ensure(e).keyboardNavigation = true;
        SceneObject& stand = buildVehicleDisplay(e);

        // The scripts that others reach through their instance first, so it is set when the
        // menu's first frame needs it.
        w.review = &e.createObject("MyReviewManager").addComponent<MyReviewManager>();
        w.ads = &e.createObject("NewAds").addComponent<NewAds>();
        e.createObject("CheckingAds").addComponent<CheckingAds>();
        w.links = &e.createObject("RateUs").addComponent<RateUs>();

        SceneObject& music = e.createObject("MenuMusic");
        AudioSource& source = music.addComponent<AudioSource>();
        source.clip = GeneratedClips::musicLoop();
        source.loop = true;
        source.playOnCreate = true;

        SceneObject& canvasObject = e.createObject("MainMenuCanvas");
        canvasObject.addComponent<Canvas>();

        // The sound settings come first: on a fresh install the first settings script created
        // writes the first-run defaults, and the volumes are the ones a player would miss.
        SceneObject& settingsObject = e.createObject("Settings");
        SoundScript& sound = settingsObject.addComponent<SoundScript>();
        QualityScript& quality = settingsObject.addComponent<QualityScript>();
        RenderScaleScript& scale = settingsObject.addComponent<RenderScaleScript>();
        GhostSetting& ghost = settingsObject.addComponent<GhostSetting>();
        sound.BkMusic = source;
        w.sound = &sound;
        w.quality = &quality;

        PlayScreen& screen = e.createObject("PlayScreen").addComponent<PlayScreen>();
        w.screen = &screen;
        screen.Trucks = stand;
        buildFirstPanel(e, canvasObject, screen, w);
        buildModesPanel(e, canvasObject, screen);
        NextLevelAds& unlock = screen.object().addComponent<NextLevelAds>();
        unlock.NextLvl = screen;
        buildLevelPanel(e, canvasObject, screen, unlock);
        buildSettingsPanel(e, canvasObject, quality, scale, sound, ghost);
        buildMoreGamesPanel(e, canvasObject);
        buildCoins(e, canvasObject, screen);
        buildVehicleShopPanel(e, canvasObject, stand, kStandHeight, *screen.CoinsTxt, screen);
        const RewardButtons openers = buildRewardButtons(e, canvasObject, *screen.CoinsTxt, screen.Menu);
        buildRewardPanels(e, canvasObject, *screen.CoinsTxt, w.ads, openers);
        buildPrivacyPanel(e, canvasObject, screen);
        buildQuitPanel(e, canvasObject, screen);
        buildLoadingOverlay(e, canvasObject, screen);
        wire(e, w);
    }
    // After the scripts' creation: the stored mode's marker, and the title names the links file gives.
    if (const ProgressStore* store = e.find<ProgressStore>()) {
        const int mode = store->getInt(ProgressKeys::Modes);
        if (SceneObject* marker = named(e, "Mode" + std::to_string(mode) + "Selected")) marker->setActive(true);
    }
    // The links script reads the file itself when it is created; the labels are read here,
    // quietly, so a bad file is reported once.
    Log quiet;
    if (const auto links = loadLinksConfig(gameDataDir() / "links.json", quiet)) {
        for (int i = 0; i < LinksConfig::kTitleCount; ++i) {
            const std::string number = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
            if (SceneObject* label = named(e, "Title" + number + "Label"))
                label->getComponent<Text>()->text = links->titles[static_cast<std::size_t>(i)].name;
        }
    }
}

}  // namespace tq
