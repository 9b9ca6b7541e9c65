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
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "progress/DontDestroyOnLoad.h"
#include "progress/LoadingBarManager.h"
#include "progress/LoadingScene.h"

namespace tq {

namespace {

// The switch controller keeps itself alive and removes later copies of itself.
void addSwitchController(Engine& engine) {
    engine.createObject("FirebaseRemoteConfigController").addComponent<FirebaseRemoteConfigController>();
}

// The ad controllers live for the whole run, on children of one persistent object.
void buildAdControllers(Engine& engine) {
    // A second start of this scene finds them alive and adds no copies.
    if (InterstitialAdController::instance || engine.findObjectOfType<InterstitialAdController>() != nullptr) return;
    const ServiceConfig& config = engine.require<Services>().config();
    const AdUnitIds& units = config.ads.units;
    GoogleMobileAdsController::TestDeviceIds = config.ads.testDeviceIds;

    SceneObject& root = engine.createObject("AdsControllers");
    root.addComponent<DontDestroyOnLoad>();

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

// A bar with its percentage, full a second before the screen moves on, so 100% is seen.
void buildLoadingScreen(Engine& engine) {
    SceneObject& screen = engine.createObject("LoadingScreen");
    screen.addComponent<Canvas>();
    Panel& backdrop = engine.createObject("Backdrop", &screen).addComponent<Panel>();
    backdrop.stretch();
    backdrop.colour = {0.12f, 0.14f, 0.1f, 1.0f};
    Text& title = engine.createObject("Title", &screen).addComponent<Text>();
    title.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 120.0f}, {900.0f, 90.0f});
    title.text = "Trail Quads";
    title.fontSize = 64.0f;
    Panel& track = engine.createObject("LoadingBarTrack", &screen).addComponent<Panel>();
    track.place({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 120.0f}, {800.0f, 28.0f});
    track.colour = {0.3f, 0.3f, 0.28f, 1.0f};
    Image& fill = engine.createObject("LoadingBarFill", &track.object()).addComponent<Image>();
    fill.stretch(3.0f);
    fill.colour = {0.95f, 0.65f, 0.15f, 1.0f};
    fill.setFillAmount(0.0f);
    Text& percentage = engine.createObject("Percentage", &screen).addComponent<Text>();
    percentage.place({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 160.0f}, {200.0f, 40.0f});

    auto& bar = screen.addComponent<LoadingBarManager>();
    bar.fillImage = fill;
    bar.Percentage = percentage;
    bar.fillSpeed = bar.maxValue / static_cast<float>(LoadingScene::kLoadDelaySeconds - 1.0);
    screen.addComponent<LoadingScene>();
}

}  // namespace

void buildPersistentControllers(Engine& engine) {
    if (engine.findObjectOfType<FirebaseRemoteConfigController>() == nullptr) addSwitchController(engine);
    buildAdControllers(engine);
}

void buildStartupScene(Engine& engine) {
    addSwitchController(engine);
    buildAdControllers(engine);
    // After the controllers: the loading screen reads them from its first frame.
    buildLoadingScreen(engine);
}

}  // namespace tq
