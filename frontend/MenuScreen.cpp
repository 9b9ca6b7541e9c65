/*
 * Runs the shop from one number, selectedIndex, and the values held in ProgressStore. The paging
 * methods change the index, then call QuadFunction for the buttons and price and QuadChanger for
 * the models, specs and markers. A purchase or a counted ad view updates the store and touches
 * only the buttons and texts. Rows of kShopVehicles are read only for indexes 1 to 4, as vehicle 0
 * counts as owned without a lookup.
 */
#include "frontend/MenuScreen.h"

#include <string>

#include "frontend/VehicleShopTable.h"
#include "platform/core/Engine.h"
#include "platform/core/RunStatics.h"
#include "progress/ProgressStore.h"
#include "rewards/ShowRewardedWithFallback.h"

namespace tq {

Handle<MenuScreen> MenuScreen::instance;

namespace {

// The static handle outlives any single menu, so RunStatics is given a function that empties it;
// onFirstFrame fills it again.
const bool kResetsInstance = RunStatics::add([] { MenuScreen::instance = {}; });

bool forSale(int index) { return index >= 1 && index < MenuScreen::kVehicles; }

void showIf(const Handle<SceneObject>& object, bool active) {
    if (object) object->setActive(active);
}

}  // namespace

// Scans from the last row down and stops at the first price the coins reach, so it relies on
// prices rising with the index.
int MenuScreen::affordableTier(int coins) {
    for (int index = kVehicles - 1; index >= 1; --index) {
        if (coins >= kShopVehicles[static_cast<std::size_t>(index)].priceCoins) return index;
    }
    return 0;
}

void MenuScreen::onFirstFrame() {
    instance = Handle<MenuScreen>(this);
    engine().setTimeScale(1.0f);
    ProgressStore& store = engine().require<ProgressStore>();
    const int tier = affordableTier(store.getInt(ProgressKeys::coins));
    // With nothing affordable the shop opens on the stored vehicle; when the best affordable one
    // is already owned, selectedIndex keeps the value it had.
    if (tier == 0) {
        selectedIndex = store.getInt(ProgressKeys::player);
    } else if (store.getInt(kShopVehicles[static_cast<std::size_t>(tier)].ownershipKey) == 0) {
        selectedIndex = tier;
    }
    QuadFunction();
    QuadChanger();
}

void MenuScreen::showButtons(bool owned) {
    showIf(SelectBtn, owned);
    showIf(BuyBtn, !owned);
    showIf(RewardBtn, !owned);
}

void MenuScreen::showViewCount(int index) {
    const ShopVehicle& v = kShopVehicles[static_cast<std::size_t>(index)];
    const int views = engine().require<ProgressStore>().getInt(v.viewCounterKey);
    if (RewardTxt) RewardTxt->text = std::to_string(views) + "/" + std::to_string(v.viewsNeeded);
}

void MenuScreen::showMessage(const std::string& text) {
    if (!ErrorMsg) return;
    ErrorMsg->object().setActive(true);
    ErrorMsg->text = text;
}

void MenuScreen::QuadFunction() {
    if (selectedIndex == 0) {
        showButtons(true);
        return;
    }
    // An index outside 0 to 4 leaves the buttons as they were.
    if (!forSale(selectedIndex)) return;
    const ShopVehicle& v = kShopVehicles[static_cast<std::size_t>(selectedIndex)];
    if (engine().require<ProgressStore>().getInt(v.ownershipKey) != 0) {
        showButtons(true);
        return;
    }
    showButtons(false);
    if (BuyPrice) BuyPrice->text = std::string(v.priceLabel);
    showViewCount(selectedIndex);
}

void MenuScreen::QuadChanger() {
    // Everything is hidden first, so only the selected vehicle ends up visible, and an index out
    // of range shows none.
    for (int index = 0; index < kVehicles; ++index) {
        showIf(Quads[static_cast<std::size_t>(index)], false);
        showIf(QuadsSpecs[static_cast<std::size_t>(index)], false);
        showIf(QuadsSlectedImg[static_cast<std::size_t>(index)], false);
    }
    if (selectedIndex >= 0 && selectedIndex < kVehicles) {
        showIf(Quads[static_cast<std::size_t>(selectedIndex)], true);
        showIf(QuadsSpecs[static_cast<std::size_t>(selectedIndex)], true);
        showIf(QuadsSlectedImg[static_cast<std::size_t>(selectedIndex)], true);
    }
    if (ErrorMsg) ErrorMsg->object().setActive(false);
}

void MenuScreen::SetIndex(int index) {
    selectedIndex = index;
    QuadFunction();
    QuadChanger();
}

void MenuScreen::NextQuad() {
    if (selectedIndex >= 0 && selectedIndex < kVehicles) selectedIndex = (selectedIndex + 1) % kVehicles;
    QuadFunction();
    QuadChanger();
}

void MenuScreen::PreviousQuad() {
    // Adding kVehicles before stepping back keeps the remainder from going negative: from 0, (0 +
    // 5 - 1) % 5 gives 4.
    if (selectedIndex >= 0 && selectedIndex < kVehicles) selectedIndex = (selectedIndex + kVehicles - 1) % kVehicles;
    QuadFunction();
    QuadChanger();
}

void MenuScreen::SelectBrn() { engine().require<ProgressStore>().setInt(ProgressKeys::player, selectedIndex); }

void MenuScreen::QuadPurchaser() {
    ProgressStore& store = engine().require<ProgressStore>();
    if (forSale(selectedIndex)) {
        const ShopVehicle& v = kShopVehicles[static_cast<std::size_t>(selectedIndex)];
        const int coins = store.getInt(ProgressKeys::coins);
        if (coins >= v.priceCoins) {
            showButtons(true);
            // Price and ownership go to the store in one call, so the coins are not written
            // without the vehicle.
            store.setInts({{ProgressKeys::coins, coins - v.priceCoins}, {v.ownershipKey, 1}});
        } else {
            showButtons(false);
            showMessage(std::string(v.notEnoughCoinsMessage));
            showViewCount(selectedIndex);
        }
    }
    if (CoinsTxt) CoinsTxt->text = std::to_string(store.getInt(ProgressKeys::coins));
}

void MenuScreen::RewardedVideo() {
    RewardedFlowSteps steps;
    steps.grant = [this] { QuadRewardVideo(); };
    // func takes this message down after kMessageSeconds; the message about missing coins starts
    // no such timer.
    steps.notReadyLate = [this] {
        showMessage("Rewarded Ads Not Ready");
        invoke("func", kMessageSeconds, &MenuScreen::func);
    };
    ShowRewardedWithFallback(engine(), steps);
}

void MenuScreen::QuadRewardVideo() {
    if (!forSale(selectedIndex)) return;
    const ShopVehicle& v = kShopVehicles[static_cast<std::size_t>(selectedIndex)];
    ProgressStore& store = engine().require<ProgressStore>();
    // Counts the view just watched: with 2 stored and 3 needed, views becomes 3 and the vehicle is
    // unlocked; with 1 stored, only the counter is saved and the label reads 2/3.
    const int views = store.getInt(v.viewCounterKey) + 1;
    if (views >= v.viewsNeeded) {
        store.setInts({{v.viewCounterKey, views}, {v.ownershipKey, 1}});
        showButtons(true);
    } else {
        store.setInt(v.viewCounterKey, views);
        showButtons(false);
        showViewCount(selectedIndex);
    }
}

void MenuScreen::func() {
    if (ErrorMsg) ErrorMsg->object().setActive(false);
}

}  // namespace tq
