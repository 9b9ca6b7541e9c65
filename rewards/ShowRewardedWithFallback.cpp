/*
 * Shows the first ad that is ready, in the order rewarded high, rewarded low, interstitial high,
 * interstitial low, and runs the caller's steps around it. For a shown ad the order is
 * announcement, show, grant, then reloads; with none ready the two not-ready steps run before and
 * after reloads of all four. Every step may be left empty. Reloads ask again for the slots that
 * were passed over as not ready, while the shown slot is left to its controller.
 */
#include "rewards/ShowRewardedWithFallback.h"

#include "ads/InterstitialAdController.h"
#include "ads/RewardedAdController.h"
#include "platform/core/Engine.h"

namespace tq {

namespace {

template <class Ad>
bool ready(const std::shared_ptr<Ad>& ad) {
    return ad && ad->canShowAd();
}

// A caller's announcement takes the place of the log line, so one that still wants the line has to
// write it.
void announce(Engine& engine, const RewardedFlowSteps& steps, const std::string& text) {
    if (steps.announcement) steps.announcement(text);
    else engine.log().info(text);
}

void grant(const RewardedFlowSteps& steps) {
    if (steps.grant) steps.grant();
}

// Reloads by unit, skipping a controller that is not there.
void reloadRewardedHigh() {
    // The instance is read afresh, so a controller that went away during the show or a step is
    // skipped.
    if (RewardedAdController::instance) RewardedAdController::instance->LoadAdHigh();
}
void reloadRewardedLow() {
    if (RewardedAdController::instance) RewardedAdController::instance->LoadAdLow();
}
void reloadInterstitialHigh() {
    if (InterstitialAdController::instance) InterstitialAdController::instance->LoadAdHigh();
}
void reloadInterstitialLow() {
    if (InterstitialAdController::instance) InterstitialAdController::instance->LoadAdLow();
}

}  // namespace

// Tests the same four slots as ShowRewardedWithFallback; a slot changed in one has to change in
// the other, or a caller would offer an ad the flow cannot show.
bool anyRewardedFallbackReady() {
    const RewardedAdController* rewarded = RewardedAdController::instance.get();
    const InterstitialAdController* interstitial = InterstitialAdController::instance.get();
    return (rewarded && (ready(rewarded->_rewardedAdHigh) || ready(rewarded->_rewardedAdLow))) ||
           (interstitial &&
            (ready(interstitial->_interstitialAdHigh) || ready(interstitial->_interstitialAdLow)));
}

void ShowRewardedWithFallback(Engine& engine, const RewardedFlowSteps& steps) {
    Log& log = engine.log();
    RewardedAdController* rewarded = RewardedAdController::instance.get();
    InterstitialAdController* interstitial = InterstitialAdController::instance.get();

    // The ad is held here while shown: the show may close it at once, and its controller then
    // replaces the slot with a new load.
    if (rewarded && ready(rewarded->_rewardedAdHigh)) {
        std::shared_ptr<RewardedAd> ad = rewarded->_rewardedAdHigh;
        // Announced before the show: MeterScript pays inside its announcement and sets no grant.
        announce(engine, steps, "Showing rewarded ad High.");
        // The callback refers to the engine's Log, not to a local of this function, so it may run
        // after the return.
        ad->show([&log](const Reward&) { log.info("Rewarded Ad High Start"); });
        grant(steps);
        return;
    }
    if (rewarded && ready(rewarded->_rewardedAdLow)) {
        std::shared_ptr<RewardedAd> ad = rewarded->_rewardedAdLow;
        announce(engine, steps, "Showing rewarded ad Low.");
        ad->show([&log](const Reward&) { log.info("Rewarded Ad Low Start"); });
        grant(steps);
        reloadRewardedHigh();
        return;
    }
    if (interstitial && ready(interstitial->_interstitialAdHigh)) {
        std::shared_ptr<InterstitialAd> ad = interstitial->_interstitialAdHigh;
        announce(engine, steps, "Showing interstitial ad High.");
        ad->show();
        grant(steps);
        reloadRewardedHigh();
        reloadRewardedLow();
        return;
    }
    if (interstitial && ready(interstitial->_interstitialAdLow)) {
        std::shared_ptr<InterstitialAd> ad = interstitial->_interstitialAdLow;
        announce(engine, steps, "Showing interstitial ad Low.");
        ad->show();
        grant(steps);
        reloadRewardedHigh();
        reloadRewardedLow();
        reloadInterstitialHigh();
        return;
    }
    log.error("Rewarded ad is not ready yet.");
    if (steps.notReadyEarly) steps.notReadyEarly();
    reloadRewardedHigh();
    reloadRewardedLow();
    reloadInterstitialHigh();
    reloadInterstitialLow();
    if (steps.notReadyLate) steps.notReadyLate();
}

}  // namespace tq
