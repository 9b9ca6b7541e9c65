/*
 * Turns menu events into interstitial ads. An event reads its switch at the moment it fires, so
 * values applied from remote configuration count from the next event on, and a switch still false
 * shows nothing. Forward steps go to NormalAds, which prefers the High unit; back and close events
 * go to StaticAds, which prefers Low. Both need the interstitial controller's `instance` to be
 * set.
 */
#include "ads/NewAds.h"

#include "ads/FirebaseRemoteConfigController.h"
#include "ads/InterstitialAdController.h"
#include "platform/core/Log.h"
#include "platform/core/RunStatics.h"

namespace tq {

Handle<NewAds> NewAds::instance;

namespace {
const bool kNewAdsInstanceReset = RunStatics::add([] { NewAds::instance.reset(); });

// The switches controller must have been created before the first event arrives.
const FirebaseRemoteConfigController& switches() { return *FirebaseRemoteConfigController::Instance; }
}  // namespace

void NewAds::onFirstFrame() { instance = this; }

void NewAds::MenuPlay() {
    if (switches().showAdOnMenu) NormalAds();
}
void NewAds::VehicleSelect() {
    if (switches().showAdOnVehicle) NormalAds();
}
void NewAds::ModeSelect() {
    if (switches().showAdOnMode) NormalAds();
}
void NewAds::BeforeGameplay() {
    if (switches().showAdOnBeforeGameplay) NormalAds();
}
void NewAds::Menuback() {
    if (switches().showAdOnMenuBack) StaticAds();
}
void NewAds::Vehicleback() {
    if (switches().showAdOnVehicleBack) StaticAds();
}
void NewAds::Modesback() {
    if (switches().showAdOnModeBack) StaticAds();
}
void NewAds::Levelback() {
    if (switches().showAdOnLevelBack) StaticAds();
}
void NewAds::Settingback() {
    if (switches().showAdOnSetting) StaticAds();
}
void NewAds::BonusClose() {
    if (switches().showAdOnBonus) StaticAds();
}
void NewAds::GetCoinsClose() {
    if (switches().showAdOnFreeCoins) StaticAds();
}

void NewAds::NormalAds() {
    InterstitialAdController& ads = *InterstitialAdController::instance;
    // With High not ready and Low ready, Low is shown and High is requested again; with neither
    // ready, nothing is shown or loaded.
    if (ads._interstitialAdHigh && ads._interstitialAdHigh->canShowAd()) {
        log().info("Showing interstitial ad High.");
        ads._interstitialAdHigh->show();
    } else if (ads._interstitialAdLow && ads._interstitialAdLow->canShowAd()) {
        log().info("Showing interstitial ad Low.");
        ads._interstitialAdLow->show();
        ads.LoadAdHigh();
    }
}

// The mirror of NormalAds: Low is tried first, and High steps in only when Low cannot be shown.
void NewAds::StaticAds() {
    InterstitialAdController& ads = *InterstitialAdController::instance;
    if (ads._interstitialAdLow && ads._interstitialAdLow->canShowAd()) {
        log().info("Showing interstitial ad Low.");
        ads._interstitialAdLow->show();
    } else if (ads._interstitialAdHigh && ads._interstitialAdHigh->canShowAd()) {
        log().info("Showing interstitial ad High.");
        ads._interstitialAdHigh->show();
        ads.LoadAdLow();
    }
}

}  // namespace tq
