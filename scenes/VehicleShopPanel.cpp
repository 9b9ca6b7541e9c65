#include "scenes/VehicleShopPanel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "frontend/MenuScreen.h"
#include "frontend/PlayScreen.h"
#include "frontend/VehicleSelection.h"
#include "frontend/VehicleShopTable.h"
#include "platform/core/Animator.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/MeshRenderer.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "rewards/DoubleRewardAd.h"
#include "scenes/DriveSandboxLook.h"
#include "scenes/SceneryMeshes.h"
#include "scenes/Widgets.h"
#include "vehicle/VehicleData.h"

namespace tq {

namespace {

// The side panel's width in reference pixels; the stage with the quad takes the rest.
constexpr float kSideWidth = 440.0f;

using namespace widgets;

const glm::vec4 kBarTrack{0.25f, 0.27f, 0.30f, 1.0f};
const glm::vec4 kGreen{0.22f, 0.60f, 0.30f, 1.0f};
const glm::vec4 kWarning{1.0f, 0.42f, 0.32f, 1.0f};

// The spring sag of a quad standing at rest, as a share of its suspension travel.
constexpr float kRestSag = 0.35f;

// The quad the player drives, as a model: its body, and its wheels where the springs hold them at rest.
SceneObject& buildQuadModel(Engine& e, SceneObject& parent, int vehicle, const VehicleData& data, float standTop) {
    SceneObject& quad = e.createObject("DisplayQuad" + std::to_string(vehicle), &parent);
    float lowest = 0.0f;
    for (const glm::vec3& p : data.wheelPositionsMeters)
        lowest = std::min(lowest, p.y - kRestSag * data.suspensionDistanceMeters - data.wheelRadiusMeters);
    quad.node().setLocalPosition({0.0f, standTop - lowest, 0.0f});
    auto plain = makeMaterial(glm::vec4(1.0f), "DisplayQuad");
    plain->shininess = 0.35f;
    quad.addComponent<MeshRenderer>(
        std::make_shared<const Mesh>(SceneryMeshes::quadBody(data.chassisSizeMeters, quadBodyColour(vehicle))), plain);
    auto wheel = std::make_shared<const Mesh>(SceneryMeshes::quadWheel(data.wheelRadiusMeters, data.wheelRadiusMeters * 0.85f));
    for (std::size_t w = 0; w < data.wheelPositionsMeters.size(); ++w) {
        SceneObject& model = e.createObject("DisplayQuad" + std::to_string(vehicle) + "Wheel" + std::to_string(w), &quad);
        model.node().setLocalPosition(data.wheelPositionsMeters[w] - glm::vec3(0.0f, kRestSag * data.suspensionDistanceMeters, 0.0f));
        model.addComponent<MeshRenderer>(wheel, plain);
    }
    addQuadShadow(quad, data);
    return quad;
}

// A support truck of the showcase: a box body, a cab and four wheels.
SceneObject& buildTruckModel(Engine& e, SceneObject& parent, int index, glm::vec4 colour) {
    SceneObject& truck = e.createObject("SupportTruck" + std::to_string(index), &parent);
    auto paint = makeMaterial(colour, "SupportTruck");
    auto dark = makeMaterial({0.12f, 0.12f, 0.13f, 1.0f}, "SupportTruckTrim");
    const float length = 3.4f + 0.4f * static_cast<float>(index);
    SceneObject& body = e.createObject("SupportTruck" + std::to_string(index) + "Body", &truck);
    body.node().setLocalPosition({0.0f, 0.9f, -0.3f});
    body.addComponent<MeshRenderer>(std::make_shared<const Mesh>(Mesh::box({1.7f, 0.7f, length})), paint);
    SceneObject& cab = e.createObject("SupportTruck" + std::to_string(index) + "Cab", &truck);
    cab.node().setLocalPosition({0.0f, 1.55f, length * 0.5f - 1.1f});
    cab.addComponent<MeshRenderer>(std::make_shared<const Mesh>(Mesh::box({1.6f, 0.7f, 1.2f})), paint);
    auto wheel = std::make_shared<const Mesh>(SceneryMeshes::quadWheel(0.42f, 0.3f));
    for (int w = 0; w < 4; ++w) {
        SceneObject& model = e.createObject("SupportTruck" + std::to_string(index) + "Wheel" + std::to_string(w), &truck);
        model.node().setLocalPosition({w % 2 == 0 ? -0.85f : 0.85f, 0.42f, (w < 2 ? 1.0f : -1.0f) * (length * 0.5f - 0.7f) - 0.3f});
        model.addComponent<MeshRenderer>(wheel, dark);
    }
    // Where no shadow map is drawn: the body and the wheels' tops.
    BlobShadow& shadow = truck.addComponent<BlobShadow>();
    shadow.centreMeters = {0.0f, 0.85f, -0.3f};
    shadow.halfSizeMeters = {0.9f, 0.45f, length * 0.5f};
    return truck;
}

// What the data card shows of a quad, from its vehicle file.
struct Sheet {
    std::string name;
    float massKg;
    bool fourByFour;
    float topSpeedKmh;
    float brakingMeters;
};

Sheet sheetOf(const VehicleData& d) {
    const float topMps = 0.5f * (d.expectedTopSpeedMinMps + d.expectedTopSpeedMaxMps);
    return {d.name, d.massKg, d.enable4x4, topMps * 3.6f, d.expectedBrakingDistanceMeters};
}

std::string whole(float value) { return std::to_string(static_cast<int>(std::lround(value))); }

// One row of the sheet: the name of the figure, its value, and a bar that compares the five
// (a full bar is the best of the five).
void addRow(const Builder& ui, SceneObject& sheet, const std::string& prefix, int row, const char* title,
            const std::string& value, float share) {
    const float y = -64.0f - row * 50.0f;
    ui.text(sheet, prefix + title, title, kTopLeft, {20.0f, y}, {200.0f, 30.0f}, 22.0f, {0.75f, 0.77f, 0.80f, 1.0f})
        .align = TextAlign::Left;
    Text& v = ui.text(sheet, prefix + title + "Value", value, kTopRight, {-20.0f, y}, {200.0f, 30.0f}, 24.0f);
    v.align = TextAlign::Right;
    Image& track = ui.engine().createObject(prefix + title + "Bar", &sheet).addComponent<Image>();
    track.place(kTop, kCentre, {0.0f, y - 38.0f}, {380.0f, 10.0f});
    track.colour = kBarTrack;
    track.raycastTarget = false;
    Image& fill = ui.engine().createObject(prefix + title + "BarFill", &track.object()).addComponent<Image>();
    fill.stretch();
    fill.colour = kOrange;
    fill.raycastTarget = false;
    fill.setFillAmount(std::clamp(share, 0.05f, 1.0f));
}

// A frame that holds others and shows nothing itself.
Panel& addFrame(Engine& e, SceneObject& parent, const std::string& name) {
    Panel& frame = e.createObject(name, &parent).addComponent<Panel>();
    frame.colour = glm::vec4(0.0f);
    frame.raycastTarget = false;
    return frame;
}

SceneObject& buildSheet(const Builder& ui, SceneObject& panel, int vehicle, const std::array<Sheet, 5>& sheets) {
    const Sheet& s = sheets[static_cast<std::size_t>(vehicle)];
    float heaviest = 0.0f, fastest = 0.0f, shortest = 1e9f;
    for (const Sheet& o : sheets) {
        heaviest = std::max(heaviest, o.massKg);
        fastest = std::max(fastest, o.topSpeedKmh);
        shortest = std::min(shortest, o.brakingMeters);
    }
    const std::string prefix = "QuadSpecs" + std::to_string(vehicle);
    Panel& back = addFrame(ui.engine(), panel, prefix);
    back.place(kTop, kTop, {0.0f, -140.0f}, {420.0f, 280.0f});
    SceneObject& sheet = back.object();
    ui.text(sheet, prefix + "Name", s.name, kTop, {0.0f, -18.0f}, {400.0f, 44.0f}, 34.0f, kOrange);
    addRow(ui, sheet, prefix, 0, "MASS", whole(s.massKg) + " kg", s.massKg / heaviest);
    addRow(ui, sheet, prefix, 1, "DRIVE", s.fourByFour ? "4x4" : "rear", s.fourByFour ? 1.0f : 0.5f);
    addRow(ui, sheet, prefix, 2, "TOP SPEED", whole(s.topSpeedKmh) + " km/h", s.topSpeedKmh / fastest);
    addRow(ui, sheet, prefix, 3, "BRAKING", whole(s.brakingMeters) + " m", shortest / s.brakingMeters);
    return sheet;
}

// A column the screen's height on the left, under a banner too; its controls keep to the safe part.
SceneObject& addSide(Engine& e, SceneObject& panel) {
    SceneObject& side = e.createObject("VehicleSide", &panel);
    Panel& look = side.addComponent<Panel>();
    look.place(kLeft, kLeft, {0.0f, 0.0f}, {kSideWidth, 0.0f});
    look.anchorMin.y = 0.0f;
    look.anchorMax.y = 1.0f;
    look.colour = {0.05f, 0.06f, 0.07f, 0.72f};
    return side;
}

int storedVehicle(Engine& e) {
    const ProgressStore* store = e.find<ProgressStore>();
    return vehicleIndexFromChoice(store != nullptr ? store->getInt(ProgressKeys::player) : 0, e.log());
}

// Each quad on the stand and its data card in the side panel, the chosen one shown.
void addQuads(const Builder& ui, MenuScreen& shop, SceneObject& stand, float standTop, SceneObject& side, int chosen) {
    Engine& e = ui.engine();
    std::array<VehicleData, 5> data;
    std::array<Sheet, 5> sheets;
    for (int i = 0; i < MenuScreen::kVehicles; ++i) {
        data[static_cast<std::size_t>(i)] = loadVehicleData(vehicleDataFile(i), e.log());
        sheets[static_cast<std::size_t>(i)] = sheetOf(data[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < MenuScreen::kVehicles; ++i) {
        const auto at = static_cast<std::size_t>(i);
        SceneObject& model = buildQuadModel(e, stand, i, data[at], standTop);
        model.setActive(i == chosen);
        shop.Quads[at] = model;
        SceneObject& sheet = buildSheet(ui, side, i, sheets);
        sheet.setActive(i == chosen);
        shop.QuadsSpecs[at] = sheet;
    }
}

struct BuyingButtons {
    Button* select = nullptr;
    Button* buy = nullptr;
    Button* reward = nullptr;
};

// Select, buy and unlock by ad share the place under the sheet: an owned quad shows SELECT, a
// locked one BUY with its price and WATCH AD with its view count.
BuyingButtons addBuyingButtons(const Builder& ui, SceneObject& side, MenuScreen& shop) {
    Button& select = ui.button(side, "SelectBtn", "SELECT", kBottom, {0.0f, 240.0f}, {340.0f, 72.0f}, kGreen, 34.0f);
    shop.SelectBtn = select.object();
    Button& buy = ui.button(side, "BuyBtn", "", kBottom, {-88.0f, 240.0f}, {164.0f, 72.0f}, kOrange, 24.0f);
    shop.BuyBtn = buy.object();
    ui.text(buy.object(), "BuyBtnTitle", "BUY", kTop, {0.0f, -6.0f}, {160.0f, 30.0f}, 20.0f);
    shop.BuyPrice = ui.text(buy.object(), "BuyPrice", "", kBottom, {0.0f, 4.0f}, {160.0f, 34.0f}, 28.0f);
    Button& reward = ui.button(side, "RewardBtn", "", kBottom, {88.0f, 240.0f}, {164.0f, 72.0f}, kAdPurple, 24.0f);
    ui.text(reward.object(), "RewardBtnTitle", "WATCH AD", kTop, {0.0f, -6.0f}, {160.0f, 30.0f}, 20.0f);
    shop.RewardTxt = ui.text(reward.object(), "RewardTxt", "", kBottom, {0.0f, 4.0f}, {160.0f, 34.0f}, 28.0f);
    shop.RewardBtn = reward.object();
    return {&select, &buy, &reward};
}

void bindBuyingButtons(const BuyingButtons& buttons, MenuScreen& shop) {
    const Handle<MenuScreen> s(&shop);
    bind(*buttons.select, s, [](MenuScreen& m) { m.SelectBrn(); });
    bind(*buttons.buy, s, [](MenuScreen& m) { m.QuadPurchaser(); });
    bind(*buttons.reward, s, [](MenuScreen& m) { m.RewardedVideo(); });
}

// The part of the screen right of the side panel, where the quad stands: what is put on it keeps
// to its middle, however wide the window.
SceneObject& addStage(Engine& e, SceneObject& panel) {
    Panel& stage = addFrame(e, panel, "ShopStage");
    stage.stretch();
    stage.anchoredPosition = {kSideWidth * 0.5f, 0.0f};
    stage.sizeDelta = {-kSideWidth, 0.0f};
    return stage.object();
}

// The paging and the direct index buttons, under the stand.
void addPager(const Builder& ui, SceneObject& stage, MenuScreen& shop, int chosen) {
    Panel& back = addFrame(ui.engine(), stage, "QuadPager");
    back.place(kBottom, kBottom, {0.0f, 40.0f}, {5 * 70.0f + 4 * 14.0f + 180.0f, 90.0f});
    SceneObject& pager = back.object();
    const Handle<MenuScreen> s(&shop);
    for (int i = 0; i < MenuScreen::kVehicles; ++i) {
        const std::string n = std::to_string(i + 1);
        Button& index = ui.button(pager, "QuadIndex" + n, n, kCentre, {(i - 2) * 84.0f, 4.0f}, {70.0f, 64.0f}, kDark,
                                  30.0f);
        SceneObject& highlight = ui.engine().createObject("QuadSelected" + n, &index.object());
        Panel& bar = highlight.addComponent<Panel>();
        bar.place(kBottom, kTop, {0.0f, -6.0f}, {70.0f, 8.0f});
        bar.colour = kOrange;
        bar.raycastTarget = false;
        highlight.setActive(i == chosen);
        shop.QuadsSlectedImg[static_cast<std::size_t>(i)] = highlight;
        bind(index, s, [i](MenuScreen& m) { m.SetIndex(i); });
    }
    Button& next = ui.button(pager, "NextQuad", ">", kRight, {-10.0f, 4.0f}, {64.0f, 64.0f}, kDark, 40.0f);
    Button& prev = ui.button(pager, "PreviousQuad", "<", kLeft, {10.0f, 4.0f}, {64.0f, 64.0f}, kDark, 40.0f);
    bind(next, s, [](MenuScreen& m) { m.NextQuad(); });
    bind(prev, s, [](MenuScreen& m) { m.PreviousQuad(); });
}

// The panel's message: not enough coins, or no ad to watch; under the coins' ad button and its
// status at the right, so neither hides it.
void addMessage(const Builder& ui, SceneObject& stage, MenuScreen& shop) {
    Panel& strip = addFrame(ui.engine(), stage, "ShopMessage");
    strip.place(kTop, kTop, {0.0f, -272.0f}, {620.0f, 56.0f});
    Text& message = ui.text(strip.object(), "ErrorMsg", "", kCentre, {0.0f, 0.0f}, {620.0f, 56.0f}, 30.0f, kWarning);
    message.object().setActive(false);
    shop.ErrorMsg = message;
}

// More coins for an ad, beside the quad.
void addCoinsForAd(const Builder& ui, SceneObject& panel) {
    DoubleRewardAd& more = ui.engine().createObject("DoubleRewardAd", &panel).addComponent<DoubleRewardAd>();
    Button& moreBtn = ui.button(panel, "DoubleRewardBtn", "WATCH AD: +3500 COINS", kTopRight, {-24.0f, -172.0f},
                                {300.0f, 52.0f}, kAdPurple, 22.0f);
    more.NointernetAccess = ui.text(panel, "DoubleRewardStatus", "", kTopRight, {-24.0f, -230.0f}, {300.0f, 28.0f},
                                    22.0f, {0.85f, 0.85f, 0.88f, 1.0f});
    bind(moreBtn, Handle<DoubleRewardAd>(&more), [](DoubleRewardAd& d) { d.CoinsRewarded(); });
}

// The support trucks of the showcase stand behind the quad, one at a time, while the shop is
// open; the row under the buying buttons pages through them.
void addSupportTrucks(const Builder& ui, SceneObject& panel, SceneObject& side) {
    Engine& e = ui.engine();
    SceneObject& showcase = e.createObject("SupportTrucks");
    showcase.node().setPosition({-5.8f, 0.0f, 6.8f});
    showcase.node().setEulerAngles({0.0f, 140.0f, 0.0f});
    VehicleSelection& trucks = showcase.addComponent<VehicleSelection>();
    const std::array<glm::vec4, 3> paints{{{0.85f, 0.80f, 0.70f, 1.0f}, {0.20f, 0.38f, 0.62f, 1.0f}, {0.40f, 0.55f, 0.30f, 1.0f}}};
    for (int i = 0; i < VehicleSelection::kCars; ++i)
        trucks.Cars[static_cast<std::size_t>(i)] = buildTruckModel(e, showcase, i, paints[static_cast<std::size_t>(i)]);
    showWhile(e, nullptr, "SupportTrucksFollow", showcase, &panel);
    showcase.setActive(false);

    Panel& rowBack = addFrame(e, side, "SupportTruckRow");
    rowBack.place(kBottom, kBottom, {0.0f, 125.0f}, {340.0f, 50.0f});
    SceneObject& row = rowBack.object();
    Button& left = ui.button(row, "TruckLeft", "<", kLeft, {6.0f, 0.0f}, {52.0f, 46.0f}, kDark, 30.0f);
    Button& use = ui.button(row, "TruckSelect", "SUPPORT TRUCK", kCentre, {0.0f, 0.0f}, {200.0f, 46.0f}, kDark, 20.0f);
    Button& right = ui.button(row, "TruckRight", ">", kRight, {-6.0f, 0.0f}, {52.0f, 46.0f}, kDark, 30.0f);
    const Handle<VehicleSelection> t(&trucks);
    bind(left, t, [](VehicleSelection& v) { v.Left(); });
    bind(right, t, [](VehicleSelection& v) { v.Right(); });
    bind(use, t, [](VehicleSelection& v) { v.Select(); });
}

// The IN USE mark follows the quad stored under "player".
void addInUseMark(Engine& e, SceneObject& panel, MenuScreen& shop, Text& inUse) {
    const Handle<MenuScreen> s(&shop);
    const Handle<Text> inUseMark(&inUse);
    Engine* engine = &e;
    Animator& marks = panel.addComponent<Animator>();
    marks.addTrack({"InUse", 0.0f, [engine, s, inUseMark](float, float) {
                        MenuScreen* m = s.get();
                        Text* mark = inUseMark.get();
                        if (m == nullptr || mark == nullptr) return;
                        const bool owned = m->SelectBtn && m->SelectBtn->activeSelf();
                        const int player = engine->require<ProgressStore>().getInt(ProgressKeys::player);
                        mark->object().setActive(owned && player == m->selectedIndex);
                    }});
    marks.setBool("InUse", true);
}

}  // namespace

VehicleShop buildVehicleShopPanel(Engine& e, SceneObject& canvas, SceneObject& stand, float standTop, Text& coins,
                                  PlayScreen& screen) {
    const Builder ui(e, kMenuPalette);
    // Over the whole screen, clear: the side panel on the left, the paging under the stand.
    Panel& screenFrame = addFrame(e, canvas, "VehiclePanel");
    screenFrame.stretch();
    SceneObject& panel = screenFrame.object();
    SceneObject& side = addSide(e, panel);
    screen.VehiclePanel = panel;
    // The controller runs from the panel's first opening: that is when it steers the page to
    // the quad the balance now buys.
    MenuScreen& shop = panel.addComponent<MenuScreen>();
    shop.CoinsTxt = coins;
    ui.text(side, "VehiclesTitle", "VEHICLES", kTop, {0.0f, -100.0f}, {420.0f, 60.0f}, 44.0f);

    const int chosen = storedVehicle(e);
    addQuads(ui, shop, stand, standTop, side, chosen);
    const BuyingButtons buying = addBuyingButtons(ui, side, shop);
    Text& inUse = ui.text(side, "InUse", "IN USE", kBottom, {0.0f, 190.0f}, {340.0f, 28.0f}, 22.0f, kGreen);
    SceneObject& stage = addStage(e, panel);
    addPager(ui, stage, shop, chosen);
    addMessage(ui, stage, shop);
    addCoinsForAd(ui, panel);
    addSupportTrucks(ui, panel, side);
    Button& back = ui.button(side, "VehicleBack", "BACK", kBottom, {0.0f, 50.0f}, {240.0f, 56.0f}, kDark, 30.0f);
    bindBuyingButtons(buying, shop);
    addInUseMark(e, panel, shop, inUse);
    panel.setActive(false);
    return {&panel, &back, buying.select, buying.buy};
}

}  // namespace tq
