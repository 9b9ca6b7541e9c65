/*
 * Builds the main menu in two passes inside one engine batch. The first pass creates the turning
 * vehicle stand, the scripts and the panels, each builder returning pointers to the controls that
 * need wiring. The second pass gives those buttons their listeners, which hold handles to scripts
 * and panels and so do nothing to a script that is gone. The first panel starts visible and the
 * other screens hidden, and moving through the menu means hiding one and showing another. The
 * stored mode's mark and the names of the other games are set after the batch has closed.
 */
#include "scenes/MainMenuScene.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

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
#include "scenes/SceneryMeshes.h"
#include "scenes/RewardPanels.h"
#include "scenes/StartupScene.h"
#include "scenes/VehicleShopPanel.h"
#include "scenes/Widgets.h"
#include "vehicle/VehicleData.h"

namespace tq {

namespace {

using namespace widgets;

const glm::vec4 kOpenLevel{0.20f, 0.45f, 0.75f, 1.0f};

// Width and gap together make one step of the level row, 190 + 22 = 212. The view, its content,
// the slider and each button's place are all worked out from these two.
constexpr float kLevelButtonWidth = 190.0f;
constexpr float kLevelButtonGap = 22.0f;
// The level highlight scales from this size, so it must stay the size the buttons are built with.
const glm::vec2 kLevelButtonSize{kLevelButtonWidth, 230.0f};

// Seconds for one turn of the vehicle stand.
constexpr float kStandTurnSeconds = 24.0f;
// The stand's height: the quads stand on its top.
constexpr float kStandHeight = 0.3f;

// The scripts the menu's buttons call.
struct Scripts {
    // Handles and not pointers, because the button listeners copy them and may run long after this
    // struct is gone.
    Handle<PlayScreen> screen;
    Handle<NewAds> ads;
    Handle<RateUs> links;
    Handle<QualityScript> quality;
};

// The settings' scripts, on one object.
struct SettingsScripts {
    // Plain pointers, used only while the menu is built. All four are set by addSettingsScripts
    // before the settings panel dereferences them.
    SoundScript* sound = nullptr;
    QualityScript* quality = nullptr;
    RenderScaleScript* scale = nullptr;
    GhostSetting* ghost = nullptr;
};

// Each panel's builder gives the panel and the controls the menu wires.
struct FirstPanel {
    // Null until the builder fills them in, and the wiring dereferences them without a test, so a
    // control added here must also be created in the builder.
    SceneObject* panel = nullptr;
    Button* play = nullptr;
    Button* vehicles = nullptr;
    Button* settings = nullptr;
    Button* moreGames = nullptr;
    Button* privacy = nullptr;
    Button* quit = nullptr;
};

// A mode's number is its index in the arrays below, the value given to PlayScreen::Modes and the
// value compared with the stored mode: 0 is the levels, 1 the mountain and 2 the snow.
constexpr int kModes = 3;

struct ModesPanel {
    SceneObject* panel = nullptr;
    std::array<Button*, kModes> modes{};
    // The mark under each mode, shown under the chosen one.
    std::array<Handle<SceneObject>, kModes> selected;
    Button* play = nullptr;
    Button* back = nullptr;
};

struct LevelPanel {
    SceneObject* panel = nullptr;
    std::vector<Button*> levels;  // level n at n - 1
    Button* play = nullptr;
    Button* back = nullptr;
};

struct SettingsPanel {
    SceneObject* panel = nullptr;
    Button* low = nullptr;
    Button* medium = nullptr;
    Button* high = nullptr;
    Button* back = nullptr;
};

struct MoreGamesPanel {
    SceneObject* panel = nullptr;
    std::array<Button*, LinksConfig::kTitleCount> titles{};  // title i + 1 at i
    Button* allGames = nullptr;
    Button* video = nullptr;
    Button* back = nullptr;
};

struct PrivacyPanel {
    SceneObject* panel = nullptr;
    Button* policy = nullptr;
    Button* ok = nullptr;
};

struct QuitPanel {
    SceneObject* panel = nullptr;
    Button* yes = nullptr;
    Button* no = nullptr;
};

// Filled by buildPanels and read by the wiring. It outlives the batch because the mode marks and
// the game titles are needed once more after it.
struct MenuPanels {
    FirstPanel first;
    ModesPanel modes;
    LevelPanel level;
    SettingsPanel settings;
    MoreGamesPanel moreGames;
    VehicleShop shop;
    RewardPanels rewards;
    PrivacyPanel privacy;
    QuitPanel quit;
};

void addSunSkyAndFloor(Engine& e) {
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
}

// The stand the quads of the shop stand on, turning slowly.
SceneObject& addTurningStand(Engine& e) {
    // The outer object is the one that turns, and the plinth is its child. Whatever else is put
    // under the outer object turns with it.
    SceneObject& stand = e.createObject("Trucks");
    SceneObject& plinth = e.createObject("Stand", &stand);
    // Raised by half its height, so the cylinder's bottom lies on the floor at 0 and its top at
    // 0.3.
    plinth.node().setLocalPosition({0.0f, kStandHeight * 0.5f, 0.0f});
    plinth.addComponent<MeshRenderer>(std::make_shared<const Mesh>(Mesh::cylinder(1.7f, kStandHeight, 48)),
                                      makeMaterial({0.22f, 0.24f, 0.27f, 1.0f}, "Stand"));
    // The angle comes from the elapsed seconds and is not added up frame by frame, so it cannot
    // drift. At 15 degrees a second, it is 200 at the start, 290 after 6 seconds and back to the
    // same heading after 24.
    Animator& turn = stand.addComponent<Animator>();
    Handle<SceneObject> standHandle(&stand);
    turn.addTrack({"Turn", 0.0f, [standHandle](float, float seconds) {
                       if (SceneObject* s = standHandle.get())
                           s->node().setLocalEulerAngles({0.0f, 200.0f + seconds * 360.0f / kStandTurnSeconds, 0.0f});
                   }});
    turn.setBool("Turn", true);
    return stand;
}

// The quad stands in the middle of the screen's right part, beside the first panel: the camera
// looks past it to the left by the angle of that offset. It hears the menu music.
void addDisplayCamera(Engine& e) {
    SceneObject& camera = e.createObject("DisplayCamera");
    const glm::vec3 eye{1.6f, 2.4f, -6.6f};
    const glm::vec3 centre{0.0f, 0.75f, 0.0f};
    const glm::vec3 forward = glm::normalize(centre - eye);
    // Level and at right angles to the view, so moving the aim along it shifts the picture
    // sideways without changing the height aimed at.
    const glm::vec3 right = glm::normalize(glm::vec3(forward.z, 0.0f, -forward.x));
    constexpr float kFieldOfViewDegrees = 45.0f;
    constexpr float kScreenOffset = 0.33f;  // of the half width, to the right
    const float aspect = 16.0f / 9.0f;
    // Half the screen's width is tan(22.5°) × 16/9, about 0.736 for each metre of distance, and
    // 0.33 of that is 0.243. The eye is 6.99 m from the centre, so the aim moves about 1.7 m to
    // the left and the quad appears that much to the right.
    const float tangent = kScreenOffset * std::tan(glm::radians(kFieldOfViewDegrees * 0.5f)) * aspect;
    camera.node().setPosition(eye);
    camera.node().lookAt(centre - right * glm::length(centre - eye) * tangent);
    camera.addComponent<Camera>().fieldOfViewDegrees = kFieldOfViewDegrees;
    camera.addComponent<AudioListener>();
}

// The quad on a slowly turning stand, the sky and the sun around it, and the camera that hears
// the menu music.
SceneObject& buildVehicleDisplay(Engine& e) {
    addSunSkyAndFloor(e);
    SceneObject& stand = addTurningStand(e);
    addDisplayCamera(e);
    return stand;
}

// Unlike the other screens, this panel is left active, so it is the one the menu opens with. It
// also sets screen.Menu, which buildPanels later hands to the reward buttons.
FirstPanel buildFirstPanel(Engine& e, SceneObject& canvas, PlayScreen& screen) {
    const Builder ui(e, kMenuPalette);
    SceneObject& menu = e.createObject("Menu", &canvas);
    Panel& side = menu.addComponent<Panel>();
    // A column the screen's height, under a banner too; its controls keep to the safe part.
    side.place(kLeft, kLeft, {0.0f, 0.0f}, {440.0f, 0.0f});
    // Must follow place(), which puts both anchors at the left middle. With the anchors at 0 and
    // 1, the height of 0 given there means exactly the parent's height.
    side.anchorMin.y = 0.0f;
    side.anchorMax.y = 1.0f;
    side.colour = {0.05f, 0.06f, 0.07f, 0.55f};
    screen.Menu = menu;
    ui.text(menu, "GameTitle", "TRAIL QUADS", kTop, {0.0f, -100.0f}, {420.0f, 80.0f}, 56.0f, kOrange);
    FirstPanel first;
    first.panel = &menu;
    first.play = &ui.button(menu, "PlayBtn", "PLAY", kCentre, {0.0f, 125.0f}, {320.0f, 78.0f}, kOrange, 36.0f);
    // Rows are 74 apart, counted down from 33: row 0 is at 33 and row 4 at -263. With buttons 60
    // high, this leaves 14 between them.
    const auto item = [&](const char* name, const char* label, int row) {
        return &ui.button(menu, name, label, kCentre, {0.0f, 33.0f - 74.0f * static_cast<float>(row)}, {320.0f, 60.0f},
                          kDark, 28.0f);
    };
    first.vehicles = item("VehiclesBtn", "VEHICLES", 0);
    first.settings = item("SettingsBtn", "SETTINGS", 1);
    first.moreGames = item("MoreGamesBtn", "MORE GAMES", 2);
    first.privacy = item("PrivacyBtn", "PRIVACY", 3);
    first.quit = item("QuitBtn", "QUIT", 4);
    return first;
}

// Mode `i`'s card: its picture and name, and the mark shown while it is the chosen mode.
Button& addModeCard(const Builder& ui, SceneObject& panel, int i, const char* label, const TextureRef& look,
                    ModesPanel& built) {
    Engine& e = ui.engine();
    const std::string name = "Mode" + std::to_string(i);
    SceneObject& card = e.createObject(name, &panel);
    Button& b = card.addComponent<Button>();
    // The middle card is the origin, so modes 0, 1 and 2 stand at -370, 0 and 370, with 40 between
    // cards 330 wide.
    b.place(kCentre, kCentre, {(i - 1) * 370.0f, 0.0f}, {330.0f, 380.0f});
    b.colour = kCard;
    Image& picture = e.createObject(name + "Picture", &card).addComponent<Image>();
    picture.place(kTop, kTop, {0.0f, -16.0f}, {298.0f, 280.0f});
    picture.texture = look;
    // Neither the picture nor the mark takes the pointer, so a press on them reaches the card's
    // button.
    picture.raycastTarget = false;
    ui.text(card, name + "Label", label, kBottom, {0.0f, 42.0f}, {320.0f, 50.0f}, 32.0f);
    SceneObject& marker = e.createObject(name + "Selected", &card);
    Panel& frame = marker.addComponent<Panel>();
    frame.place(kBottom, kBottom, {0.0f, 8.0f}, {200.0f, 10.0f});
    frame.colour = kOrange;
    frame.raycastTarget = false;
    marker.setActive(false);
    // The mark is handed back through `built` while the button is the return value, so each card
    // must be added with its own index.
    built.selected[static_cast<std::size_t>(i)] = &marker;
    return b;
}

ModesPanel buildModesPanel(Engine& e, SceneObject& canvas, PlayScreen& screen) {
    const Builder ui(e, kMenuPalette);
    SceneObject& panel = ui.screenPanel(canvas, "ModesPanel", {0.06f, 0.07f, 0.09f, 0.88f});
    screen.ModesPanel = panel;
    ui.text(panel, "ModesTitle", "CHOOSE A MODE", kTop, {0.0f, -100.0f}, {800.0f, 70.0f}, 48.0f);
    ModesPanel built;
    built.panel = &panel;
    // The braces evaluate their calls from left to right, so the cards are created in mode order.
    // Each call also fills its entry in built.selected.
    built.modes = {&addModeCard(ui, panel, 0, "LEVELS", MenuPictures::levelTrail(), built),
                   &addModeCard(ui, panel, 1, "FREE MOUNTAIN", MenuPictures::mountain(), built),
                   &addModeCard(ui, panel, 2, "FREE SNOW", MenuPictures::snow(), built)};
    built.play = &ui.button(panel, "ModesContinue", "PLAY", kBottom, {0.0f, 70.0f}, {300.0f, 76.0f}, kOrange, 36.0f);
    built.back = &ui.button(panel, "ModesBack", "BACK", kBottomLeft, {130.0f, 70.0f}, {200.0f, 64.0f}, kDark, 30.0f);
    panel.setActive(false);
    return built;
}

// The level buttons in a row that scrolls sideways, five in view.
ScrollView& addLevelScroll(Engine& e, SceneObject& panel) {
    SceneObject& viewObject = e.createObject("LevelScroll", &panel);
    ScrollView& view = viewObject.addComponent<ScrollView>();
    // Five steps of 212 make 1060, so the view shows five whole buttons, with half a gap of 11 at
    // either end.
    view.place(kCentre, kCentre, {0.0f, 40.0f}, {5 * kLevelButtonWidth + 5 * kLevelButtonGap, 300.0f});
    view.horizontal = true;
    view.vertical = false;
    SceneObject& contentObject = e.createObject("LevelContent", &viewObject);
    Panel& content = contentObject.addComponent<Panel>();
    // Holds one step of 212 for each level, which for 20 levels gives 4240, four times the width
    // of the view.
    const float width = kLevelCount * (kLevelButtonWidth + kLevelButtonGap);
    content.place(kLeft, kLeft, {0.0f, 0.0f}, {width, 300.0f});
    // Fully transparent: the panel only gives the row its size and carries the buttons.
    content.colour = glm::vec4(0.0f);
    view.content = content;
    return view;
}

// The highlight: the open level the player has reached pulses and glows.
void addLevelHighlight(Button& level) {
    Animator& animator = level.object().addComponent<Animator>();
    const Handle<Button> button(&level);
    // Size and colour are worked out from the constants each time, never from the button's present
    // values, so the pulse does not build up and a weight of 0 gives the plain button back. At
    // full weight and the top of the pulse, the size is 1.07 times the normal, about 203 by 246.
    // Whatever else sets the size or colour of this button is overwritten when the track runs.
    animator.addTrack({PlayScreen::kHighlightParameter, 0.3f, [button](float weight, float seconds) {
                           Button* target = button.get();
                           if (target == nullptr) return;
                           const float pulse = 0.5f + 0.5f * std::sin(seconds * 5.0f);
                           target->sizeDelta = kLevelButtonSize * (1.0f + 0.07f * weight * pulse);
                           target->colour = glm::mix(kOpenLevel, glm::vec4(0.25f, 0.62f, 0.30f, 1.0f), weight);
                       }});
}

// The lock is left active, while the ribbon and the ad badge start hidden, so a level looks locked
// until the play screen has decided otherwise.
SceneObject& addLevelLock(const Builder& ui, SceneObject& level, const std::string& number) {
    SceneObject& lock = ui.engine().createObject("Lock" + number, &level);
    Panel& shade = lock.addComponent<Panel>();
    shade.stretch();
    shade.colour = {0.18f, 0.19f, 0.21f, 0.88f};
    shade.raycastTarget = false;
    ui.text(lock, "Lock" + number + "Label", "LOCKED", kTop, {0.0f, -26.0f}, {180.0f, 36.0f}, 24.0f,
            {0.75f, 0.75f, 0.78f, 1.0f});
    return lock;
}

// Starts hidden and is reached through the screen's LetsPlay list.
SceneObject& addLetsPlay(const Builder& ui, SceneObject& level, const std::string& number) {
    SceneObject& letsPlay = ui.engine().createObject("LetsPlay" + number, &level);
    Panel& ribbon = letsPlay.addComponent<Panel>();
    ribbon.place(kBottom, kBottom, {0.0f, 12.0f}, {170.0f, 40.0f});
    ribbon.colour = kOrange;
    ribbon.raycastTarget = false;
    ui.text(letsPlay, "LetsPlay" + number + "Label", "LET'S PLAY", kCentre, {0.0f, 0.0f}, {170.0f, 40.0f}, 24.0f);
    letsPlay.setActive(false);
    return letsPlay;
}

// The unlock by ad is pressed on the locked level itself.
SceneObject& addUnlockByAd(const Builder& ui, SceneObject& level, const std::string& number,
                           Handle<NextLevelAds> unlock) {
    SceneObject& rewardAd = ui.engine().createObject("LockRewardAd" + number, &level);
    // A button of its own on top of the level's button, which starts out not interactable; the
    // badge can be pressed while the level itself cannot.
    Button& badge = rewardAd.addComponent<Button>();
    badge.place(kBottom, kBottom, {0.0f, 12.0f}, {170.0f, 52.0f});
    badge.colour = kAdPurple;
    // Every level's badge makes the same call and passes no level number, so which level is
    // unlocked is settled by NextLevelAds and not by the badge pressed.
    badge.onClick.addListener([unlock] {
        if (NextLevelAds* n = unlock.get()) n->NextLevelRewarded();
    });
    ui.text(rewardAd, "LockRewardAd" + number + "Label", "WATCH AD\nTO UNLOCK", kCentre, {0.0f, 0.0f}, {170.0f, 52.0f},
            19.0f);
    rewardAd.setActive(false);
    return rewardAd;
}

// Level `n`'s button in the row, with its best time, lock, ribbon and unlock by ad, which the
// play screen shows as the level is open or not.
Button& addLevelButton(const Builder& ui, SceneObject& row, int n, PlayScreen& screen, Handle<NextLevelAds> unlock) {
    const std::string number = std::to_string(n);
    SceneObject& o = ui.engine().createObject("Level" + number, &row);
    Button& b = o.addComponent<Button>();
    // Places the button's centre, measured from the row's left edge: level 1 is at 11 + 95 = 106
    // and level 5 at 11 + 4 × 212 + 95 = 954. With the pivot in the centre, the highlight grows
    // the button equally to both sides.
    b.place(kLeft, kCentre,
            {kLevelButtonGap * 0.5f + (n - 1) * (kLevelButtonWidth + kLevelButtonGap) + kLevelButtonWidth * 0.5f, 0.0f},
            kLevelButtonSize);
    b.colour = kOpenLevel;
    // Not to be pressed until the play screen opens it, in keeping with the lock that is shown at
    // first.
    b.interactable = false;
    Text& best = ui.text(o, "Level" + number + "Best", "", kTop, {0.0f, -22.0f}, {180.0f, 30.0f}, 22.0f,
                         {1.0f, 0.85f, 0.3f, 1.0f});
    best.object().setActive(false);
    addLevelHighlight(b);
    SceneObject& lock = addLevelLock(ui, o, number);
    // The number over the lock's shade, so a locked level still says which it is.
    ui.text(o, "Level" + number + "Label", number, kCentre, {0.0f, 10.0f}, {180.0f, 100.0f}, 72.0f);
    SceneObject& letsPlay = addLetsPlay(ui, o, number);
    SceneObject& rewardAd = addUnlockByAd(ui, o, number, unlock);
    // These five lists run in parallel, with level n at index n - 1 in each. Every call must add
    // exactly one entry to each list, and the calls must come in level order.
    screen.levels.emplace_back(&o);
    screen.Lock.emplace_back(&lock);
    screen.LetsPlay.emplace_back(&letsPlay);
    screen.LockRewardAd.emplace_back(&rewardAd);
    screen.BestTimes.emplace_back(&best);
    return b;
}

void addLevelSlider(Engine& e, SceneObject& panel, ScrollView& view, PlayScreen& screen) {
    Scrollbar& bar = e.createObject("LevelSlider", &panel).addComponent<Scrollbar>();
    // As wide as the view, 1060, and set below it, so the bar lines up with the five buttons on
    // show.
    bar.place(kCentre, kCentre, {0.0f, -140.0f}, {5 * kLevelButtonWidth + 5 * kLevelButtonGap, 18.0f});
    bar.direction = SlideDirection::LeftToRight;
    bar.colour = {0.25f, 0.27f, 0.30f, 1.0f};
    bar.handleColour = kOrange;
    // The view must know its scrollbar before linkScrollbars() is called to join the two.
    view.horizontalScrollbar = bar;
    view.linkScrollbars();
    screen.LevelSlider = bar;
}

// A level whose file cannot be used is told to the player when chosen, not started.
void addLevelProblem(const Builder& ui, SceneObject& panel, PlayScreen& screen) {
    Text& problem = ui.text(panel, "LevelProblem", "", kCentre, {0.0f, -182.0f}, {1100.0f, 40.0f}, 24.0f,
                            {1.0f, 0.35f, 0.3f, 1.0f});
    problem.object().setActive(false);
    screen.LevelProblem = problem;
    // Every level file is read and checked once while the menu is built, and both the route and
    // the message are thrown away. Only the numbers of the files that failed are kept, in rising
    // order.
    for (int n = 1; n <= kLevelCount; ++n) {
        LevelRoute route;
        std::string error;
        if (!readLevel(gameDataDir() / "levels", n, route, error)) screen.unusableLevels.push_back(n);
    }
}

// The order inside matters: the scroll view provides the row the buttons go into, and the slider
// is linked once that row is full. The unlock script must exist already, as each ad badge takes a
// handle to it.
LevelPanel buildLevelPanel(Engine& e, SceneObject& canvas, PlayScreen& screen, Handle<NextLevelAds> unlock) {
    const Builder ui(e, kMenuPalette);
    SceneObject& panel = ui.screenPanel(canvas, "Level", {0.06f, 0.07f, 0.09f, 0.88f});
    screen.Level = panel;
    ui.text(panel, "LevelTitle", "CHOOSE A LEVEL", kTop, {0.0f, -100.0f}, {800.0f, 70.0f}, 48.0f);
    ScrollView& view = addLevelScroll(e, panel);
    LevelPanel built;
    built.panel = &panel;
    // Built in rising order, so that level n lands at n - 1 here and in the play screen's lists.
    for (int n = 1; n <= kLevelCount; ++n)
        built.levels.push_back(&addLevelButton(ui, view.content->object(), n, screen, unlock));
    addLevelSlider(e, panel, view, screen);
    addLevelProblem(ui, panel, screen);
    built.play = &ui.button(panel, "LevelContinue", "PLAY", kBottom, {0.0f, 70.0f}, {300.0f, 76.0f}, kOrange, 36.0f);
    built.back = &ui.button(panel, "LevelBack", "BACK", kBottomLeft, {130.0f, 70.0f}, {200.0f, 64.0f}, kDark, 30.0f);
    panel.setActive(false);
    return built;
}

// The graphics quality row: a press on LOW, MEDIUM or HIGH chooses it (the wiring), and the
// quality script moves the mark under the chosen one.
void addQualityRow(const Builder& ui, SceneObject& card, QualityScript& quality, SettingsPanel& built) {
    ui.text(card, "QualityTitle", "GRAPHICS", kTop, {0.0f, -120.0f}, {600.0f, 40.0f}, 28.0f, kOrange);
    // One row of the table ties a button's names to two member pointers: the script's field for
    // the mark and the panel's field for the button. The loop can then fill both without a case
    // for each quality.
    struct Q {
        const char* name;
        const char* label;
        const char* markerName;
        Handle<SceneObject> QualityScript::*marker;
        Button* SettingsPanel::*button;
    };
    const Q qualities[] = {
        {"LowQuality", "LOW", "LowSelected", &QualityScript::LowSelected, &SettingsPanel::low},
        {"MediumQuality", "MEDIUM", "MediumSelected", &QualityScript::MediumSelected, &SettingsPanel::medium},
        {"HighQuality", "HIGH", "HighSelected", &QualityScript::HighSelected, &SettingsPanel::high}};
    // LOW, MEDIUM and HIGH stand at -220, 0 and 220, and 200 wide buttons leave 20 between them.
    for (int i = 0; i < 3; ++i) {
        Button& b = ui.button(card, qualities[i].name, qualities[i].label, kTop, {(i - 1) * 220.0f, -185.0f},
                              {200.0f, 62.0f}, kDark, 28.0f);
        SceneObject& marker = ui.engine().createObject(qualities[i].markerName, &b.object());
        Panel& bar = marker.addComponent<Panel>();
        bar.place(kBottom, kBottom, {0.0f, 4.0f}, {150.0f, 8.0f});
        bar.colour = kOrange;
        bar.raycastTarget = false;
        // The scene's own state before any choice: medium, the quality every run starts at.
        marker.setActive(i == 1);
        quality.*(qualities[i].marker) = marker;
        built.*(qualities[i].button) = &b;
    }
}

// A small button on the quality row's title line that calls `operation` of its script and
// whose label the script writes.
template <class T>
void addRowSwitch(const Builder& ui, SceneObject& card, const char* name, const char* label, float x, T& script,
                  Handle<Text> T::*labelField, void (T::*operation)()) {
    Button& b = ui.button(card, name, label, kTop, {x, -120.0f}, {200.0f, 44.0f}, kDark, 22.0f);
    // The script gets the button's own label to rewrite, so the text passed in is only what it
    // says until then.
    script.*labelField = labelOf(b);
    const Handle<T> handle(&script);
    onClick(b, [handle, operation] {
        if (T* t = handle.get()) (t->*operation)();
    });
}

// A volume's title and its slider beside it.
Slider& addVolumeSlider(const Builder& ui, SceneObject& card, const std::string& name, const char* title, float y) {
    ui.text(card, name + "Title", title, kTopLeft, {50.0f, y}, {180.0f, 40.0f}, 28.0f, kOrange);
    Slider& slider = ui.engine().createObject(name + "Slider", &card).addComponent<Slider>();
    // The slider is placed by its left middle, and y - 20 is the middle of the 40 high title. For
    // the music's -270 it lies at -290, level with its title.
    slider.place(kTopLeft, kLeft, {260.0f, y - 20.0f}, {420.0f, 36.0f});
    slider.colour = {0.3f, 0.32f, 0.35f, 1.0f};
    slider.fillColour = kOrange;
    return slider;
}

void addVolumes(const Builder& ui, SceneObject& card, SoundScript& sound) {
    Slider& music = addVolumeSlider(ui, card, "Music", "MUSIC", -270.0f);
    Slider& all = addVolumeSlider(ui, card, "Sound", "SOUND", -350.0f);
    // The fields are set before the listeners are added, because SetMusicVolume and SetSoundVolume
    // take no value and the listeners drop the one they are given.
    sound.MusicSlider = music;
    sound.SoundSlider = all;
    const Handle<SoundScript> s(&sound);
    music.onValueChanged.addListener([s](float) {
        if (SoundScript* script = s.get()) script->SetMusicVolume();
    });
    all.onValueChanged.addListener([s](float) {
        if (SoundScript* script = s.get()) script->SetSoundVolume();
    });
}

// Needs the four scripts to exist already. The two switches and the sliders get their listeners
// here as they are built, while the quality buttons and BACK are only returned and are wired
// later.
SettingsPanel buildSettingsPanel(Engine& e, SceneObject& canvas, const SettingsScripts& scripts) {
    const Builder ui(e, kMenuPalette);
    SettingsPanel built;
    built.panel = &ui.screenPanel(canvas, "SettingsPanel", kDim);
    SceneObject& card = ui.card(*built.panel, "SettingsCard", {760.0f, 560.0f});
    ui.text(card, "SettingsTitle", "SETTINGS", kTop, {0.0f, -50.0f}, {600.0f, 60.0f}, 44.0f);
    addQualityRow(ui, card, *scripts.quality, built);
    // The render scale and the ghost of the best run, either side of the quality row's title.
    addRowSwitch(ui, card, "RenderScaleBtn", "SCALE 100%", 250.0f, *scripts.scale, &RenderScaleScript::ScaleLabel,
                 &RenderScaleScript::NextScale);
    addVolumes(ui, card, *scripts.sound);
    addRowSwitch(ui, card, "GhostBtn", "GHOST ON", -250.0f, *scripts.ghost, &GhostSetting::GhostLabel,
                 &GhostSetting::Toggle);
    built.back = &ui.button(card, "SettingsBack", "BACK", kBottom, {0.0f, 40.0f}, {240.0f, 64.0f}, kOrange, 30.0f);
    built.panel->setActive(false);
    return built;
}

// Gives 1 as "01" and 12 as "12", for the object names only; the visible label keeps the plain
// number.
std::string titleNumber(int title) { return (title < 10 ? "0" : "") + std::to_string(title); }

MoreGamesPanel buildMoreGamesPanel(Engine& e, SceneObject& canvas) {
    const Builder ui(e, kMenuPalette);
    MoreGamesPanel built;
    built.panel = &ui.screenPanel(canvas, "MoreGamesPanel", {0.06f, 0.07f, 0.09f, 0.92f});
    SceneObject& panel = *built.panel;
    ui.text(panel, "MoreGamesTitle", "MORE GAMES", kTop, {0.0f, -96.0f}, {800.0f, 70.0f}, 48.0f);
    // Fills four columns row by row. Index 5 is column 1 of row 1, at x = (1 - 1.5) × 280 = -140
    // and y = -160 - 90 = -250. The "GAME n" labels stay when the links file gives no names.
    for (int i = 0; i < LinksConfig::kTitleCount; ++i) {
        const int column = i % 4, row = i / 4;
        built.titles[static_cast<std::size_t>(i)] =
            &ui.button(panel, "Title" + titleNumber(i + 1), "GAME " + std::to_string(i + 1), kTop,
                       {(column - 1.5f) * 280.0f, -160.0f - row * 90.0f}, {260.0f, 74.0f}, kDark, 20.0f);
    }
    built.allGames = &ui.button(panel, "MoreGameBtn", "ALL OUR GAMES", kBottom, {20.0f, 60.0f}, {300.0f, 64.0f},
                                kOrange, 26.0f);
    built.video = &ui.button(panel, "YoutubeBtn", "OUR VIDEO CHANNEL", kBottom, {360.0f, 60.0f}, {300.0f, 64.0f},
                             kOrange, 26.0f);
    built.back = &ui.button(panel, "MoreGamesBack", "BACK", kBottomLeft, {130.0f, 60.0f}, {200.0f, 64.0f}, kDark,
                            30.0f);
    panel.setActive(false);
    return built;
}

// The lines are broken by hand for the 800 wide box below. The text states what the game stores
// and sends, so it has to change along with any change to that.
constexpr const char* kPrivacyText =
    "Trail Quads keeps your progress on this computer only:\n"
    "coins, open levels, vehicles, settings and your ad-consent\n"
    "answer, in the game's data folder. It sends nothing anywhere.\n"
    "\n"
    "The ads, ad consent, analytics and rating prompt in this game\n"
    "are simulated inside the game: no ad network is contacted\n"
    "and no one else sees what you do.";

// An overlay on the dim colour: the first panel stays visible beneath it, so closing it needs no
// other panel to be shown again.
PrivacyPanel buildPrivacyPanel(Engine& e, SceneObject& canvas, PlayScreen& screen) {
    const Builder ui(e, kMenuPalette);
    SceneObject& panel = ui.screenPanel(canvas, "PrivacyPanel", kDim);
    SceneObject& card = ui.card(panel, "PrivacyCard", {860.0f, 500.0f});
    ui.text(card, "PrivacyTitle", "YOUR PRIVACY", kTop, {0.0f, -50.0f}, {700.0f, 60.0f}, 42.0f, kOrange);
    Text& text = ui.text(card, "PrivacyText", kPrivacyText, kCentre, {0.0f, 20.0f}, {800.0f, 260.0f}, 24.0f);
    text.align = TextAlign::Centre;
    PrivacyPanel built;
    built.panel = &panel;
    built.policy = &ui.button(card, "PrivacyPolicyBtn", "PRIVACY POLICY", kBottom, {-160.0f, 40.0f}, {280.0f, 64.0f},
                              kDark, 26.0f);
    built.ok = &ui.button(card, "PrivacyOk", "OK", kBottom, {160.0f, 40.0f}, {280.0f, 64.0f}, kOrange, 30.0f);
    screen.PrivacyPanel = panel;
    panel.setActive(false);
    return built;
}

// The panel goes to the play screen as well as to the caller, since it is reached both from there
// and from the QUIT button's wiring.
QuitPanel buildQuitPanel(Engine& e, SceneObject& canvas, PlayScreen& screen) {
    const Builder ui(e, kMenuPalette);
    SceneObject& panel = ui.screenPanel(canvas, "QuitSetting", kDim);
    SceneObject& card = ui.card(panel, "QuitCard", {620.0f, 300.0f});
    ui.text(card, "QuitText", "Do you want to quit the game?", kTop, {0.0f, -80.0f}, {580.0f, 60.0f}, 32.0f);
    QuitPanel built;
    built.panel = &panel;
    built.yes = &ui.button(card, "QuitYes", "YES", kBottom, {-130.0f, 50.0f}, {220.0f, 64.0f}, kDark, 30.0f);
    built.no = &ui.button(card, "QuitNo", "NO", kBottom, {130.0f, 50.0f}, {220.0f, 64.0f}, kOrange, 30.0f);
    screen.QuitSetting = panel;
    panel.setActive(false);
    return built;
}

// Fully opaque, unlike the other panels, so nothing of the menu shows through while a scene loads.
void buildLoadingOverlay(Engine& e, SceneObject& canvas, PlayScreen& screen) {
    const Builder ui(e, kMenuPalette);
    SceneObject& panel = ui.screenPanel(canvas, "loading", {0.06f, 0.07f, 0.09f, 1.0f});
    ui.text(panel, "LoadingText", "LOADING...", kCentre, {0.0f, 0.0f}, {600.0f, 80.0f}, 48.0f);
    screen.loading = panel;
    panel.setActive(false);
}

// Sets screen.CoinsTxt, which the shop and the reward builders are given in buildPanels, so this
// must run before them.
SceneObject& buildCoins(Engine& e, SceneObject& canvas, PlayScreen& screen) {
    const Builder ui(e, kMenuPalette);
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
    Text& coins = ui.text(bar, "CoinsTxt", "0", {1.0f, 0.5f}, {-14.0f, 0.0f}, {160.0f, 50.0f}, 32.0f);
    // With the right middle as pivot and the text aligned right, the number stays 14 inside the
    // bar's right edge and grows to the left, towards the coin.
    coins.pivot = {1.0f, 0.5f};
    coins.align = TextAlign::Right;
    screen.CoinsTxt = coins;
    return bar;
}

// A listener calling `operation` of `script` while it lives.
template <class T>
auto call(Handle<T> script, void (T::*operation)()) {
    return [script, operation] {
        if (T* t = script.get()) (t->*operation)();
    };
}

// The handles are taken when the listener is made, so both panels must have been built by then.
auto switchPanels(Handle<SceneObject> from, Handle<SceneObject> to) {
    return [from, to] {
        show(from, false);
        show(to, true);
    };
}

// A panel's way back: its ad placement, then the panel it came from.
void wireBack(Button& back, const Scripts& s, void (NewAds::*placement)(), SceneObject* from, SceneObject* to) {
    // Two separate listeners on one button: the switch of panels does not wait for the placement
    // or depend on it, so the way back works even when the ads script is gone.
    onClick(back, call(s.ads, placement));
    onClick(back, switchPanels(from, to));
}

// PLAY and VEHICLES call an ad placement on the way in, while SETTINGS and MORE GAMES only switch
// panels.
void wireFirstPanel(const Scripts& s, const MenuPanels& p) {
    const FirstPanel& first = p.first;
    onClick(*first.play, call(s.ads, &NewAds::MenuPlay));
    onClick(*first.play, switchPanels(first.panel, p.modes.panel));
    onClick(*first.vehicles, call(s.ads, &NewAds::VehicleSelect));
    onClick(*first.vehicles, switchPanels(first.panel, p.shop.panel));
    onClick(*first.settings, switchPanels(first.panel, p.settings.panel));
    onClick(*first.moreGames, switchPanels(first.panel, p.moreGames.panel));
    // These two are overlays: they are shown without hiding the first panel, so their closing
    // buttons only have to hide them again.
    const Handle<SceneObject> privacy(p.privacy.panel), quit(p.quit.panel);
    onClick(*first.privacy, [privacy] { show(privacy, true); });
    onClick(*first.quit, [quit] { show(quit, true); });
}

void wireModesPanel(Engine& e, const Scripts& s, const MenuPanels& p) {
    const ModesPanel& modes = p.modes;
    const Handle<PlayScreen> screen = s.screen;
    for (int i = 0; i < kModes; ++i) {
        // Each listener keeps its own copy of the three mark handles and its mode number. After
        // the mode is passed on, the loop shows the mark where m equals i and hides the other two,
        // so one mark at most is on.
        onClick(*modes.modes[static_cast<std::size_t>(i)], [screen, i, selected = modes.selected] {
            if (PlayScreen* ps = screen.get()) ps->Modes(i);
            for (int m = 0; m < kModes; ++m) show(selected[static_cast<std::size_t>(m)], m == i);
        });
    }
    Engine* engine = &e;
    const Handle<SceneObject> panel(modes.panel);
    // The stored mode is read at the press and not while wiring, since the player may choose
    // another card in between. It is read before ModesContinue() runs, so the decision to hide
    // this panel rests on the mode the press was made with.
    onClick(*modes.play, [screen, panel, engine] {
        PlayScreen* ps = screen.get();
        if (ps == nullptr) return;
        // The level panel takes the mode panel's place; a free mode starts loading behind it.
        const bool levels = engine->require<ProgressStore>().getInt(ProgressKeys::Modes) == 0;
        ps->ModesContinue();
        if (levels) show(panel, false);
    });
    wireBack(*modes.back, s, &NewAds::Modesback, modes.panel, p.first.panel);
}

void wireLevelPanel(const Scripts& s, const MenuPanels& p) {
    const LevelPanel& level = p.level;
    const Handle<PlayScreen> screen = s.screen;
    for (int n = 1; n <= static_cast<int>(level.levels.size()); ++n) {
        // n is copied into the listener, so each button keeps its own level. The number is passed
        // on first, because LevelAnim() takes none.
        onClick(*level.levels[static_cast<std::size_t>(n - 1)], [screen, n] {
            if (PlayScreen* ps = screen.get()) {
                ps->level(n);
                ps->LevelAnim();
            }
        });
    }
    // No panel is switched here: LevelContinue has to deal with what follows, such as a level
    // whose file is unusable.
    onClick(*level.play, call(screen, &PlayScreen::LevelContinue));
    wireBack(*level.back, s, &NewAds::Levelback, level.panel, p.modes.panel);
}

void wireVehicleShop(Engine& e, const Scripts& s, const MenuPanels& p) {
    wireBack(*p.shop.back, s, &NewAds::Vehicleback, p.shop.panel, p.first.panel);
    // Back on the first panel the stand shows the quad the player drives.
    const Handle<SceneObject> vehicles(p.shop.panel);
    Engine* engine = &e;
    // A third listener on the same button, after the placement and the switch. The shop's script
    // is looked up on its panel at each press, and without it the stand is left as it is.
    onClick(*p.shop.back, [vehicles, engine] {
        MenuScreen* shop = vehicles ? vehicles->getComponent<MenuScreen>() : nullptr;
        if (shop != nullptr) shop->SetIndex(engine->require<ProgressStore>().getInt(ProgressKeys::player));
    });
}

// Only the quality buttons and BACK are wired here, as the sliders and the two switches got their
// listeners when they were built.
void wireSettings(const Scripts& s, const MenuPanels& p) {
    const SettingsPanel& settings = p.settings;
    onClick(*settings.low, call(s.quality, &QualityScript::LowQuality));
    onClick(*settings.medium, call(s.quality, &QualityScript::MediumQuality));
    onClick(*settings.high, call(s.quality, &QualityScript::HighQuality));
    wireBack(*settings.back, s, &NewAds::Settingback, settings.panel, p.first.panel);
}

void wireMoreGames(const Scripts& s, const MenuPanels& p) {
    const MoreGamesPanel& moreGames = p.moreGames;
    const Handle<RateUs> links = s.links;
    for (int i = 1; i <= LinksConfig::kTitleCount; ++i) {
        // openTitle counts from 1 like the labels, so title i sits at index i - 1.
        onClick(*moreGames.titles[static_cast<std::size_t>(i - 1)], [links, i] {
            if (RateUs* r = links.get()) r->openTitle(i);
        });
    }
    onClick(*moreGames.allGames, call(links, &RateUs::MoreGameBtn));
    onClick(*moreGames.video, call(links, &RateUs::YoutubeSub));
    wireBack(*moreGames.back, s, &NewAds::Menuback, moreGames.panel, p.first.panel);
}

void wirePrivacyAndQuit(const Scripts& s, const MenuPanels& p) {
    // OK and NO only hide their overlay, because the panel beneath was never hidden.
    const Handle<SceneObject> privacy(p.privacy.panel), quit(p.quit.panel);
    onClick(*p.privacy.policy, call(s.links, &RateUs::PrivacyPolicy));
    onClick(*p.privacy.ok, [privacy] { show(privacy, false); });
    onClick(*p.quit.yes, call(s.links, &RateUs::QuitBtn));
    onClick(*p.quit.no, [quit] { show(quit, false); });
}

// The back key takes each panel's own way back, the overlays first as they are drawn over the
// panels; the focus goes to the first button of the panel on top.
void wireBackKey(PlayScreen& screen, const MenuPanels& p) {
    // Each pair is a panel and the button that leaves it, so the key does the same as a press,
    // with the ad placement included. A new panel needs an entry here and in the focus list below,
    // ahead of those it covers. The quit panel has no pair; the screen holds it as QuitSetting.
    screen.backWays = {{p.privacy.panel, p.privacy.ok},
                       {p.rewards.bonus.panel, p.rewards.bonus.close},
                       {p.rewards.meter.panel, p.rewards.meter.close},
                       {p.shop.panel, p.shop.back},
                       {p.settings.panel, p.settings.back},
                       {p.moreGames.panel, p.moreGames.back},
                       {p.level.panel, p.level.back},
                       {p.modes.panel, p.modes.back}};
    PanelFocus& focus = screen.object().addComponent<PanelFocus>();
    // Ordered from the topmost down: the quit question comes first, and the first panel last, as
    // every other panel goes before it.
    focus.panels = {p.quit.panel,     p.privacy.panel,   p.rewards.bonus.panel, p.rewards.meter.panel, p.shop.panel,
                    p.settings.panel, p.moreGames.panel, p.level.panel,         p.modes.panel,         p.first.panel};
    // The shop opens on choosing or buying the quad on show, not on its ad offer in the corner.
    focus.preferred = {p.shop.select, p.shop.buy};
}

// What the scene's buttons do: moving between panels, the placements, the links, the settings.
void wire(Engine& e, const Scripts& s, const MenuPanels& p) {
    // By now every panel must be built and the screen's handle set, because the wiring follows
    // these pointers without testing them.
    wireFirstPanel(s, p);
    wireModesPanel(e, s, p);
    wireLevelPanel(s, p);
    wireVehicleShop(e, s, p);
    wireSettings(s, p);
    wireMoreGames(s, p);
    wirePrivacyAndQuit(s, p);
    wireBackKey(*s.screen, p);
}

// The scripts others reach through their instance first, so it is set when the menu's first
// frame needs it.
void addPlacementScripts(Engine& e, Scripts& scripts) {
    e.createObject("MyReviewManager").addComponent<MyReviewManager>();
    // Only the ads and the links scripts are kept, because the menu's buttons call them.
    scripts.ads = &e.createObject("NewAds").addComponent<NewAds>();
    e.createObject("CheckingAds").addComponent<CheckingAds>();
    scripts.links = &e.createObject("RateUs").addComponent<RateUs>();
}

// The source is returned so that the sound settings can be given it as the music they control.
AudioSource& addMenuMusic(Engine& e) {
    AudioSource& source = e.createObject("MenuMusic").addComponent<AudioSource>();
    source.clip = GeneratedClips::musicLoop();
    source.loop = true;
    source.playOnCreate = true;
    return source;
}

// The sound settings come first: on a fresh install the first settings script created writes the
// first-run defaults, and the volumes are the ones a player would miss.
SettingsScripts addSettingsScripts(Engine& e, AudioSource& music) {
    SceneObject& settings = e.createObject("Settings");
    SettingsScripts scripts;
    scripts.sound = &settings.addComponent<SoundScript>();
    scripts.quality = &settings.addComponent<QualityScript>();
    scripts.scale = &settings.addComponent<RenderScaleScript>();
    scripts.ghost = &settings.addComponent<GhostSetting>();
    scripts.sound->BkMusic = music;
    return scripts;
}

// The order of the calls carries data from one to the next. buildFirstPanel sets screen.Menu and
// buildCoins sets screen.CoinsTxt, which is dereferenced for the shop and the rewards. The reward
// panels need the buttons that open them. What is built later is drawn over what came earlier, so
// the privacy and quit overlays follow the other panels and the loading overlay comes last.
MenuPanels buildPanels(Engine& e, SceneObject& canvas, PlayScreen& screen, SceneObject& stand,
                       const SettingsScripts& settings, Handle<NewAds> ads) {
    MenuPanels p;
    p.first = buildFirstPanel(e, canvas, screen);
    p.modes = buildModesPanel(e, canvas, screen);
    // Created before the level panel, whose ad badges each take a handle to it, and placed on the
    // play screen's own object.
    NextLevelAds& unlock = screen.object().addComponent<NextLevelAds>();
    unlock.NextLvl = screen;
    p.level = buildLevelPanel(e, canvas, screen, unlock);
    p.settings = buildSettingsPanel(e, canvas, settings);
    p.moreGames = buildMoreGamesPanel(e, canvas);
    buildCoins(e, canvas, screen);
    p.shop = buildVehicleShopPanel(e, canvas, stand, kStandHeight, *screen.CoinsTxt, screen);
    const RewardButtons openers = buildRewardButtons(e, canvas, *screen.CoinsTxt, screen.Menu);
    p.rewards = buildRewardPanels(e, canvas, *screen.CoinsTxt, ads, openers);
    p.privacy = buildPrivacyPanel(e, canvas, screen);
    p.quit = buildQuitPanel(e, canvas, screen);
    buildLoadingOverlay(e, canvas, screen);
    return p;
}

// The title names the links file gives. The links script reads the file itself when it is
// created; the labels are read here, quietly, so a bad file is reported once.
void nameTitles(const MoreGamesPanel& moreGames) {
    // A log of its own that is thrown away at the end, so a message about a bad file ends here.
    Log quiet;
    const auto links = loadLinksConfig(gameDataDir() / "links.json", quiet);
    // Without a usable file, the buttons keep the "GAME n" labels they were built with.
    if (!links) return;
    for (std::size_t i = 0; i < moreGames.titles.size(); ++i)
        labelOf(*moreGames.titles[i]).text = links->titles[i].name;
}

}  // namespace

void buildMainMenuScene(Engine& e) {
    // Declared outside the block because the panels are still needed after the batch has closed.
    Scripts scripts;
    MenuPanels panels;
    {
        auto batch = e.batch();
        // Started without the start-up scene (--scene MainMenu), the menu brings the controllers
        // its placements read.
        if (!FirebaseRemoteConfigController::Instance || !InterstitialAdController::instance)
            buildPersistentControllers(e);
        EventSystem::ensure(e).keyboardNavigation = true;
        // The stand comes before the panels, as the shop is built around it and the play screen
        // keeps it as Trucks.
        SceneObject& stand = buildVehicleDisplay(e);
        addPlacementScripts(e, scripts);
        AudioSource& music = addMenuMusic(e);
        SceneObject& canvas = e.createObject("MainMenuCanvas");
        canvas.addComponent<Canvas>();
        const SettingsScripts settings = addSettingsScripts(e, music);
        scripts.quality = settings.quality;
        PlayScreen& screen = e.createObject("PlayScreen").addComponent<PlayScreen>();
        // Must be set before wire(), which dereferences this handle for the back key.
        scripts.screen = &screen;
        screen.Trucks = stand;
        panels = buildPanels(e, canvas, screen, stand, settings, scripts.ads);
        wire(e, scripts, panels);
    }
    // After the scripts' creation: the stored mode's marker.
    if (const ProgressStore* store = e.find<ProgressStore>()) {
        // A stored number outside 0 to 2 shows no mark at all instead of reading past the array.
        // The store is looked up with find(), so a missing store just skips this step.
        const int mode = store->getInt(ProgressKeys::Modes);
        if (mode >= 0 && mode < kModes) show(panels.modes.selected[static_cast<std::size_t>(mode)], true);
    }
    nameTitles(panels.moreGames);
}

}  // namespace tq
