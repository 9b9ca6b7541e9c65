/*
 * Runs the same cases against the interstitial and the rewarded controller, which each keep a High
 * and a Low ad unit. A table of function objects hides the two classes, and message patterns are
 * filled in with each controller's wording. A typical case scripts load or show results, starts
 * the controller, waits past its start delay, marks the log, acts, and compares the lines and ad
 * objects that follow. Scripting comes before the request it concerns. The last tests name one
 * class directly, for behaviour the table does not cover.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/InterstitialAdController.h"
#include "ads/RewardedAdController.h"
#include "tests/ads/AdsTestSupport.h"

namespace tq {
namespace {

using testing::AdsRun;

// One of the two pair controllers, seen through what the cases need.
struct Pair {
    const char* name;
    double startDelaySeconds;
    const char* word;        // "interstitial" or "rewarded"
    const char* closedWord;  // as the closed message spells it
    // Creates the controller with unit ids "high" and "low", the ids under which tests script
    // loads and shows. The remaining functions go through the static instance, so they must not be
    // called before the controller has run its first frame.
    std::function<void(AdsRun&)> add;
    std::function<void()> loadHigh;
    std::function<void()> loadLow;
    std::function<void()> show;
    // Returns the ad held in the slot, or null while the unit is absent. The controller keeps
    // ownership, so the pointer goes stale once that ad is destroyed.
    std::function<FullScreenAd*()> high;
    std::function<FullScreenAd*()> low;
    // Returns a reference so that a test can assign the controller's status object through it.
    std::function<Handle<SceneObject>&()> status;

    // Fills a message pattern for this controller. For the rewarded pair, "{W} ad is not ready
    // yet." becomes "Rewarded ad is not ready yet." and "Loading {w} ad." becomes "Loading
    // rewarded ad."
    std::string msg(const std::string& pattern) const {
        std::string text = pattern;
        auto put = [&text](const std::string& key, const std::string& value) {
            // Searches from the start again after each replacement until the key is gone. A value
            // that contained its own key would make this loop endless; the words used here contain
            // no braces.
            for (auto at = text.find(key); at != std::string::npos; at = text.find(key)) text.replace(at, key.size(), value);
        };
        std::string cap = word;
        cap[0] = static_cast<char>(std::toupper(cap[0]));
        put("{w}", word);
        put("{W}", cap);
        put("{C}", closedWord);
        return text;
    }
};

const std::vector<Pair>& pairs() {
    // Built once and shared by the tests. The lambdas look up the instance when called, not when
    // the list is built, so they work with the fresh controller of each run. Later tests rely on
    // the order: index 0 is interstitial, index 1 is rewarded.
    static const std::vector<Pair> list = {
        {"interstitial", 5.0, "interstitial", "Interstitial",
         [](AdsRun& r) {
             auto& c = r.add<InterstitialAdController>("interstitial");
             c._adUnitIdHigh = "high";
             c._adUnitIdLow = "low";
         },
         [] { InterstitialAdController::instance->LoadAdHigh(); },
         [] { InterstitialAdController::instance->LoadAdLow(); },
         [] { InterstitialAdController::instance->ShowAd(); },
         [] { return InterstitialAdController::instance->_interstitialAdHigh.get(); },
         [] { return InterstitialAdController::instance->_interstitialAdLow.get(); },
         []() -> Handle<SceneObject>& { return InterstitialAdController::instance->AdLoadedStatus; }},
        {"rewarded", 6.0, "rewarded", "Rewarded",
         [](AdsRun& r) {
             auto& c = r.add<RewardedAdController>("rewarded");
             c._adUnitIdHigh = "high";
             c._adUnitIdLow = "low";
         },
         [] { RewardedAdController::instance->LoadAdHigh(); },
         [] { RewardedAdController::instance->LoadAdLow(); },
         [] { RewardedAdController::instance->ShowAd(); },
         [] { return RewardedAdController::instance->_rewardedAdHigh.get(); },
         [] { return RewardedAdController::instance->_rewardedAdLow.get(); },
         []() -> Handle<SceneObject>& { return RewardedAdController::instance->AdLoadedStatus; }},
    };
    return list;
}

// The units of the loads completed since line `from`, in order, from their responses.
std::vector<std::string> loadedUnits(AdsRun& r, std::size_t from) {
    // Takes the id out of the response text in the log: a line holding "AdUnitId":"high" yields
    // high. Lines without the loaded message or without the key are skipped, so failed loads add
    // nothing to the result.
    std::vector<std::string> units;
    const std::string key = "\"AdUnitId\":\"";
    for (const std::string& text : r.textsFrom(from)) {
        const auto at = text.find(key);
        if (text.find("ad loaded with response : ") == std::string::npos || at == std::string::npos) continue;
        // The id runs from just behind the key's closing quote and colon, with its own opening
        // quote included in the key, up to the next quote.
        const auto begin = at + key.size();
        units.push_back(text.substr(begin, text.find('"', begin) - begin));
    }
    return units;
}

// The controller after its first frame, with both units loaded (or as the scripted loads end).
void startAndLoad(AdsRun& r, const Pair& p) {
    p.add(r);
    r.h.runFrames(1);
    // The first loads are requested once the delay is over; the extra 1.1 s lets a load of default
    // latency finish.
    r.h.runGameSeconds(p.startDelaySeconds + 1.1);
}

TEST(PairControllers, FirstLoadsStartAfterTheStartDelayAndInstanceIsSetFirst) {
    for (const Pair& p : pairs()) {
        SCOPED_TRACE(p.name);
        AdsRun r;
        // Times are compared relative to this value, so the test does not depend on the engine
        // clock starting at zero.
        const double start = r.h.engine().time().timeSeconds;
        p.add(r);
        r.h.runFrames(1);
        ASSERT_TRUE(p.high != nullptr);
        // This call goes through the static instance, so it also needs the instance to be set
        // after the first frame, well before any load. The null result shows that no ad is held
        // yet.
        EXPECT_EQ(p.high(), nullptr);
        r.h.runGameSeconds(p.startDelaySeconds + 1.1);
        const double loadingAt = r.firstAt(p.msg("Loading {w} ad.")) - start;
        // The tolerance leaves room for the load starting on a frame slightly off the exact delay.
        EXPECT_NEAR(loadingAt, p.startDelaySeconds, 0.05);
        // One line for each unit, so both are requested without any call from the test.
        EXPECT_EQ(r.h.log().count(LogLevel::Info, p.msg("Loading {w} ad.")), 2);
        ASSERT_NE(p.high(), nullptr);
        ASSERT_NE(p.low(), nullptr);
        EXPECT_EQ(p.high()->adUnitId(), "high");
        EXPECT_EQ(p.low()->adUnitId(), "low");
        EXPECT_EQ(r.h.log().countContaining(p.msg("{W} ad loaded with response : {\"AdUnitId\":\"")), 2);
    }
}

TEST(PairControllers, ReloadDestroysThePresentAdFirst) {
    for (const Pair& p : pairs()) {
        SCOPED_TRACE(p.name);
        AdsRun r;
        startAndLoad(r, p);
        ASSERT_NE(p.high(), nullptr);
        // Copied as a string because the ad is about to be destroyed. Response ids are compared
        // rather than addresses, since a new ad may be placed where the old one was.
        const std::string before = p.high()->responseInfo().responseId;
        const std::size_t from = r.mark();
        p.loadHigh();
        // Both lines must be written within the call, with the old ad destroyed before the new one
        // is requested.
        EXPECT_EQ(r.textsFrom(from), (std::vector<std::string>{p.msg("Destroying {w} ad."), p.msg("Loading {w} ad.")}));
        EXPECT_EQ(p.high(), nullptr) << "absent until the new load completes";
        r.h.runGameSeconds(1.1);
        ASSERT_NE(p.high(), nullptr);
        EXPECT_NE(p.high()->responseInfo().responseId, before);
    }
}

// A load can end with an error or with neither ad nor error; both have to be logged as errors and
// leave the slot empty.
TEST(PairControllers, FailedAndEmptyLoadsAreErrorsAndLeaveTheUnitAbsent) {
    struct Case {
        const char* name;
        ScriptedLoad load;
        const char* expected;
    };
    const Case cases[] = {
        {"load error", {ScriptedLoad::Outcome::Error, {3, "No fill."}, std::nullopt},
         "{W} ad failed to load an ad with error : Code: 3, Message: No fill., Domain: trailquads.ads"},
        {"neither ad nor error", {ScriptedLoad::Outcome::Empty, {}, std::nullopt},
         "Unexpected error: {C} load event fired with null ad and null error."},
    };
    for (const Pair& p : pairs()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.name);
            AdsRun r;
            // Scripts the High unit alone. Low loads normally, which shows that a failure in one
            // slot does not disturb the other.
            r.h.services().ads().scriptNextLoad("high", c.load);
            startAndLoad(r, p);
            EXPECT_EQ(r.h.log().count(LogLevel::Error, p.msg(c.expected)), 1);
            EXPECT_EQ(p.high(), nullptr);
            EXPECT_NE(p.low(), nullptr);
            // Ten more seconds pass and the count stays at the two initial requests, so a failed
            // unit waits for an outside call such as a show or a reload.
            r.h.runGameSeconds(10.0);
            EXPECT_EQ(r.h.log().count(p.msg("Loading {w} ad.")), 2) << "no retry of its own";
        }
    }
}

// Showing falls back from High to Low and asks again for whatever was found missing: nothing when
// High is ready, High when just Low is ready, both when neither is.
TEST(PairControllers, ShowPicksHighThenLowThenReloadsBoth) {
    struct Case {
        const char* name;
        bool highReady;
        bool lowReady;
        std::vector<std::string> expected;
        LogLevel firstLevel;
    };
    const Case cases[] = {
        {"High ready", true, true, {"Showing {w} ad High."}, LogLevel::Info},
        {"only Low ready", false, true, {"Showing {w} ad Low.", "Loading {w} ad."}, LogLevel::Info},
        {"neither ready", false, false, {"{W} ad is not ready yet.", "Loading {w} ad.", "Loading {w} ad."}, LogLevel::Error},
    };
    for (const Pair& p : pairs()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.name);
            AdsRun r;
            // Failing the first load is how a unit is made not ready; it stays so because the
            // controller does not retry by itself.
            if (!c.highReady) r.h.failNextLoad("high");
            if (!c.lowReady) r.h.failNextLoad("low");
            startAndLoad(r, p);
            // Taken before the show, so the ad on screen is compared with the object that was
            // ready at that moment.
            FullScreenAd* low = p.low();
            const std::size_t from = r.mark();
            p.show();
            std::vector<std::string> expected;
            for (const std::string& e : c.expected) expected.push_back(p.msg(e));
            EXPECT_EQ(r.textsFrom(from), expected);
            // The mark is an index into the log, so this is the first line the show wrote: an
            // error when nothing could be shown, otherwise information.
            EXPECT_EQ(r.h.log().lines()[from].level, c.firstLevel);
            FullScreenAd* shown = r.h.services().ads().shownAd();
            FullScreenAd* expectedShown = c.highReady ? p.high() : c.lowReady ? low : nullptr;
            EXPECT_EQ(shown, expectedShown);
            // Among these cases Low is missing only when High is too, so this branch covers the
            // reload of both units.
            if (!c.lowReady) {
                // Loads of equal latency complete in the order they were asked for: High, then Low.
                r.h.runGameSeconds(1.1);
                EXPECT_EQ(loadedUnits(r, from), (std::vector<std::string>{"high", "low"}));
                EXPECT_NE(p.high(), nullptr);
                EXPECT_NE(p.low(), nullptr);
            }
        }
    }
}

// Eight runs, for two controllers, two units and two ways of ending a show. In each, the unit that
// was shown has to replace its own ad.
TEST(PairControllers, AUnitReloadsItselfAfterItsAdClosesOrFailsToOpen) {
    struct Case {
        const char* name;
        bool failToOpen;
        const char* expected;
    };
    const Case cases[] = {
        {"closed", false, "{C} Ad full screen content closed."},
        {"failed to open", true, "{W} ad failed to open full screen content with error : Code: 7, Message: broken, Domain: trailquads.ads"},
    };
    for (const Pair& p : pairs()) {
        for (bool high : {true, false}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(p.name) + (high ? ", High, " : ", Low, ") + c.name);
                AdsRun r;
                // The Low unit is shown when the High one has no ad; showing Low asks for High.
                if (!high) r.h.failNextLoad("high");
                startAndLoad(r, p);
                const std::string unit = high ? "high" : "low";
                // A copy of the lookup function, not of the ad, so each call reads the slot as it
                // is at that time.
                auto slot = high ? p.high : p.low;
                ASSERT_NE(slot(), nullptr);
                const std::string shownId = slot()->responseInfo().responseId;
                // Scripted before the show, as the failure must already be waiting when the ad
                // tries to open.
                if (c.failToOpen) r.h.services().ads().failNextShow(unit, {7, "broken"});
                const std::size_t from = r.mark();
                p.show();
                r.h.runFrames(1);
                // An ad that failed to open is not on screen, so there is nothing to close in that
                // case.
                if (!c.failToOpen) {
                    EXPECT_TRUE(r.h.closeShownAd());
                }
                r.h.runFrames(1);
                const std::vector<std::string> texts = r.textsFrom(from);
                // Guards the iterator arithmetic below: stepping three back from the end of a
                // shorter list would be undefined behaviour.
                ASSERT_GE(texts.size(), 3u);
                EXPECT_EQ(texts.front(), p.msg(high ? "Showing {w} ad High." : "Showing {w} ad Low."));
                // Looks at the first and the last three lines only, because what lies between
                // differs. Showing Low, for instance, adds a loading line for the missing High
                // unit before the close.
                EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()),
                          (std::vector<std::string>{p.msg(c.expected), p.msg("Destroying {w} ad."), p.msg("Loading {w} ad.")}));
                EXPECT_EQ(slot(), nullptr) << "the shown unit itself is reloading";
                r.h.runGameSeconds(1.1);
                ASSERT_NE(slot(), nullptr);
                EXPECT_EQ(slot()->adUnitId(), unit);
                // A different response id proves that the slot holds a new ad and not the one
                // already used.
                EXPECT_NE(slot()->responseInfo().responseId, shownId);
                EXPECT_TRUE(slot()->canShowAd());
            }
        }
    }
}

// Two loads for one unit may be under way together, and nothing cancels the earlier one: whichever
// completes last ends up in the slot.
TEST(PairControllers, OverlappingLoadsKeepTheLastCompletion) {
    for (const Pair& p : pairs()) {
        SCOPED_TRACE(p.name);
        AdsRun r;
        p.add(r);
        r.h.runFrames(1);
        r.h.runGameSeconds(p.startDelaySeconds + 1.1);
        // Scripted results are used in the order they were added, so the first request takes 2.0 s
        // and the second 1.0 s.
        r.h.fillNextLoad("high", 2.0);  // requested first, completes last
        r.h.fillNextLoad("high", 1.0);
        p.loadHigh();
        p.loadHigh();
        // At 1.1 s the second request has completed and the first has not. One second later, at
        // 2.1 s, the first completes as well and its ad takes the slot.
        r.h.runGameSeconds(1.1);
        ASSERT_NE(p.high(), nullptr);
        const std::string early = p.high()->responseInfo().responseId;
        r.h.runGameSeconds(1.0);
        ASSERT_NE(p.high(), nullptr);
        EXPECT_NE(p.high()->responseInfo().responseId, early);
    }
}

TEST(PairControllers, LoadedStatusFollowsLoadsShowsAndDestroys) {
    for (const Pair& p : pairs()) {
        SCOPED_TRACE(p.name);
        AdsRun r;
        SceneObject& status = r.h.engine().createObject("status");
        // Switched off first, so that finding it active later shows that a load turned it on.
        status.setActive(false);
        p.add(r);
        r.h.runFrames(1);
        // Possible only after the first frame, when the instance exists, and done before the start
        // delay ends so that the first loads find it in place.
        p.status() = &status;
        r.h.runGameSeconds(p.startDelaySeconds + 1.1);
        EXPECT_TRUE(status.activeSelf());
        p.show();
        // Checked with no frame in between, so the status must be turned off within the show call.
        EXPECT_FALSE(status.activeSelf());
    }
}

TEST(RewardedAdController, ShowLogsTheEarnedReward) {
    AdsRun r;
    startAndLoad(r, pairs()[1]);
    RewardedAdController::instance->ShowAd();
    // Leaves the ad on screen long enough for the simulated service to grant its reward, which the
    // controller then logs with amount and type.
    r.h.runGameSeconds(5.1);
    EXPECT_EQ(r.h.log().count(LogLevel::Info, "Rewarded ad granted a reward: 10 coins"), 1);
    const std::size_t from = r.mark();
    RewardedAdController::instance->LogResponseInfo();
    EXPECT_EQ(r.textsFrom(from).size(), 2u);
}

// Each destroy method must empty its own slot, leave the other ad in place and clear the shared
// status, even though the other unit is still loaded.
TEST(RewardedAdController, EachDestroyClearsItsOwnUnitAndTheLoadedStatus) {
    struct Case {
        const char* name;
        void (RewardedAdController::*destroy)();
        bool high;
    };
    const Case cases[] = {{"High", &RewardedAdController::DestroyAdHigh, true},
                          {"Low", &RewardedAdController::DestroyAdLow, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRun r;
        SceneObject& status = r.h.engine().createObject("status");
        startAndLoad(r, pairs()[1]);
        RewardedAdController& controller = *RewardedAdController::instance;
        // Assigned after the loads have finished, so loading has not touched this object before
        // the destroy call.
        controller.AdLoadedStatus = &status;
        const std::size_t from = r.mark();
        (controller.*c.destroy)();
        EXPECT_EQ(r.textsFrom(from), std::vector<std::string>{"Destroying rewarded ad."});
        // Compares two truth values, which checks both slots at once. For DestroyAdHigh the High
        // slot must be null (true == true) and the Low slot must not be (false == false).
        EXPECT_EQ(controller._rewardedAdHigh == nullptr, c.high);
        EXPECT_EQ(controller._rewardedAdLow == nullptr, !c.high);
        EXPECT_FALSE(status.activeSelf());
    }
}

// Unlike the rewarded controller's separate methods, this single call empties both slots.
TEST(InterstitialAdController, DestroyAdClearsBothUnitsAndTheLoadedStatus) {
    AdsRun r;
    SceneObject& status = r.h.engine().createObject("status");
    startAndLoad(r, pairs()[0]);
    InterstitialAdController::instance->AdLoadedStatus = &status;
    const std::size_t from = r.mark();
    InterstitialAdController::instance->DestroyAd();
    // The same line twice, one for each unit, with no loading line after them: destroying does not
    // trigger a reload.
    EXPECT_EQ(r.textsFrom(from), (std::vector<std::string>{"Destroying interstitial ad.", "Destroying interstitial ad."}));
    EXPECT_EQ(InterstitialAdController::instance->_interstitialAdHigh, nullptr);
    EXPECT_EQ(InterstitialAdController::instance->_interstitialAdLow, nullptr);
    EXPECT_FALSE(status.activeSelf());
}

}  // namespace
}  // namespace tq
