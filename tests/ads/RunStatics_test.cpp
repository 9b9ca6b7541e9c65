/*
 * Checks that the ad controllers' static state does not leak from one game run into the next. A
 * first headless run starts the startup scene, lets it work for three game seconds and ends at the
 * close of its block; a second Harness is then built, and a table of named checks reads the
 * statics one by one, expecting each to be empty.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ads/AppOpenAdController.h"
#include "ads/BannerViewController.h"
#include "ads/FirebaseRemoteConfigController.h"
#include "ads/GoogleMobileAdsController.h"
#include "ads/InterstitialAdController.h"
#include "ads/MRECViewController.h"
#include "ads/RewardedAdController.h"
#include "scenes/StartupScene.h"
#include "tests/ads/AdsTestSupport.h"

namespace tq {
namespace {

// A later run of the game starts without the singletons and static values of an earlier one.
TEST(AdsStatics, ANewRunStartsWithoutTheLastRunsControllers) {
    {
        HarnessOptions headless;
        headless.automaticServices = true;
        testing::AdsRun first(headless, false);
        first.h.engine().registerScene("Startup", [](Engine& e) { buildStartupScene(e); });
        first.h.engine().startScene("Startup");
        first.h.runGameSeconds(3.0);
        // Shows that the first run did fill the statics; without this the checks below would also
        // pass if the scene had never created a controller.
        ASSERT_TRUE(InterstitialAdController::instance);
        ASSERT_TRUE(GoogleMobileAdsController::_isInitialized.has_value());
    }
    Harness second;
    struct Check {
        const char* name;
        std::function<bool()> empty;
    };
    const Check checks[] = {
        {"switches", [] { return !FirebaseRemoteConfigController::Instance; }},
        {"interstitial", [] { return !InterstitialAdController::instance; }},
        {"rewarded", [] { return !RewardedAdController::instance; }},
        {"banner", [] { return !BannerViewController::instance; }},
        {"medium rectangle", [] { return !MRECViewController::instance; }},
        {"app open", [] { return !AppOpenAdController::instance; }},
        {"SDK start", [] { return !GoogleMobileAdsController::_isInitialized.has_value(); }},
        {"test devices", [] { return GoogleMobileAdsController::TestDeviceIds.empty(); }},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.empty());
    }
}

}  // namespace
}  // namespace tq
