/*
 * Tests the simulated ad service through the headless harness: starting it, loading ads and
 * banners, showing them, and passing on app state changes. Results come back through callbacks
 * while the harness runs frames, so a typical test makes a call, checks that nothing has arrived
 * yet, runs frames and then checks the outcome. Ad requests need both a granted consent and a
 * finished start, and startSdk arranges the two in that order. Small recorders such as LoadResult
 * and Events collect what the callbacks report.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/headless/Harness.h"

namespace tq {
namespace {

const std::string kUnit = "unit-a";

// The grant must come first, since a start without consent completes as a failure. One second is
// enough for the start, which takes half a second. The ASSERT ends only this helper, not the
// calling test.
void startSdk(Harness& h) {
    h.services().consent().storeGrantedChoice();
    h.services().ads().initialize(nullptr);
    h.runGameSeconds(1.0);
    ASSERT_TRUE(h.services().ads().initialized());
}

struct LoadResult {
    // Needed apart from the other fields: an empty result has neither an ad nor an error and would
    // otherwise look like a load still waiting.
    bool completed = false;
    std::shared_ptr<InterstitialAd> ad;
    std::optional<AdError> error;
    double atSeconds = 0.0;
};

// The callback writes to result when frames are run later, so result has to outlive the load. The
// time stored is unscaled, so slow motion does not stretch it.
void loadInto(Harness& h, LoadResult& result, const std::string& unit = kUnit) {
    h.services().ads().loadInterstitialAd(unit, AdRequest{}, [&h, &result](auto ad, auto error) {
        result = {true, ad, error, h.engine().time().unscaledTimeSeconds};
    });
}

struct LoadCase {
    const char* name;
    bool start;
    bool offline;
    double fillRate;
    std::optional<ScriptedLoad::Outcome> scripted;
    bool expectAd;
    std::optional<int> expectErrorCode;  // absent with no ad: the empty result
};

// The fill rates are only 0 and 1, so no result depends on chance. The scripted fill and the
// scripted no fill are paired with the opposite rate, to show that the script wins.
const LoadCase kLoadCases[] = {
    {"filled", true, false, 1.0, std::nullopt, true, std::nullopt},
    {"no fill", true, false, 0.0, std::nullopt, false, 3},
    {"offline", true, true, 1.0, std::nullopt, false, 2},
    {"scripted fill over a zero fill rate", true, false, 0.0, ScriptedLoad::Outcome::Fill, true, std::nullopt},
    {"scripted no fill", true, false, 1.0, ScriptedLoad::Outcome::NoFill, false, 3},
    {"scripted empty result", true, false, 1.0, ScriptedLoad::Outcome::Empty, false, std::nullopt},
};

TEST(MobileAds, EveryLoadCompletesAfterItsLatencyWithAnAdOrAnError) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        ServiceConfig config;
        config.ads.fillRate = c.fillRate;
        config.ads.loadLatencySeconds = 2.0;
        Harness h({.services = config});
        if (c.start) startSdk(h);
        h.setOffline(c.offline);
        if (c.scripted) h.services().ads().scriptNextLoad(kUnit, {*c.scripted, {}, std::nullopt});
        LoadResult result;
        const double requestedAt = h.engine().time().unscaledTimeSeconds;
        loadInto(h, result);
        // The latency is 2.0 s: at 1.9 s nothing may have arrived, and at 1.9 + 0.2 = 2.1 s the
        // result must be there, whichever outcome it is.
        h.runGameSeconds(1.9);
        EXPECT_FALSE(result.completed) << "completed before its latency";
        h.runGameSeconds(0.2);
        ASSERT_TRUE(result.completed);
        EXPECT_GE(result.atSeconds - requestedAt, 2.0 - 1e-6);
        EXPECT_EQ(result.ad != nullptr, c.expectAd);
        EXPECT_EQ(result.error.has_value(), c.expectErrorCode.has_value());
        if (result.error && c.expectErrorCode) {
            EXPECT_EQ(result.error->code, *c.expectErrorCode);
        }
    }
}

// Nothing is asked of the network before the SDK has started with the user's consent; what was
// asked before goes out then, with its latency counted from there.
TEST(MobileAds, LoadsWaitForTheStartAndForConsent) {
    struct Case {
        const char* name;
        bool startFirst;    // started with consent, then consent withdrawn
        bool banner;
    };
    const Case cases[] = {
        {"a load before the start", false, false},
        {"a banner load before the start", false, true},
        {"a load after consent is withdrawn", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        MobileAds& ads = h.services().ads();
        if (c.startFirst) {
            startSdk(h);
            // Withdraws consent while the SDK stays started, so that consent alone is what holds
            // the load back.
            h.services().consent().reset();
        }
        LoadResult result;
        std::shared_ptr<BannerView> view;
        if (c.banner) {
            view = ads.createBannerView(kUnit, AdSize::banner(), AdPosition::Top);
            // Puts the banner's event into the same record as a full-screen load. It carries no
            // ad, so the ad is checked on the view at the end.
            view->onBannerAdLoaded = [&h, &result] { result = {true, nullptr, std::nullopt, h.engine().time().unscaledTimeSeconds}; };
            view->loadAd(AdRequest{});
        } else {
            loadInto(h, result);
        }
        // Far longer than start and latency together (0.5 + 1.0 s), so a missing result is due to
        // the missing start or consent and not to too short a wait.
        h.runGameSeconds(5.0);
        EXPECT_FALSE(result.completed);
        EXPECT_EQ(ads.loadsRequested(), 0u);
        h.services().consent().storeGrantedChoice();
        double sentAt = h.engine().time().unscaledTimeSeconds;
        if (!c.startFirst) {
            ads.initialize(nullptr);
            // Steps frame by frame to catch the moment the request goes out; the limit of 600
            // frames ends the loop if it never does. With the SDK already started there is no such
            // wait: storing the consent sends the load at once.
            for (int frame = 0; frame < 600 && ads.loadsRequested() == 0; ++frame) h.runFrames(1);
            EXPECT_NEAR(h.engine().time().unscaledTimeSeconds - sentAt, 0.5, 0.02) << "sent when the start completes";
            sentAt = h.engine().time().unscaledTimeSeconds;
        }
        EXPECT_EQ(ads.loadsRequested(), 1u);
        h.runGameSeconds(1.1);
        ASSERT_TRUE(result.completed);
        EXPECT_NEAR(result.atSeconds - sentAt, 1.0, 0.05);
        if (c.banner) EXPECT_TRUE(view->hasAd());
        else EXPECT_NE(result.ad, nullptr);
    }
}

TEST(MobileAds, WithoutConsentTheSdkDoesNotStart) {
    Harness h;
    MobileAds& ads = h.services().ads();
    std::vector<bool> completions;
    ads.initialize([&](const InitializationStatus* status) { completions.push_back(status != nullptr); });
    EXPECT_TRUE(completions.empty()) << "completes on the main thread, not inside the call";
    h.runGameSeconds(2.0);
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_FALSE(ads.initialized());
}

TEST(MobileAds, LoadLatencyRunsInRealTimeUnderSlowMotion) {
    Harness h;
    startSdk(h);
    // At this scale 1.1 real seconds are only 0.0011 s of game time, far below the latency of 1 s,
    // so the load can complete only if it counts real time.
    h.engine().setTimeScale(0.001f);
    LoadResult result;
    loadInto(h, result);
    h.runRealSeconds(1.1);
    EXPECT_TRUE(result.completed);
}

TEST(MobileAds, UnitFillRateOverridesTheNetworkRate) {
    ServiceConfig config;
    config.ads.fillRate = 1.0;
    // The unit's own rate of 0 beats the network's 1. The unit "other" has no entry and falls back
    // to the network's rate.
    config.ads.unitFillRates["never"] = 0.0;
    Harness h({.services = config});
    startSdk(h);
    LoadResult never, other;
    loadInto(h, never, "never");
    loadInto(h, other, "other");
    h.runGameSeconds(1.1);
    EXPECT_TRUE(never.error.has_value());
    EXPECT_NE(other.ad, nullptr);
}

// Writes the events down as words in the order they arrive, so that one comparison checks both
// which came and in what order. The handlers hold a pointer to this object, so it must stay where
// it is while the ad can still raise events.
struct Events {
    std::vector<std::string> seen;
    void attach(FullScreenAd& ad) {
        ad.onAdFullScreenContentOpened = [this] { seen.push_back("opened"); };
        ad.onAdImpressionRecorded = [this] { seen.push_back("impression"); };
        ad.onAdPaid = [this](const AdValue&) { seen.push_back("paid"); };
        ad.onAdClicked = [this] { seen.push_back("clicked"); };
        ad.onAdFullScreenContentClosed = [this] { seen.push_back("closed"); };
        ad.onAdFullScreenContentFailed = [this](const AdError& e) { seen.push_back("failed " + std::to_string(e.code)); };
    }
};

// Waits just past the default latency of 1 s. The pointer is null when the load brought no ad.
std::shared_ptr<InterstitialAd> loadedAd(Harness& h, const std::string& unit = kUnit) {
    LoadResult result;
    loadInto(h, result, unit);
    h.runGameSeconds(1.1);
    return result.ad;
}

TEST(MobileAds, AShownAdRaisesItsEventsOnLaterFramesAndCannotShowAgain) {
    Harness h;
    startSdk(h);
    auto ad = loadedAd(h);
    ASSERT_NE(ad, nullptr);
    Events events;
    events.attach(*ad);
    ad->show();
    EXPECT_TRUE(events.seen.empty()) << "events are raised on the main-thread turn, not inside show";
    // The ad is spent as soon as show is called, before a single event is out, so a second call
    // cannot show it twice.
    EXPECT_FALSE(ad->canShowAd());
    EXPECT_EQ(h.services().ads().shownAd(), ad.get());
    h.runFrames(1);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"opened", "impression", "paid"}));
    EXPECT_TRUE(h.services().ads().clickShownAd());
    EXPECT_TRUE(h.closeShownAd());
    EXPECT_FALSE(h.closeShownAd());
    EXPECT_FALSE(h.services().ads().clickShownAd()) << "nothing left to click";
    h.runFrames(1);
    ad->show();
    h.runFrames(1);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"opened", "impression", "paid", "clicked", "closed", "failed 19"}));
}

TEST(MobileAds, ShowFailsToOpenWhenDestroyedScriptedOrAnotherAdIsOnScreen) {
    Harness h;
    startSdk(h);
    auto first = loadedAd(h);
    auto second = loadedAd(h);
    // A unit of its own, because the scripted failure further down is set per unit.
    auto third = loadedAd(h, "unit-b");
    ASSERT_TRUE(first && second && third);
    Events a, b, c;
    a.attach(*first);
    b.attach(*second);
    c.attach(*third);
    first->show();
    second->show();  // another is on screen
    h.runFrames(1);
    EXPECT_EQ(b.seen, std::vector<std::string>{"failed 18"});
    h.closeShownAd();
    h.services().ads().failNextShow("unit-b", {7, "Simulated show failure."});
    third->show();
    h.runFrames(1);
    EXPECT_EQ(c.seen, std::vector<std::string>{"failed 7"});
    auto fourth = loadedAd(h);
    Events d;
    d.attach(*fourth);
    fourth->destroy();
    fourth->show();
    h.runFrames(2);
    EXPECT_TRUE(d.seen.empty()) << "a destroyed ad raises nothing";
    EXPECT_EQ(h.services().ads().shownAd(), nullptr);
}

TEST(MobileAds, RewardIsEarnedOnlyAfterTheCountdown) {
    struct Case {
        const char* name;
        double closeAfterSeconds;
        bool rewarded;
    };
    // The countdown is 5 s: closing at 2.0 s forfeits the reward, closing at 5.5 s does not.
    const Case cases[] = {{"closed early", 2.0, false}, {"watched to the end", 5.5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        startSdk(h);
        std::shared_ptr<RewardedAd> ad;
        h.services().ads().loadRewardedAd(kUnit, AdRequest{}, [&](auto loaded, auto) { ad = loaded; });
        h.runGameSeconds(1.1);
        ASSERT_NE(ad, nullptr);
        std::optional<Reward> reward;
        ad->show([&](const Reward& r) { reward = r; });
        h.runGameSeconds(c.closeAfterSeconds);
        h.closeShownAd();
        // The extra 5 s carry the early close past the countdown's end (2 + 5 = 7 s), to show that
        // the reward does not arrive late either.
        h.runGameSeconds(5.0);
        EXPECT_EQ(reward.has_value(), c.rewarded);
        if (reward) {
            EXPECT_EQ(reward->amount, 10.0);
            EXPECT_EQ(reward->type, "coins");
        }
    }
}

TEST(MobileAds, AutomaticPolicyClosesShownAdsAndWaitsForTheReward) {
    HarnessOptions options;
    options.automaticServices = true;
    Harness h(options);
    startSdk(h);
    std::shared_ptr<RewardedAd> ad;
    h.services().ads().loadRewardedAd(kUnit, AdRequest{}, [&](auto loaded, auto) { ad = loaded; });
    h.runGameSeconds(1.1);
    bool rewarded = false, closed = false;
    ad->onAdFullScreenContentClosed = [&] { closed = true; };
    ad->show([&](const Reward&) { rewarded = true; });
    h.runGameSeconds(4.0);  // past the 3 s close time, inside the 5 s countdown
    EXPECT_FALSE(closed);
    h.runGameSeconds(1.5);
    EXPECT_TRUE(rewarded);
    EXPECT_TRUE(closed);
}

TEST(MobileAds, BannerReportsItsLoadUnlessDestroyedFirst) {
    ServiceConfig config;
    config.ads.unitFillRates["empty"] = 0.0;
    Harness h({.services = config});
    startSdk(h);
    auto& ads = h.services().ads();
    std::vector<std::string> seen;
    auto filled = ads.createBannerView("full", AdSize::banner(), AdPosition::Top);
    auto unfilled = ads.createBannerView("empty", AdSize::banner(), AdPosition::Top);
    auto destroyed = ads.createBannerView("full", AdSize::banner(), AdPosition::Top);
    for (auto* view : {filled.get(), unfilled.get(), destroyed.get()}) {
        // Captures a plain pointer: a shared one, stored in the view's own callback, would keep
        // the view alive for as long as the callback is set.
        view->onBannerAdLoaded = [&seen, view] { seen.push_back("loaded " + view->adUnitId()); };
        view->onBannerAdLoadFailed = [&seen, view](const AdError&) { seen.push_back("failed " + view->adUnitId()); };
        view->loadAd(AdRequest{});
    }
    destroyed->destroy();
    h.runGameSeconds(1.1);
    // Two views share the unit "full", so a single "loaded full" shows that the destroyed one
    // stayed silent. Only the filled view counts as visible; the unfilled one has no ad to show.
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded full", "failed empty"}));
    EXPECT_EQ(ads.visibleBanners().size(), 1u);
    filled->hide();
    EXPECT_TRUE(ads.visibleBanners().empty());
    EXPECT_EQ(filled->responseInfo()->adUnitId, "full");
    EXPECT_EQ(unfilled->responseInfo(), nullptr);
    const auto requested = ads.loadsRequested();
    destroyed->loadAd(AdRequest{});
    EXPECT_EQ(ads.loadsRequested(), requested) << "a destroyed view asks for nothing";
}

TEST(BannerView, FrameFollowsSizeAndPosition) {
    struct Case {
        const char* name;
        AdSize size;
        AdPosition position;
        AdFrame expected;
    };
    // A 1280 x 720 screen, origin at the lower left.
    const Case cases[] = {
        {"adaptive banner at the top", AdSize::landscapeAnchoredAdaptiveFullWidth(), AdPosition::Top, {0, 630, 1280, 90}},
        {"medium rectangle at the bottom left", AdSize::mediumRectangle(), AdPosition::BottomLeft, {0, 0, 300, 250}},
        {"medium rectangle at the top right", AdSize::mediumRectangle(), AdPosition::TopRight, {980, 470, 300, 250}},
        {"banner at the bottom", AdSize::banner(), AdPosition::Bottom, {480, 0, 320, 50}},
        {"banner in the centre", AdSize::banner(), AdPosition::Center, {480, 335, 320, 50}},
    };
    Harness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = h.services().ads().createBannerView("u", c.size, c.position);
        // Worked out for the top right: x = 1280 - 300 = 980 and y = 720 - 250 = 470, because y
        // grows upwards. Centred: x = (1280 - 320) / 2 = 480 and y = (720 - 50) / 2 = 335.
        EXPECT_EQ(view->frameOn(1280, 720), c.expected);
    }
    auto small = h.services().ads().createBannerView("u", AdSize::landscapeAnchoredAdaptiveFullWidth(), AdPosition::Top);
    // This screen is only 240 high, so the height sits at the lower limit; the 720 screen above
    // gives the upper one, 90.
    EXPECT_EQ(small->frameOn(320, 240).height, 50) << "adaptive height stays within 50 to 90 pixels";
}

TEST(MobileAds, InitializationReportsAdaptersOrNothingAndCanBeRetried) {
    Harness h;
    h.services().consent().storeGrantedChoice();
    auto& ads = h.services().ads();
    ads.failNextInitialization();
    std::vector<std::string> outcomes;
    auto record = [&](const InitializationStatus* status) {
        // A null status means the start failed. push_back returns nothing, so returning its result
        // just records the word and leaves.
        if (status == nullptr) return outcomes.push_back("failed");
        for (const auto& [name, adapter] : status->adapterStatusMap)
            outcomes.push_back(name + " " + adapterStateName(adapter.initializationState));
    };
    ads.initialize(record);
    h.runGameSeconds(1.0);
    EXPECT_FALSE(ads.initialized());
    ads.initialize(record);
    ads.initialize(record);  // joins the start under way
    h.runGameSeconds(1.0);
    EXPECT_TRUE(ads.initialized());
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failed", "trailquads.SimulatedAdNetwork Ready",
                                                  "trailquads.SimulatedAdNetwork Ready"}));
}

TEST(MobileAds, AppStateReachesSubscribersOnTheNextFrame) {
    Harness h;
    auto& notifier = h.services().ads().appStateNotifier();
    std::vector<std::string> seen;
    const int kept = notifier.subscribe([&](AppState s) { seen.push_back(std::string("kept ") + appStateName(s)); });
    const int dropped = notifier.subscribe([&](AppState s) { seen.push_back(std::string("dropped ") + appStateName(s)); });
    h.raiseAppState(AppState::Background);
    EXPECT_TRUE(seen.empty());
    h.runFrames(1);
    notifier.unsubscribe(dropped);
    h.raiseAppState(AppState::Foreground);
    h.runFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"kept Background", "dropped Background", "kept Foreground"}));
    // The handler refers to seen, which is destroyed before the harness; after this the notifier
    // no longer holds a handler that uses it.
    notifier.unsubscribe(kept);
}

TEST(MobileAds, AdInspectorNeedsAStartedSdkAndReportsWhenClosed) {
    Harness h;
    auto& ads = h.services().ads();
    std::vector<std::string> seen;
    auto record = [&](std::optional<AdError> e) { seen.push_back(e ? "error " + std::to_string(e->code) : "closed"); };
    // Too early: the SDK has not started, so the callback gets error 0.
    ads.openAdInspector(record);
    h.runFrames(1);
    startSdk(h);
    ads.openAdInspector(record);
    EXPECT_TRUE(ads.adInspectorOpen());
    h.runFrames(1);
    // The second call's callback waits for the closing, not for the opening, and then gets no
    // error.
    ads.closeAdInspector();
    h.runFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"error 0", "closed"}));
}

}  // namespace
}  // namespace tq
