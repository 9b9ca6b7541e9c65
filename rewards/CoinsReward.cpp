/*
 * Adds 1000 coins to the stored total when ShowRewardedWithFallback finds an ad to show, then
 * refreshes the label from the store; with no ad ready nothing is paid.
 */
#include "rewards/CoinsReward.h"

#include <string>

#include "platform/core/Engine.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "rewards/ShowRewardedWithFallback.h"

namespace tq {

void CoinsReward::CoinsRewarded() {
    RewardedFlowSteps steps;
    steps.grant = [this] {
        ProgressStore& store = engine().require<ProgressStore>();
        store.setInt(ProgressKeys::coins, store.getInt(ProgressKeys::coins) + kCoins);
        if (CoinsTxt) CoinsTxt->text = std::to_string(store.getInt(ProgressKeys::coins));
    };
    ShowRewardedWithFallback(engine(), steps);
}

}  // namespace tq
