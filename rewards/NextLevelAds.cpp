#include "rewards/NextLevelAds.h"

#include "frontend/PlayScreen.h"
#include "rewards/ShowRewardedWithFallback.h"

namespace tq {

void NextLevelAds::NextLevelRewarded() {
    RewardedFlowSteps steps;
    steps.grant = [this] {
        if (PlayScreen* screen = NextLvl.get()) screen->UnlockOneLevel();
    };
    ShowRewardedWithFallback(engine(), steps);
}

}  // namespace tq
