/*
 * Supplies the rewarded side of the High/Low controller: its log texts, its way of showing an ad,
 * and destroy operations that the base also runs before each load. The first frame schedules the
 * loads and then publishes the controller through the static handle.
 */
#include "ads/RewardedAdController.h"

#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/RunStatics.h"

namespace tq {

Handle<RewardedAdController> RewardedAdController::instance;

namespace {
const bool kRewardedInstanceReset = RunStatics::add([] { RewardedAdController::instance.reset(); });
}  // namespace

// The strings fill Messages by position, the first three going to the nested load messages, so
// swapping two still compiles but logs the wrong text.
RewardedAdController::RewardedAdController()
    : PairAdControllerBase(kStartDelaySeconds,
                           {{"Rewarded ad failed to load an ad with error : ",
                             "Unexpected error: Rewarded load event fired with null ad and null error.",
                             "Rewarded ad loaded with response : "},
                            "Destroying rewarded ad.",
                            "Loading rewarded ad.",
                            "Rewarded Ad full screen content closed.",
                            "Rewarded ad failed to open full screen content with error : ",
                            "Showing rewarded ad High.",
                            "Showing rewarded ad Low.",
                            "Rewarded ad is not ready yet."}) {}

void RewardedAdController::onFirstFrame() {
    scheduleFirstLoads();
    instance = this;
}

void RewardedAdController::present(RewardedAd& ad) {
    Handle<RewardedAdController> self(this);
    ad.show([self](const Reward& reward) {
        if (!self) return;
        std::ostringstream line;
        // An amount of 10 and a type of "coins" log "Rewarded ad granted a reward: 10 coins".
        line << "Rewarded ad granted a reward: " << reward.amount << " " << reward.type;
        self->log().info(line.str());
    });
}

// Switches the status off even if Low is still loaded; the next successful load of either unit
// switches it on again.
void RewardedAdController::DestroyAdHigh() {
    destroyUnit(true);
    setLoadedStatus(false);
}

void RewardedAdController::DestroyAdLow() {
    destroyUnit(false);
    setLoadedStatus(false);
}

void RewardedAdController::LogResponseInfo() {
    if (_rewardedAdHigh) log().info(_rewardedAdHigh->responseInfo().description());
    if (_rewardedAdLow) log().info(_rewardedAdLow->responseInfo().description());
}

}  // namespace tq
