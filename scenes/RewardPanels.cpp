/*
 * Builds the lucky meter, the bonus ladder and the corner column of buttons, all under a canvas.
 * Each builder lays out the objects and stores them in a reward script; the script does the
 * paying, while the code here supplies clicks, the needle's swing and the slots' pulse. Both
 * panels start hidden and can be shown by the opener buttons that buildRewardButtons returns and
 * buildRewardPanels takes, so the column comes first. Listeners and animation tracks run long
 * after the builders return, which is why they hold handles and test them on each run.
 */
#include "scenes/RewardPanels.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "ads/NewAds.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "rewards/BonusScript.h"
#include "rewards/CoinsReward.h"
#include "rewards/MeterScript.h"
#include "scenes/MenuPictures.h"
#include "scenes/Widgets.h"

namespace tq {

namespace {

using namespace widgets;

const glm::vec4 kGreen{0.22f, 0.60f, 0.30f, 1.0f};

// The needle's swing: its widest angle each side of the rest position and one full period.
constexpr float kSwingDegrees = 84.0f;
constexpr float kSwingPeriodSeconds = 2.2f;
// The last dot lies 14 + 8 * 27 = 230 from the hub, inside the coloured ring, which runs from
// about 151 to 257 on a dial 260 in radius.
constexpr int kNeedleDots = 28;
// Twice as wide as high, like the 256 by 128 texture, so the ring is drawn round.
constexpr glm::vec2 kDialSize{520.0f, 260.0f};

// The zones' colours from 2X (far left) to 5X (far right).
const std::array<glm::vec3, 4> kZoneColours{{{0.30f, 0.65f, 0.35f}, {0.95f, 0.80f, 0.20f}, {0.95f, 0.55f, 0.15f}, {0.85f, 0.22f, 0.18f}}};

// The meter's dial as a half ring in four coloured zones; the limits are where the needle's
// value crosses the meter's zone limits.
TextureRef paintDial() {
    auto t = std::make_shared<Texture>();
    t->name = "MeterDial";
    t->width = 256;
    t->height = 128;
    t->repeat = false;
    t->rgba.assign(static_cast<std::size_t>(t->width) * t->height * 4, 0);
    // A limit is taken as the sine of half the turn, which is the z part of the quaternion for a
    // rotation about z. Undoing that gives the angle: a limit of 0.5 would mean 2 * 30 = 60
    // degrees from upright.
    const float inner = glm::degrees(2.0f * std::asin(MeterScript::kInnerLimit));
    const float outer = glm::degrees(2.0f * std::asin(MeterScript::kOuterLimit));
    for (int y = 0; y < t->height; ++y) {
        for (int x = 0; x < t->width; ++x) {
            // The hub is the middle of the bottom edge: dx runs from -1 to 1 and dy from 0 to 1,
            // so a radius of 1 touches both sides and the top.
            const float dx = (static_cast<float>(x) + 0.5f - 128.0f) / 128.0f, dy = (static_cast<float>(y) + 0.5f) / 128.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r < 0.58f || r > 0.99f) continue;
            // Positive angles lie to the left, as a turn about the axis facing the viewer goes.
            const float angle = glm::degrees(std::atan2(-dx, dy));
            const float a = std::abs(angle);
            if (a > outer) continue;
            // Zones count from the left as 0 and 1, and the right half mirrors them: the outer
            // right gives 3 - 0 = 3, the 5X colour.
            int zone = a < inner ? 1 : 0;
            if (angle < 0.0f) zone = 3 - zone;
            glm::vec3 c = kZoneColours[static_cast<std::size_t>(zone)];
            // Dark lines mark the inner limits, the upright middle and both rims of the ring; the
            // outer limits get none.
            const bool edge = std::abs(a - inner) < 0.9f || a < 0.6f || r < 0.6f || r > 0.97f;
            if (edge) c *= 0.35f;
            std::uint8_t* p = &t->rgba[(static_cast<std::size_t>(y) * t->width + static_cast<std::size_t>(x)) * 4];
            for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(glm::clamp(c[i], 0.0f, 1.0f) * 255.0f);
            p[3] = 255;
        }
    }
    return t;
}

// Hides the panel before calling the ad placement, which is given as a pointer to a NewAds member
// so that both panels can share this. With no NewAds behind the handle the button still closes.
void closeWith(Button& b, Handle<SceneObject> panel, Handle<NewAds> ads, void (NewAds::*placement)()) {
    b.onClick.addListener([panel, ads, placement] {
        show(panel, false);
        if (NewAds* a = ads.get()) (a->*placement)();
    });
}

// Holds references, not ownership. The card is a child of the panel, so hiding the panel hides it
// as well.
struct OfferPanel {
    SceneObject& panel;
    SceneObject& card;
};

// A reward panel over the dimmed screen ("MeterPanel" for "Meter"), its card in the middle with
// the title and a hint at the top.
OfferPanel addOfferPanel(const Builder& ui, SceneObject& canvas, const std::string& name, glm::vec2 size,
                         const char* title, const char* hint, float hintY) {
    SceneObject& panel = ui.screenPanel(canvas, name + "Panel", kDim);
    SceneObject& card = ui.card(panel, name + "Card", size);
    ui.text(card, name + "Title", title, kTop, {0.0f, -34.0f}, {600.0f, 56.0f}, 42.0f, kOrange);
    ui.text(card, name + "Hint", hint, kTop, {0.0f, hintY}, {640.0f, 30.0f}, 20.0f, {0.8f, 0.82f, 0.85f, 1.0f});
    return {panel, card};
}

// The meter's dial with the multiplier over each zone.
Image& addDial(const Builder& ui, SceneObject& card) {
    Image& dial = ui.engine().createObject("MeterDial", &card).addComponent<Image>();
    dial.place(kTop, kBottom, {0.0f, -380.0f}, kDialSize);
    dial.texture = paintDial();
    dial.raycastTarget = false;
    const float inner = 2.0f * std::asin(MeterScript::kInnerLimit), outer = 2.0f * std::asin(MeterScript::kOuterLimit);
    // Angles midway between each zone's limits, in radians, from 2X on the left (positive) to 5X
    // on the right, the order of kZoneColours.
    const std::array<float, 4> middles{(inner + outer) * 0.5f, inner * 0.5f, -inner * 0.5f, -(inner + outer) * 0.5f};
    for (int z = 0; z < 4; ++z) {
        const float a = middles[static_cast<std::size_t>(z)];
        // 0.785 is halfway between the ring's radii of 0.58 and 0.99, about 204 from the hub. The
        // sine is negated because positive angles lean left.
        const glm::vec2 at = glm::vec2(-std::sin(a), std::cos(a)) * (kDialSize.x * 0.5f * 0.785f);
        ui.text(dial.object(), "MeterZone" + std::to_string(z + 2), std::to_string(z + 2) + "X", kBottom, at,
                {80.0f, 36.0f}, 28.0f, {0.08f, 0.08f, 0.09f, 1.0f})
            .pivot = kCentre;
    }
    return dial;
}

// The needle: its node turns, and a row of dots draws it from the hub along its angle.
SceneObject& addNeedle(Engine& e, Image& dial) {
    SceneObject& needle = e.createObject("needle", &dial.object());
    Panel& needleArea = needle.addComponent<Panel>();
    needleArea.stretch();
    needleArea.colour = glm::vec4(0.0f);
    needleArea.raycastTarget = false;
    std::vector<Handle<Panel>> dots;
    for (int i = 0; i < kNeedleDots; ++i) {
        Panel& dot = e.createObject("NeedleDot" + std::to_string(i), &needle).addComponent<Panel>();
        // Dots shrink from 12 at the hub to 5.25 at the tip, which tapers the needle.
        const float size = 12.0f - 0.25f * static_cast<float>(i);
        dot.place(kBottom, kCentre, {0.0f, 0.0f}, {size, size});
        dot.colour = {0.96f, 0.96f, 0.98f, 1.0f};
        dot.raycastTarget = false;
        dots.emplace_back(&dot);
    }
    Image& hub = e.createObject("NeedleHub", &dial.object()).addComponent<Image>();
    hub.place(kBottom, kCentre, {0.0f, 0.0f}, {40.0f, 40.0f});
    hub.texture = MenuPictures::coin();
    hub.raycastTarget = false;
    Animator& swing = needle.addComponent<Animator>();
    const Handle<SceneObject> needleHandle(&needle);
    swing.addTrack({"Swing", 0.0f, [needleHandle, dots](float, float seconds) {
                        SceneObject* n = needleHandle.get();
                        if (n == nullptr) return;
                        // Upright at 0 s, 84 degrees left at 0.55 s, upright at 1.1 s and 84
                        // degrees right at 1.65 s.
                        const float angle = glm::radians(kSwingDegrees) * std::sin(seconds * 6.2831853f / kSwingPeriodSeconds);
                        n->node().setRotation(glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f)));
                        // The same angle sets the node's turn and the dots' places, so what the
                        // player sees agrees with the rotation of the node given to MeterScript.
                        const glm::vec2 direction(-std::sin(angle), std::cos(angle));
                        for (std::size_t i = 0; i < dots.size(); ++i) {
                            if (Panel* dot = dots[i].get())
                                dot->anchoredPosition = direction * (14.0f + 8.0f * static_cast<float>(i));
                        }
                    }});
    swing.setBool("Swing", true);
    return needle;
}

// Builds the meter with everything inside, hidden until a listener shows it. The coins label is
// optional, as a caller may have no balance on screen; the result carries pointers to the panel
// and its decline button.
RewardPanel buildMeter(Engine& e, SceneObject& canvas, Handle<NewAds> ads, Handle<Text> coins = {}) {
    const Builder ui(e, kMenuPalette);
    const auto [panel, card] = addOfferPanel(ui, canvas, "Meter", {700.0f, 560.0f}, "LUCKY METER",
                                             "Stop the needle and watch an ad for the coins under it", -92.0f);
    Image& dial = addDial(ui, card);
    SceneObject& needle = addNeedle(e, dial);
    MeterScript& meter = panel.addComponent<MeterScript>();
    meter.needle = needle;
    meter.CoinsTxt = coins;
    meter.CoinMultiply = ui.text(card, "CoinMultiply", "4500 COINS", kBottom, {0.0f, 120.0f}, {500.0f, 50.0f}, 40.0f,
                                 kOrange);
    meter.NointernetAccess = ui.text(card, "MeterStatus", "", kBottom, {0.0f, 86.0f}, {600.0f, 30.0f}, 24.0f);
    Button& claim = ui.button(card, "MeterClaim", "CLAIM WITH AD", kBottom, {-130.0f, 22.0f}, {240.0f, 58.0f},
                              kAdPurple, 24.0f);
    Button& decline = ui.button(card, "NoThanksBtn", "NO THANKS", kBottom, {130.0f, 22.0f}, {240.0f, 58.0f}, kDark,
                                24.0f);
    meter.NoThanksBtn = decline.object();
    bind(claim, Handle<MeterScript>(&meter), [](MeterScript& m) { m.CoinsRewarded(); });
    closeWith(decline, Handle<SceneObject>(&panel), ads, &NewAds::GetCoinsClose);
    panel.setActive(false);
    return {&panel, &decline};
}

// The resting size, which the pulse grows from and bindCollect restores. With slots 144 apart it
// leaves gaps of 16.
const glm::vec2 kSlotSize{128.0f, 190.0f};

// The lock dims the slot and covers its DONE mark until the step is collected.
SceneObject& addSlotLock(const Builder& ui, SceneObject& slot, const std::string& n) {
    SceneObject& lock = ui.engine().createObject("BonusLock" + n, &slot);
    Panel& shade = lock.addComponent<Panel>();
    shade.stretch();
    shade.colour = {0.10f, 0.11f, 0.12f, 0.55f};
    shade.raycastTarget = false;
    Panel& cover = ui.engine().createObject("BonusLock" + n + "Cover", &lock).addComponent<Panel>();
    // A height of 32 is enough to hide the DONE text, which takes up 6 to 30 above the slot's
    // bottom.
    cover.place(kBottom, kBottom, {0.0f, 0.0f}, {kSlotSize.x, 32.0f});
    cover.colour = {0.12f, 0.13f, 0.15f, 1.0f};
    cover.raycastTarget = false;
    ui.text(cover.object(), "BonusLock" + n + "Label", "LOCKED", kCentre, {0.0f, 0.0f}, {120.0f, 26.0f}, 16.0f,
            {0.6f, 0.62f, 0.66f, 1.0f});
    return lock;
}

// The NEXT ribbon over the slot to collect next.
SceneObject& addNextRibbon(const Builder& ui, SceneObject& slot, const std::string& n) {
    SceneObject& available = ui.engine().createObject("BonusAvailable" + n, &slot);
    Panel& ribbon = available.addComponent<Panel>();
    ribbon.place(kBottom, kTop, {0.0f, -6.0f}, {128.0f, 30.0f});
    ribbon.colour = kOrange;
    ribbon.raycastTarget = false;
    ui.text(available, "BonusAvailable" + n + "Label", "NEXT", kCentre, {0.0f, 0.0f}, {128.0f, 30.0f}, 20.0f);
    return available;
}

// The slot to collect next pulses.
void addSlotPulse(SceneObject& slot, Panel& look) {
    Animator& pulse = slot.addComponent<Animator>();
    const Handle<Panel> target(&look);
    pulse.addTrack({"Pulse", 0.2f, [target](float weight, float seconds) {
                        Panel* p = target.get();
                        if (p == nullptr) return;
                        // The beat runs from 0 to 1 and back about every 1.26 s, and weight scales
                        // the effect: at full strength 128 by 190 grows by 6 percent to about 136
                        // by 201, at zero the slot has its resting look.
                        const float beat = 0.5f + 0.5f * std::sin(seconds * 5.0f);
                        p->sizeDelta = kSlotSize * (1.0f + 0.06f * weight * beat);
                        p->colour = glm::mix(kDark, glm::vec4(0.45f, 0.30f, 0.10f, 1.0f), weight * beat);
                    }});
    pulse.setBool("Pulse", true);
}

// Slot `i` of the ladder: its step, coins and DONE mark, its lock and ribbon.
Panel& addBonusSlot(const Builder& ui, SceneObject& card, int i, BonusScript& bonus) {
    Engine& e = ui.engine();
    const auto at = static_cast<std::size_t>(i);
    const std::string n = std::to_string(i + 1);
    SceneObject& slot = e.createObject("BonusSlot" + n, &card);
    Panel& look = slot.addComponent<Panel>();
    // Centred on index 3, so seven slots spread evenly from -432 to 432 and, with half a slot
    // more, end at 496 inside the card's 530. Another slot count needs a new middle and card
    // width.
    look.place(kCentre, kCentre, {(i - 3) * 144.0f, 0.0f}, kSlotSize);
    look.colour = kDark;
    look.raycastTarget = false;
    ui.text(slot, "BonusSlot" + n + "Step", "BONUS " + n, kTop, {0.0f, -10.0f}, {120.0f, 28.0f}, 20.0f,
            {0.8f, 0.82f, 0.85f, 1.0f});
    Image& coin = e.createObject("BonusSlot" + n + "Coin", &slot).addComponent<Image>();
    coin.place(kCentre, kCentre, {0.0f, 8.0f}, {54.0f, 54.0f});
    coin.texture = MenuPictures::coin();
    coin.raycastTarget = false;
    ui.text(slot, "BonusSlot" + n + "Coins", std::to_string(BonusScript::kStepCoins[at]), kBottom, {0.0f, 34.0f},
            {120.0f, 36.0f}, 30.0f, kOrange);
    ui.text(slot, "BonusDone" + n, "DONE", kBottom, {0.0f, 6.0f}, {120.0f, 24.0f}, 18.0f, kGreen);
    // The script's arrays share the slot index, so lock, ribbon and button of one step must be
    // stored at the same place.
    bonus.Lock[at] = addSlotLock(ui, slot, n);
    bonus.Available[at] = addNextRibbon(ui, slot, n);
    addSlotPulse(slot, look);
    bonus.Btn[at] = slot;
    return look;
}

// A paid collection moves the marks on, so the step just collected reads DONE, not NEXT; a slot
// whose pulse stops goes back to its resting look.
void bindCollect(Button& collect, BonusScript& bonus, const std::array<Handle<Panel>, BonusScript::kSlots>& looks) {
    bind(collect, Handle<BonusScript>(&bonus), [looks](BonusScript& b) {
        const ProgressStore& store = b.engine().require<ProgressStore>();
        // Taken before the call, as an unchanged balance afterwards is the sign used here that
        // nothing was paid, and then the ladder stays as it is.
        const int coins = store.getInt(ProgressKeys::coins);
        b.CoinsRewarded();
        if (store.getInt(ProgressKeys::coins) == coins) return;
        b.showLadder();
        for (const Handle<Panel>& look : looks) {
            Panel* p = look.get();
            const Animator* pulse = p != nullptr ? p->object().getComponent<Animator>() : nullptr;
            // A running pulse sets its own look; a stopped one leaves the last size and colour it
            // wrote, so those are put back by hand.
            if (pulse == nullptr || pulse->enabled()) continue;
            p->colour = kDark;
            p->sizeDelta = kSlotSize;
        }
    });
}

RewardPanel buildBonus(Engine& e, SceneObject& canvas, Text& coins, Handle<NewAds> ads) {
    const Builder ui(e, kMenuPalette);
    const auto [panel, card] = addOfferPanel(ui, canvas, "Bonus", {1060.0f, 470.0f}, "BONUS",
                                             "Every bonus you collect opens a bigger one", -90.0f);
    // The script sits outside the panel: it opens the panel by itself.
    BonusScript& bonus = e.createObject("BonusScript", &canvas).addComponent<BonusScript>();
    bonus.BonusPanel = panel;
    bonus.CoinsTxt = coins;
    std::array<Handle<Panel>, BonusScript::kSlots> looks;
    for (int i = 0; i < BonusScript::kSlots; ++i) looks[static_cast<std::size_t>(i)] = addBonusSlot(ui, card, i, bonus);
    Button& collect = ui.button(card, "BonusCollect", "COLLECT WITH AD", kBottom, {-150.0f, 30.0f}, {280.0f, 60.0f},
                                kAdPurple, 24.0f);
    Button& close = ui.button(card, "BonusClose", "CLOSE", kBottom, {150.0f, 30.0f}, {240.0f, 60.0f}, kDark, 24.0f);
    bindCollect(collect, bonus, looks);
    closeWith(close, Handle<SceneObject>(&panel), ads, &NewAds::BonusClose);
    panel.setActive(false);
    return {&panel, &close};
}

}  // namespace

// The same meter without a balance label; only the panel is returned, so the caller gets no direct
// hold on the decline button.
SceneObject& buildMeterPanel(Engine& e, SceneObject& canvas, Handle<NewAds> ads) {
    return *buildMeter(e, canvas, ads).panel;
}

RewardPanels buildRewardPanels(Engine& e, SceneObject& canvas, Text& coins, Handle<NewAds> ads, const RewardButtons& openers) {
    RewardPanels panels;
    panels.meter = buildMeter(e, canvas, ads, Handle<Text>(&coins));
    panels.bonus = buildBonus(e, canvas, coins, ads);
    const Handle<SceneObject> bonus(panels.bonus.panel), meter(panels.meter.panel);
    // An opener left empty is skipped; its panel is built all the same and is still returned.
    if (Button* b = openers.bonus.get()) b->onClick.addListener([bonus] { show(bonus, true); });
    if (Button* b = openers.meter.get()) b->onClick.addListener([meter] { show(meter, true); });
    return panels;
}

RewardButtons buildRewardButtons(Engine& e, SceneObject& canvas, Text& coins, Handle<SceneObject> shownWith) {
    const Builder ui(e, kMenuPalette);
    SceneObject& column = e.createObject("RewardButtons", &canvas);
    Panel& back = column.addComponent<Panel>();
    // Three buttons of 56 at steps of 68 fill 2 * 68 + 56 = 192 exactly, so another button needs a
    // taller column.
    back.place({1.0f, 0.0f}, {1.0f, 0.0f}, {-24.0f, 24.0f}, {230.0f, 192.0f});
    back.colour = glm::vec4(0.0f);
    // Leaves the gaps between the buttons open to presses on what lies beneath.
    back.raycastTarget = false;
    CoinsReward& free = column.addComponent<CoinsReward>();
    free.CoinsTxt = coins;
    Button& coinsBtn = ui.button(column, "FreeCoinsBtn", "+1000 COINS", {0.5f, 1.0f}, {0.0f, 0.0f}, {230.0f, 56.0f},
                                 kAdPurple, 24.0f);
    Button& bonusBtn = ui.button(column, "BonusBtn", "BONUS", {0.5f, 1.0f}, {0.0f, -68.0f}, {230.0f, 56.0f}, kDark,
                                 24.0f);
    Button& meterBtn = ui.button(column, "MeterBtn", "LUCKY METER", {0.5f, 1.0f}, {0.0f, -136.0f}, {230.0f, 56.0f},
                                 kDark, 24.0f);
    // Needs no panel, so it is wired here, while the other two buttons are returned for
    // buildRewardPanels to connect.
    bind(coinsBtn, Handle<CoinsReward>(&free), [](CoinsReward& c) { c.CoinsRewarded(); });

    // The column belongs to one panel of the scene: it comes and goes with it.
    showWhile(e, &canvas, "RewardButtonsFollow", column, shownWith);
    return {Handle<Button>(&bonusBtn), Handle<Button>(&meterBtn)};
}

}  // namespace tq
