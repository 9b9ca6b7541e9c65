#include "scenes/StartupScene.h"

#include "ads/AppOpenAdController.h"
#include "ads/BannerViewController.h"
#include "ads/FirebaseRemoteConfigController.h"
#include "ads/GoogleMobileAdsConsentController.h"
#include "ads/GoogleMobileAdsController.h"
#include "ads/InterstitialAdController.h"
#include "ads/MRECViewController.h"
#include "ads/RewardedAdController.h"
#include "platform/services/ServiceOverlay.h"
#include "platform/services/Services.h"

namespace tq {

namespace {

// The ad controllers live for the whole run, on children of one persistent object.
void buildAdControllers(Engine& engine) {
    // A second start of this scene finds them alive and adds no copies.
    if (InterstitialAdController::instance) return;
    const ServiceConfig& config = engine.require<Services>().config();
    const AdUnitIds& units = config.ads.units;
    GoogleMobileAdsController::TestDeviceIds = config.ads.testDeviceIds;

    SceneObject& root = engine.createObject("AdsControllers");
    root.markPersistent();

    SceneObject& sdk = engine.createObject("GoogleMobileAds", &root);
    auto& consent = sdk.addComponent<GoogleMobileAdsConsentController>();
    sdk.addComponent<GoogleMobileAdsController>()._consentController = &consent;

    auto& interstitial = engine.createObject("InterstitialAdController", &root).addComponent<InterstitialAdController>();
    interstitial._adUnitIdHigh = units.interstitialHigh;
    interstitial._adUnitIdLow = units.interstitialLow;

    auto& rewarded = engine.createObject("RewardedAdController", &root).addComponent<RewardedAdController>();
    rewarded._adUnitIdHigh = units.rewardedHigh;
    rewarded._adUnitIdLow = units.rewardedLow;

    engine.createObject("BannerViewController", &root).addComponent<BannerViewController>()._adUnitId = units.banner;
    engine.createObject("MRECViewController", &root).addComponent<MRECViewController>()._adUnitId = units.mrec;
    engine.createObject("AppOpenAdController", &root).addComponent<AppOpenAdController>()._adUnitId = units.appOpen;

    // What the services show (ads, consent form) stays on top in every scene.
    SceneObject& overlay = engine.createObject("ServiceOverlay");
    overlay.markPersistent();
    overlay.addComponent<ServiceOverlay>();
}

}  // namespace

void buildStartupScene(Engine& engine, const Options& /*options*/) {
    // The switch controller keeps itself alive and removes later copies of itself.
    engine.createObject("FirebaseRemoteConfigController").addComponent<FirebaseRemoteConfigController>();
    buildAdControllers(engine);
}

}  // namespace tq
