/*
 * Supplies the two interstitial slots, the start delay of 5 seconds and the log texts to the
 * shared pair controller, which reaches the ads through slot(), true for High and false for Low.
 * The first frame schedules the loads and then publishes `instance`.
 */
#include "ads/InterstitialAdController.h"

#include "platform/core/RunStatics.h"

namespace tq {

Handle<InterstitialAdController> InterstitialAdController::instance;

namespace {
const bool kInterstitialInstanceReset = RunStatics::add([] { InterstitialAdController::instance.reset(); });
}  // namespace

// The texts are matched to their uses by position alone; two swapped strings would still compile.
InterstitialAdController::InterstitialAdController()
    : PairAdControllerBase(kStartDelaySeconds,
                           {{"Interstitial ad failed to load an ad with error : ",
                             "Unexpected error: Interstitial load event fired with null ad and null error.",
                             "Interstitial ad loaded with response : "},
                            "Destroying interstitial ad.",
                            "Loading interstitial ad.",
                            "Interstitial Ad full screen content closed.",
                            "Interstitial ad failed to open full screen content with error : ",
                            "Showing interstitial ad High.",
                            "Showing interstitial ad Low.",
                            "Interstitial ad is not ready yet."}) {}

void InterstitialAdController::onFirstFrame() {
    scheduleFirstLoads();
    instance = this;
}

void InterstitialAdController::DestroyAd() {
    destroyUnit(true);
    destroyUnit(false);
    // One indicator serves the pair, so it is cleared after both units.
    setLoadedStatus(false);
}

}  // namespace tq
