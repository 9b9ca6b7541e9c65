/*
 * Lets the ad flow open one more level; a level list that is gone leaves the grant without effect.
 */
#include "rewards/NextLevelAds.h"

#include "progress/LevelUnlocker.h"
#include "rewards/ShowRewardedWithFallback.h"

namespace tq {

void NextLevelAds::NextLevelRewarded() {
    RewardedFlowSteps steps;
    steps.grant = [this] {
        if (LevelUnlocker* levels = NextLvl.get()) levels->UnlockOneLevel();
    };
    ShowRewardedWithFallback(engine(), steps);
}

}  // namespace tq
