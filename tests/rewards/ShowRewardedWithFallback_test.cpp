#include "rewards/ShowRewardedWithFallback.h"

#include <gtest/gtest.h>

#include "tests/rewards/RewardsTestSupport.h"

namespace tq {
namespace {

using testing::RewardsRun;
using testing::Unit;
using testing::unitId;

struct ChainCase {
    Unit ready;
    const char* logText;
    std::vector<Unit> reloads;
    const char* shownUnit;
};

const ChainCase kChainCases[] = {
    {Unit::RewardedHigh, "Showing rewarded ad High.", {}, "rewarded-high"},
    {Unit::RewardedLow, "Showing rewarded ad Low.", {Unit::RewardedHigh}, "rewarded-low"},
    {Unit::InterstitialHigh, "Showing interstitial ad High.", {Unit::RewardedHigh, Unit::RewardedLow},
     "interstitial-high"},
    {Unit::InterstitialLow, "Showing interstitial ad Low.",
     {Unit::RewardedHigh, Unit::RewardedLow, Unit::InterstitialHigh}, "interstitial-low"},
    {Unit::None, "Rewarded ad is not ready yet.",
     {Unit::RewardedHigh, Unit::RewardedLow, Unit::InterstitialHigh, Unit::InterstitialLow}, nullptr},
};

std::vector<std::string> ids(const std::vector<Unit>& units) {
    std::vector<std::string> out;
    for (Unit u : units) out.push_back(unitId(u));
    return out;
}

TEST(RewardedFallback, ShowsTheFirstReadyUnitGrantsAtOnceAndReloadsWhatItPassed) {
    for (const ChainCase& c : kChainCases) {
        SCOPED_TRACE(c.logText);
        RewardsRun run(c.ready);
        std::vector<std::string> order;
        RewardedFlowSteps steps;
        steps.announcement = [&](const std::string& text) {
            order.push_back("announce " + text);
            run.h.log().info(text);
        };
        steps.grant = [&] {
            // The grant follows the show request in the same call, before the ad is closed.
            const FullScreenAd* shown = run.h.services().ads().shownAd();
            order.push_back(std::string("grant while shown: ") + (shown ? shown->adUnitId() : "none"));
        };
        steps.notReadyEarly = [&] { order.push_back("early, reloads so far " + std::to_string(run.reloads().size())); };
        steps.notReadyLate = [&] { order.push_back("late, reloads so far " + std::to_string(run.reloads().size())); };
        const std::size_t mark = run.mark();

        ShowRewardedWithFallback(run.h.engine(), steps);

        std::vector<std::string> expected;
        if (c.shownUnit) {
            expected = {std::string("announce ") + c.logText, std::string("grant while shown: ") + c.shownUnit};
        } else {
            expected = {"early, reloads so far 0", "late, reloads so far 4"};
            EXPECT_EQ(run.only({"Rewarded ad is not ready yet."}, mark).size(), 1u);
            EXPECT_EQ(run.h.log().lines()[mark].level, LogLevel::Error);
        }
        EXPECT_EQ(order, expected);
        EXPECT_EQ(run.reloads(), ids(c.reloads));
    }
}

TEST(RewardedFallback, WithoutAnAnnouncementTheBranchTextIsLoggedAndTheRewardEarnedLineFollowsTheShow) {
    RewardsRun run(Unit::RewardedLow);
    const std::size_t mark = run.mark();
    ShowRewardedWithFallback(run.h.engine(), {});
    EXPECT_EQ(run.only({"Showing rewarded ad Low."}, mark).size(), 1u);
    run.h.runGameSeconds(40.0);  // the automatic close is off: the countdown earns the reward
    EXPECT_TRUE(run.h.closeShownAd());
    run.h.runFrames(2);
    EXPECT_EQ(run.only({"Rewarded Ad Low Start"}, mark).size(), 1u);
}

TEST(RewardedFallback, ReadinessTestShowsAndLoadsNothing) {
    for (Unit ready : {Unit::RewardedHigh, Unit::InterstitialLow, Unit::None}) {
        RewardsRun run(ready);
        EXPECT_EQ(anyRewardedFallbackReady(), ready != Unit::None);
        EXPECT_EQ(run.h.services().ads().shownAd(), nullptr);
        EXPECT_TRUE(run.reloads().empty());
    }
}

}  // namespace
}  // namespace tq
