/*
 * Goes through the ad units once, on the first frame, and starts a load where nothing is ready.
 * The banner, MREC and interstitial controllers set `instance` in their own onFirstFrame, so those
 * must have run before this one uses the handles. With no network it stops before touching a
 * controller.
 */
#include "ads/CheckingAds.h"

#include "ads/BannerViewController.h"
#include "ads/InterstitialAdController.h"
#include "ads/MRECViewController.h"
#include "ads/RewardedAdController.h"
#include "platform/app/App.h"
#include "platform/core/Log.h"

namespace tq {

namespace {

// `load` may be a member of the controller's base (the pair controllers share theirs).
template <class Ad, class Controller, class Load>
void checkUnit(Log& log, const std::shared_ptr<Ad>& ad, const char* unit, Controller& controller, Load load) {
    // A unit that is null or cannot be shown counts as loading and gets a new request.
    if (ad && ad->canShowAd()) {
        log.info(std::string(unit) + " is Ready");
    } else {
        log.info(std::string(unit) + " is Loading");
        (controller.*load)();
    }
}

}  // namespace

void CheckingAds::onFirstFrame() {
    if (app().reachability() == Reachability::NotReachable) {
        log().info("No internet connection.");
        return;
    }
    log().info("Internet is available!");

    BannerViewController& banner = *BannerViewController::instance;
    // For the two banner controllers the test is whether a view exists. A view created here makes
    // the banner's own load, scheduled for 6 seconds after its first frame, return early.
    if (banner._bannerView) log().info("Small Banner ad High is Ready");
    else banner.LoadAd();
    MRECViewController& mrec = *MRECViewController::instance;
    if (mrec._bannerView) log().info("MREC Banner ad High is Ready");
    else mrec.LoadAd();

    RewardedAdController& rewarded = *RewardedAdController::instance;
    checkUnit(log(), rewarded._rewardedAdHigh, "Rewarded ad High", rewarded, &RewardedAdController::LoadAdHigh);
    checkUnit(log(), rewarded._rewardedAdLow, "Rewarded ad Low", rewarded, &RewardedAdController::LoadAdLow);
    InterstitialAdController& interstitial = *InterstitialAdController::instance;
    checkUnit(log(), interstitial._interstitialAdHigh, "Interstitial ad High", interstitial,
              &InterstitialAdController::LoadAdHigh);
    checkUnit(log(), interstitial._interstitialAdLow, "Interstitial ad Low", interstitial,
              &InterstitialAdController::LoadAdLow);
}

}  // namespace tq
