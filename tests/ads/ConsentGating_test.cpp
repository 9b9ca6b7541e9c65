/*
 * Runs the real start-up scene with consent answered late or refused, and checks that ads load
 * only once consent allows the SDK to start. The run is created without starting the SDK, so that
 * the scene's own consent flow has to do it. Loads that come due before the answer must wait
 * without an error and complete afterwards. The helpers set the automatic answer, start the scene,
 * and send the app to the background and back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/AppOpenAdController.h"
#include "ads/BannerViewController.h"
#include "ads/GoogleMobileAdsController.h"
#include "ads/InterstitialAdController.h"
#include "ads/MRECViewController.h"
#include "ads/RewardedAdController.h"
#include "scenes/StartupScene.h"
#include "tests/ads/AdsTestSupport.h"

namespace tq {
namespace {

using testing::AdsRun;

// The start-up scene of a headless run in the region that asks first, with the consent form
// answered on its own after `answerAfterSeconds`.
HarnessOptions answering(double answerAfterSeconds, bool grant) {
    HarnessOptions options;
    options.automaticServices = true;
    ServiceConfig config;
    config.consent.region = "EEA";
    config.automatic.answerConsentAfterSeconds = answerAfterSeconds;
    config.automatic.grantConsent = grant;
    options.services = config;
    return options;
}

// Both scenes are registered before the first one starts. The menu is a single object, so it
// brings no ad controllers of its own.
void startup(AdsRun& r) {
    r.h.engine().registerScene("Startup", [](Engine& e) { buildStartupScene(e); });
    r.h.engine().registerScene("MainMenu", [](Engine& e) { e.createObject("Menu"); });
    r.h.engine().startScene("Startup");
}

// Some time passes after each state change, so that ad events and automatic answers can arrive
// before the caller checks anything.
void backgroundAndForeground(AdsRun& r) {
    r.h.raiseAppState(AppState::Background);
    r.h.runGameSeconds(1.0);
    r.h.raiseAppState(AppState::Foreground);
    r.h.runGameSeconds(2.0);
}

// Every unit of the run holds an ad (the banners in their views).
void expectEveryUnitFilled() {
    // The instances are dereferenced without a check, so call this only after the start-up scene
    // has run its first frames.
    EXPECT_NE(InterstitialAdController::instance->_interstitialAdHigh, nullptr);
    EXPECT_NE(InterstitialAdController::instance->_interstitialAdLow, nullptr);
    EXPECT_NE(RewardedAdController::instance->_rewardedAdHigh, nullptr);
    EXPECT_NE(RewardedAdController::instance->_rewardedAdLow, nullptr);
    EXPECT_NE(AppOpenAdController::instance->_appOpenAd, nullptr);
    for (BannerViewControllerBase* banner : std::vector<BannerViewControllerBase*>{
             BannerViewController::instance.get(), MRECViewController::instance.get()}) {
        // A failing ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(banner->_bannerView, nullptr);
        EXPECT_TRUE(banner->_bannerView->hasAd());
    }
}

TEST(ConsentGating, LoadsMadeBeforeALateConsentCompleteOnceTheSdkStarts) {
    // The answers fall before the first loads, just after the last one is due at 8 s, and long
    // after all of them.
    for (double answerAt : {1.0, 9.0, 60.0}) {
        SCOPED_TRACE("consent answered after " + std::to_string(answerAt) + " s");
        AdsRun r(answering(answerAt, true), false);
        startup(r);
        // The last first load (the medium rectangle's) is due 8 s after the first frame.
        r.h.runGameSeconds(std::max(answerAt, 9.0) + 3.0);
        ASSERT_TRUE(r.h.services().ads().initialized());
        EXPECT_EQ(r.h.log().countContaining("has not been started"), 0);
        expectEveryUnitFilled();

        BannerViewController::instance->ShowAd();
        MRECViewController::instance->ShowAd();
        EXPECT_EQ(r.h.services().ads().visibleBanners().size(), 2u) << "both views show an ad";

        // The app-open ad is offered on a return, closes on its own and loads again.
        const int loadsBefore = r.h.log().count("Loading app open ad.");
        // The number of loads so far is not fixed, so the check below compares against it and
        // expects exactly one more.
        backgroundAndForeground(r);
        EXPECT_EQ(r.h.log().count("Showing app open ad."), 1);
        r.h.runGameSeconds(3.0 + 1.5);
        EXPECT_EQ(r.h.log().count("App open ad full screen content closed."), 1);
        EXPECT_EQ(r.h.log().count("Loading app open ad."), loadsBefore + 1);
        ASSERT_NE(AppOpenAdController::instance->_appOpenAd, nullptr);
        EXPECT_TRUE(AppOpenAdController::instance->_appOpenAd->canShowAd());
    }
}

// After a refusal, neither the delayed first loads nor a return to the app may reach the ad
// service, and waiting must not be logged as a failure. A later grant through the privacy options
// then has to fill the units.
TEST(ConsentGating, ADeniedConsentStartsNothingUntilThePrivacyOptionsAllowAds) {
    AdsRun r(answering(1.0, false), false);
    startup(r);
    // Past the last first load, so each controller has had its chance to request an ad.
    r.h.runGameSeconds(12.0);
    ASSERT_EQ(r.h.log().count("Google Mobile Ads consent updated: Required"), 1);
    // Repeated returns would show it if a foreground event started the SDK or requested an ad
    // despite the refusal.
    for (int i = 0; i < 3; ++i) backgroundAndForeground(r);
    EXPECT_EQ(r.h.log().count("App State changed to : Foreground"), 3);
    EXPECT_FALSE(r.h.services().ads().initialized());
    EXPECT_EQ(r.h.services().ads().loadsRequested(), 0u);
    EXPECT_FALSE(r.h.log().contains("Google Mobile Ads Initializing."));
    EXPECT_EQ(r.h.log().countContaining("ad loaded with response"), 0);
    EXPECT_EQ(r.h.log().countContaining("failed to load"), 0);

    // The player changes the answer through the privacy options.
    r.h.services().setAutomaticPolicy(false);
    auto sdk = r.h.engine().findObjectsOfType<GoogleMobileAdsController>();
    // Guards the index below, and shows that the start-up scene left exactly one SDK controller
    // alive.
    ASSERT_EQ(sdk.size(), 1u);
    sdk[0]->OpenPrivacyOptions();
    r.h.runFrames(1);
    // With the automatic policy off the form stays open until the test answers it, so its kind can
    // be checked first.
    ASSERT_EQ(r.h.services().consent().shownForm(), ConsentFormKind::PrivacyOptions);
    ASSERT_TRUE(r.h.answerConsent(true));
    r.h.runGameSeconds(3.0);
    EXPECT_EQ(r.h.log().count("Privacy form opened successfully."), 1);
    EXPECT_EQ(r.h.log().count("Google Mobile Ads Initializing."), 1);
    EXPECT_TRUE(r.h.services().ads().initialized());
    // No controller is asked to load again here: the grant alone has to be enough.
    expectEveryUnitFilled();
}

}  // namespace
}  // namespace tq
