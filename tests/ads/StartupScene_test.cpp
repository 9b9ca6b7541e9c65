/*
 * Plays the startup scene in a headless run and checks what it logs, when, and which controllers
 * it leaves behind. The config file and further scenes are put in place before startup() starts
 * the scene, because they are needed as game time passes. The tests then advance time and read the
 * run's log, its timed lines and the controllers' static instances. One test covers the normal
 * order and delays, one the loading of later scenes, and one start-ups in which a file is
 * malformed, absent or cannot be written.
 */
#include <gtest/gtest.h>

#include <filesystem>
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

// Registers and starts the scene without running a frame, so the caller can still take the
// starting time.
AdsRun& startup(AdsRun& r) {
    r.h.engine().registerScene("Startup", [](Engine& e) { buildStartupScene(e); });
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
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the fetch. It names one switch; showAdOnLevelFail is left out and must still be true at the
    // end.
    std::ofstream(server) << R"({"showAdOnLevelWin": false})";
    r.h.services().remoteConfig().setServerFile(server);
    r.h.engine().registerScene("MainMenu", [](Engine& e) { e.createObject("Menu"); });
    startup(r);
    // Delays are counted from the first frame, whose time is one frame length after the present
    // clock reading.
    const double firstFrame = r.h.engine().time().timeSeconds + r.h.frameSeconds();
    // The last delay is 9 s; the extra time lets the interstitial close and its successor load.
    r.h.runGameSeconds(12.0);
    // Every line, in order; ad responses are cut at their description.
    std::vector<std::string> lines;
    // Keeps the text up to and including the colon: the match starts at the space before it and
    // two more characters are kept, so "response : {...}" becomes "response :".
    for (const auto& t : r.timed) {
        const auto response = t.text.find(" : {");
        lines.push_back(response == std::string::npos ? t.text : t.text.substr(0, response + 2));
    }
    const std::vector<std::string> expected = {
        "Firebase Initialized",
        "Google Mobile Ads gathering consent.",
        "Gathering consent.",
        "Google Mobile Ads consent updated: Obtained",
        "Google Mobile Ads Initializing.",
        "Adapter trailquads.SimulatedAdNetwork is Ready",
        "Google Mobile Ads initialization complete.",
        "Loading interstitial ad.",
        "Loading interstitial ad.",
        "Loading app open ad.",
        "Interstitial ad loaded with response :",
        "Interstitial ad loaded with response :",
        "App open ad loaded with response :",
        "Showing interstitial ad Low.",
        "Loading rewarded ad.",
        "Loading rewarded ad.",
        "Creating banner view.",
        "Banner view created.",
        "Hiding banner view.",
        "Rewarded ad loaded with response :",
        "Rewarded ad loaded with response :",
        "Banner view loaded an ad with response :",
        "Creating banner view.",
        "Banner view created MREC.",
        "Hiding banner view.",
        "Banner view loaded an ad with response :",
        "Loading complete!",
        "Interstitial Ad full screen content closed.",
        "Destroying interstitial ad.",
        "Loading interstitial ad.",
        "Interstitial ad loaded with response :",
    };
    EXPECT_EQ(lines, expected);
    struct Due {
        const char* line;
        double atSeconds;
    };
    const Due dues[] = {{"Loading interstitial ad.", 5.0},  {"Loading app open ad.", 5.0},
                        {"Showing interstitial ad Low.", 6.0}, {"Loading rewarded ad.", 6.0},
                        {"Banner view created.", 6.0},        {"Banner view created MREC.", 8.0},
                        {"Loading complete!", 9.0}};
    for (const Due& d : dues) {
        SCOPED_TRACE(d.line);
        EXPECT_NEAR(r.firstAt(d.line) - firstFrame, d.atSeconds, 0.02);
    }
    EXPECT_LT(r.firstAt("Google Mobile Ads initialization complete."), 5.0) << "the SDK is up before the first load";
    EXPECT_EQ(r.h.engine().sceneName(), "MainMenu");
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
    // The scene is built a second time here, so a count of one shows that no second set of
    // controllers stays.
    r.h.engine().loadScene("Startup");
    r.h.runFrames(2);
    EXPECT_EQ(r.h.engine().findObjectsOfType<InterstitialAdController>().size(), 1u);
    EXPECT_EQ(r.h.engine().findObjectsOfType<FirebaseRemoteConfigController>().size(), 1u);
}

TEST(StartupScene, AFileProblemGivesOneMessageNamingTheFileAndTheStartUpGoesOn) {
    struct Case {
        const char* name;
        const char* remoteConfig;  // nullptr: a path with no file
        bool consentFileUnwritable;
        const char* message;
        int adsLoaded;  // a failed fetch leaves the first-loading interstitial switched off
    };
    // Six is two interstitials, one app open ad, two rewarded ads and the interstitial reloaded
    // after the first was shown and closed. With no interstitial shown there is nothing to reload,
    // which gives five. Banner lines read "loaded an ad with" and are not counted.
    const Case cases[] = {
        {"malformed remote configuration", "{\"showAdOnMenu\": tru", false, "Remote config: fetch failed: '", 5},
        {"missing remote configuration", nullptr, false, "Remote config: fetch failed: cannot read '", 5},
        {"unwritable consent file", "{}", true, "Consent: cannot save the user's choice to '", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRun r(headlessRun(), false);
        const auto server = r.h.dataDir() / "remote.json";
        if (c.remoteConfig) std::ofstream(server) << c.remoteConfig;
        r.h.services().remoteConfig().setServerFile(server);
        // The path the message must name: the consent file when that is the unwritable one,
        // otherwise the configuration file.
        const auto file = c.consentFileUnwritable ? r.h.services().consent().file() : server;
        // A directory standing at the consent file's path makes opening that path for writing
        // fail.
        if (c.consentFileUnwritable) std::filesystem::create_directories(file);
        r.h.engine().registerScene("MainMenu", [](Engine& e) { e.createObject("Menu"); });
        startup(r);
        r.h.runGameSeconds(12.0);
        EXPECT_EQ(r.h.log().countContaining(c.message), 1);
        EXPECT_EQ(r.h.log().countContaining(file.string()), 1);
        EXPECT_EQ(r.h.log().countContaining("ad loaded with response : {"), c.adsLoaded) << "the ads load all the same";
        EXPECT_EQ(r.h.engine().sceneName(), "MainMenu");
    }
}

}  // namespace
}  // namespace tq
