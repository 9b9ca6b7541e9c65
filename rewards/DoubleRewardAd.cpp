/*
 * Pays 3500 coins through the ad flow and tells the outcome on a label that stays hidden until
 * showStatus has something to say.
 */
#include "rewards/DoubleRewardAd.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "rewards/ShowRewardedWithFallback.h"

namespace tq {

void DoubleRewardAd::onFirstFrame() {
    if (NointernetAccess) NointernetAccess->object().setActive(false);
}

void DoubleRewardAd::showStatus(const char* text) {
    if (!NointernetAccess) return;
    NointernetAccess->object().setActive(true);
    NointernetAccess->text = text;
}

void DoubleRewardAd::CoinsRewarded() {
    RewardedFlowSteps steps;
    // An announcement replaces the flow's own log line, so this one logs the text itself. It runs
    // before the ad is shown and before grant adds the coins.
    steps.announcement = [this](const std::string& logText) {
        showStatus("Reward Granted");
        log().info(logText);
    };
    steps.grant = [this] {
        ProgressStore& store = engine().require<ProgressStore>();
        store.setInt(ProgressKeys::coins, store.getInt(ProgressKeys::coins) + kCoins);
    };
    steps.notReadyEarly = [this] { showStatus("No Internet Access"); };
    ShowRewardedWithFallback(engine(), steps);
}

}  // namespace tq
