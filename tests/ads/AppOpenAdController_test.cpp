/*
 * Drives the app-open ad controller through a headless run and checks its log lines, the ad it
 * holds and the status object it switches. Two clocks matter: game time carries the start delay
 * and the loads, while the wall clock, moved by hand, decides whether an ad has expired. The tests
 * get a controller from one of two helpers, the second of which also waits for the first ad, and
 * then raise app states or call the controller directly. Ad events need further frames to arrive,
 * so frames are run between an action and its check.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ads/AppOpenAdController.h"
#include "tests/ads/AdsTestSupport.h"

namespace tq {
namespace {

using testing::AdsRun;
using namespace std::chrono_literals;

// The wall clock is set before the controller exists, so the expiry times it works out start from
// a known 10:00. The unit id must match the one that tests use to script loads and failures.
AppOpenAdController& addController(AdsRun& r) {
    // Wall clock at 10:00 on some day, frozen unless a test moves it.
    r.h.services().clock().set(WallClock::TimePoint{} + 24h * 20000 + 10h);
    auto& c = r.add<AppOpenAdController>("AppOpenAdController");
    c._adUnitId = "app-open";
    return c;
}

// The controller with its first ad loaded.
AppOpenAdController& loaded(AdsRun& r) {
    // Runs the first frame, then the start delay plus 1.1 s for the load to complete. The check is
    // an EXPECT because a gtest ASSERT can't be used in a function that returns a value.
    AppOpenAdController& c = addController(r);
    r.h.runFrames(1);
    r.h.runGameSeconds(AppOpenAdController::kStartDelaySeconds + 1.1);
    EXPECT_NE(c._appOpenAd, nullptr);
    return c;
}

// A foreground event that arrives before the first load is logged, but it neither shows an ad nor
// complains that none is ready.
TEST(AppOpenAdController, ColdStartShowsNothingAndLoadsAfterFiveSeconds) {
    AdsRun r;
    const double start = r.h.engine().time().timeSeconds;
    addController(r);
    r.h.runFrames(1);
    EXPECT_TRUE(AppOpenAdController::instance);
    r.h.raiseAppState(AppState::Foreground);
    r.h.runGameSeconds(1.0);
    EXPECT_EQ(r.h.log().count("App State changed to : Foreground"), 1);
    EXPECT_FALSE(r.h.log().contains("Showing app open ad."));
    EXPECT_FALSE(r.h.log().contains("App open ad is not ready yet."));
    // Together with the second already run this makes 6 s, enough for the 5 s delay and for the
    // load that follows it.
    r.h.runGameSeconds(5.0);
    EXPECT_NEAR(r.firstAt("Loading app open ad.") - start, 5.0, 0.05);
    EXPECT_EQ(r.h.log().countContaining("App open ad loaded with response : {"), 1);
}

// The ad loads at 10:00 and expires at 14:00. The expiry moment itself already counts as stale, so
// 3 h 59 min shows the ad and exactly 4 h does not.
TEST(AppOpenAdController, ForegroundShowsTheAdOnlyWhileItIsFresh) {
    struct Case {
        const char* name;
        std::chrono::system_clock::duration sinceLoad;
        bool shown;
    };
    const Case cases[] = {{"at 13:59", 3h + 59min, true},
                          {"at 14:00, the expiry itself", 4h, false},
                          {"at 14:00:01", 4h + 1s, false},
                          {"at once", 0s, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRun r;
        loaded(r);
        // Only the wall clock moves here, so the ad ages by hours without any game frames in which
        // a reload could happen.
        r.h.services().clock().advance(c.sinceLoad);
        r.h.raiseAppState(AppState::Background);
        r.h.runGameSeconds(0.5);
        EXPECT_EQ(r.h.services().ads().shownAd(), nullptr) << "going to the background shows nothing";
        r.h.raiseAppState(AppState::Foreground);
        r.h.runGameSeconds(0.5);
        // The helper returns the matching prefix and not the whole line, so two state changes read
        // as two equal strings; the next check tells which one was the background.
        EXPECT_EQ(r.only({"App State changed to : "}), (std::vector<std::string>(2, "App State changed to : ")));
        EXPECT_EQ(r.h.log().count("App State changed to : Background"), 1);
        EXPECT_EQ(r.h.log().count("Showing app open ad."), c.shown ? 1 : 0);
        EXPECT_EQ(r.h.services().ads().shownAd() != nullptr, c.shown);
        if (c.shown) {
            EXPECT_EQ(r.h.log().count("App open ad full screen content opened."), 1);
            EXPECT_EQ(r.h.log().count("App open ad recorded an impression."), 1);
            EXPECT_EQ(r.h.log().count("App open ad paid 1500 USD."), 1);
        }
    }
}

// Showing a stale ad reports an error, then drops the ad and requests a new one within the same
// call, which is why no frame is run before the log is read.
TEST(AppOpenAdController, ShowOnAStaleAdReloadsIt) {
    AdsRun r;
    AppOpenAdController& c = loaded(r);
    r.h.services().clock().advance(5h);
    const std::size_t from = r.mark();
    c.ShowAd();
    EXPECT_EQ(r.textsFrom(from), (std::vector<std::string>{"App open ad is not ready yet.", "Destroying app open ad.",
                                                           "Loading app open ad."}));
    EXPECT_EQ(r.h.log().lines()[from].level, LogLevel::Error);
    r.h.runGameSeconds(1.1);
    ASSERT_NE(c._appOpenAd, nullptr);
    // The clock stands at 15:00 when the reload completes, so the new expiry is 19:00: it counts
    // from the new load and not from the old one.
    EXPECT_EQ(c._expireTime, r.h.services().clock().now() + 4h);
}

// Both ways an ad can end lead to a reload, but the lines come in a different order: a close is
// logged before the reload starts, a failure to open after it.
TEST(AppOpenAdController, AfterCloseOrFailureToOpenANewAdLoads) {
    struct Case {
        const char* name;
        bool fail;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"closed", false, {"App open ad full screen content closed.", "Destroying app open ad.", "Loading app open ad."}},
        {"failed to open", true,
         {"Destroying app open ad.", "Loading app open ad.",
          "App open ad failed to open full screen content with error : Code: 7, Message: broken, Domain: trailquads.ads"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRun r;
        AppOpenAdController& controller = loaded(r);
        if (c.fail) r.h.services().ads().failNextShow("app-open", {7, "broken"});
        controller.ShowAd();
        r.h.runFrames(1);
        // A failure has already written its three lines by now, so the mark steps back over them;
        // this holds only while they are the last three in the log. A close has yet to happen, so
        // its mark is taken as it stands.
        const std::size_t from = c.fail ? r.mark() - 3 : r.mark();
        if (!c.fail) {
            EXPECT_TRUE(r.h.closeShownAd());
            r.h.runFrames(1);
        }
        EXPECT_EQ(r.textsFrom(from), c.expected);
        r.h.runGameSeconds(1.1);
        EXPECT_NE(controller._appOpenAd, nullptr);
    }
}

// A load can end with an error or with neither an ad nor an error. Both must be logged at error
// level and leave the controller without an ad.
TEST(AppOpenAdController, FailedAndEmptyLoadsAreErrors) {
    struct Case {
        const char* name;
        ScriptedLoad load;
        const char* expected;
    };
    const Case cases[] = {
        {"error", {ScriptedLoad::Outcome::NoFill, {}, std::nullopt},
         "App open ad failed to load an ad with error : Code: 3, Message: No fill., Domain: trailquads.ads"},
        {"empty", {ScriptedLoad::Outcome::Empty, {}, std::nullopt},
         "Unexpected error: App open ad load event fired with  null ad and null error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRun r;
        // The outcome is scripted before the controller exists, so that it applies to the
        // controller's first load.
        r.h.services().ads().scriptNextLoad("app-open", c.load);
        AppOpenAdController& controller = addController(r);
        r.h.runFrames(1);
        // Covers the 5 s start delay and the load's completion, with some margin.
        r.h.runGameSeconds(6.5);
        EXPECT_EQ(r.h.log().count(LogLevel::Error, c.expected), 1);
        EXPECT_EQ(controller._appOpenAd, nullptr);
    }
}

// Follows the status object through load, show, open, close, reload and destroy.
TEST(AppOpenAdController, LoadedStatusFollowsTheAdAndClicksAreLogged) {
    AdsRun r;
    SceneObject& status = r.h.engine().createObject("status");
    status.setActive(false);
    AppOpenAdController& c = addController(r);
    c.AdLoadedStatus = &status;
    r.h.runFrames(1);
    r.h.runGameSeconds(AppOpenAdController::kStartDelaySeconds + 1.1);
    EXPECT_TRUE(status.activeSelf()) << "on when the ad has loaded";
    c.ShowAd();
    EXPECT_FALSE(status.activeSelf()) << "off as it is shown";
    // ShowAd has just switched the status off, so it is switched on by hand to prove that the
    // opening event turns it off as well.
    status.setActive(true);
    r.h.runFrames(1);
    EXPECT_FALSE(status.activeSelf()) << "off when its content opens";
    ASSERT_TRUE(r.h.services().ads().clickShownAd());
    r.h.runFrames(1);
    EXPECT_EQ(r.h.log().count(LogLevel::Info, "App open ad was clicked."), 1);
    ASSERT_TRUE(r.h.closeShownAd());
    // Leaves time for the close event to arrive and for the reload it starts to complete.
    r.h.runGameSeconds(1.2);
    EXPECT_TRUE(status.activeSelf()) << "on again when the reload completes";
    c.DestroyAd();
    EXPECT_FALSE(status.activeSelf());
    EXPECT_EQ(c._appOpenAd, nullptr);
}

TEST(AppOpenAdController, ADestroyedControllerNoLongerHearsTheAppState) {
    AdsRun r;
    AppOpenAdController& c = addController(r);
    r.h.runFrames(1);
    // The reference c must not be used once the object is gone; the frame that follows lets the
    // destruction take effect before the app state is raised.
    r.h.engine().destroy(c.object());
    r.h.runFrames(1);
    r.h.raiseAppState(AppState::Foreground);
    r.h.runFrames(2);
    EXPECT_FALSE(r.h.log().contains("App State changed to : Foreground"));
}

}  // namespace
}  // namespace tq
