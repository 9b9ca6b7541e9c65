#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ads/FirebaseRemoteConfigController.h"
#include "ads/InterstitialAdController.h"
#include "scenes/StartupScene.h"
#include "tests/ads/AdsTestSupport.h"

namespace tq {
namespace {

using testing::AdsRun;

AdsRun& startup(AdsRun& r) {
    r.h.engine().registerScene("Startup", [](Engine& e) { buildStartupScene(e, Options{}); });
    r.h.engine().startScene("Startup");
    return r;
}

HarnessOptions headlessRun() {
    HarnessOptions options;
    options.automaticServices = true;
    return options;
}

TEST(StartupScene, ServicesStartAndTheFirstLoadsComeAtTheirDelays) {
    AdsRun r(headlessRun(), false);
    const auto server = r.h.dataDir() / "remote_config.json";
    std::ofstream(server) << R"({"showAdOnLevelWin": false})";
    r.h.services().remoteConfig().setServerFile(server);
    startup(r);
    const double firstFrame = r.h.engine().time().timeSeconds + r.h.frameSeconds();
    r.h.runGameSeconds(12.0);
    EXPECT_EQ(r.only({"Firebase Initialized", "Google Mobile Ads", "Gathering consent.", "Adapter ", "Loading ",
                      "Creating banner view.", "Fetch failed"}),
              (std::vector<std::string>{"Firebase Initialized", "Google Mobile Ads", "Gathering consent.",
                                        "Google Mobile Ads", "Google Mobile Ads", "Adapter ", "Google Mobile Ads",
                                        "Loading ", "Loading ", "Loading ", "Loading ", "Loading ",
                                        "Creating banner view.", "Creating banner view."}));
    struct Due {
        const char* line;
        double atSeconds;
    };
    const Due dues[] = {{"Loading interstitial ad.", 5.0}, {"Loading app open ad.", 5.0},
                        {"Loading rewarded ad.", 6.0}, {"Banner view created.", 6.0},
                        {"Banner view created MREC.", 8.0}};
    for (const Due& d : dues) {
        SCOPED_TRACE(d.line);
        EXPECT_NEAR(r.firstAt(d.line) - firstFrame, d.atSeconds, 0.02);
    }
    EXPECT_LT(r.firstAt("Google Mobile Ads initialization complete."), 5.0) << "the SDK is up before the first load";
    EXPECT_EQ(r.h.log().countContaining("ad loaded with response : {"), 5);
    EXPECT_EQ(r.h.log().countContaining("Banner view loaded an ad with response : {"), 2);
    for (const LogLine& line : r.h.log().lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    EXPECT_FALSE(FirebaseRemoteConfigController::Instance->showAdOnLevelWin);
    EXPECT_TRUE(FirebaseRemoteConfigController::Instance->showAdOnLevelFail);
}

TEST(StartupScene, ControllersOutliveLaterScenesAndAreNotCopied) {
    AdsRun r(headlessRun(), false);
    r.h.engine().registerScene("Other", [](Engine& e) { e.createObject("something"); });
    startup(r);
    r.h.runFrames(2);
    InterstitialAdController* first = InterstitialAdController::instance.get();
    ASSERT_NE(first, nullptr);
    r.h.engine().loadScene("Other");
    r.h.runFrames(2);
    EXPECT_EQ(InterstitialAdController::instance.get(), first);
    EXPECT_TRUE(FirebaseRemoteConfigController::Instance);
    r.h.engine().loadScene("Startup");
    r.h.runFrames(2);
    EXPECT_EQ(r.h.engine().findObjectsOfType<InterstitialAdController>().size(), 1u);
    EXPECT_EQ(r.h.engine().findObjectsOfType<FirebaseRemoteConfigController>().size(), 1u);
}

}  // namespace
}  // namespace tq
