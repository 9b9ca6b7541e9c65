#include "rewards/MeterScript.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "rewards/ShowRewardedWithFallback.h"

namespace tq {

int MeterScript::zoneMultiplier(float z) {
    if (z > kInnerLimit && z < kOuterLimit) return 2;
    if (z > 0.0f && z < kInnerLimit) return 3;
    if (z > -kInnerLimit && z < 0.0f) return 4;
    if (z > -kOuterLimit && z < -kInnerLimit) return 5;
    return 0;
}

float MeterScript::readNeedle() const {
    // The z part of the needle's world rotation as a unit quaternion: the sine of half its turn
    // about the axis facing the viewer.
    return needle ? needle->node().rotation().z : 0.0f;
}

void MeterScript::onFirstFrame() {
    if (NoThanksBtn) NoThanksBtn->setActive(false);
    if (NointernetAccess) NointernetAccess->object().setActive(false);
    invoke("Func", kNoThanksDelaySeconds, &MeterScript::Func);
}

void MeterScript::onFrame() {
    Needlevalue = readNeedle();
    const int multiplier = zoneMultiplier(Needlevalue);
    if (multiplier != 0 && CoinMultiply) CoinMultiply->text = std::to_string(multiplier * kBaseCoins) + " COINS";
}

void MeterScript::Func() {
    if (NoThanksBtn) NoThanksBtn->setActive(true);
}

void MeterScript::showStatus(const std::string& text) {
    if (!NointernetAccess) return;
    NointernetAccess->object().setActive(true);
    NointernetAccess->text = text;
}

void MeterScript::OnRewardButtonClick() {
    Needlevalue = readNeedle();
    int multiplier = zoneMultiplier(Needlevalue);
    // Outside the zones a claim pays the largest row.
    if (multiplier == 0) multiplier = 5;
    const int coins = multiplier * kBaseCoins;
    log().info("Rewarding user with " + std::to_string(multiplier) + "X");
    ProgressStore& store = engine().require<ProgressStore>();
    store.setInt(ProgressKeys::coins, store.getInt(ProgressKeys::coins) + coins);
    if (CoinsTxt) CoinsTxt->text = std::to_string(store.getInt(ProgressKeys::coins));
    showStatus("Reward Granted " + std::to_string(coins) + " Coins");
}

void MeterScript::CoinsRewarded() {
    RewardedFlowSteps steps;
    // The meter pays inside the announcement, before the show request.
    steps.announcement = [this](const std::string& logText) {
        showStatus("Reward Granted");
        log().info(logText);
        OnRewardButtonClick();
    };
    steps.notReadyEarly = [this] { showStatus("No Internet Access"); };
    ShowRewardedWithFallback(engine(), steps);
}

}  // namespace tq
