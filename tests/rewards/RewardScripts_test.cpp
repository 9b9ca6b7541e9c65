#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

#include "platform/core/Animator.h"
#include "platform/core/Node.h"
#include "progress/ProgressKeys.h"
#include "rewards/BonusScript.h"
#include "rewards/CoinsReward.h"
#include "rewards/DoubleRewardAd.h"
#include "rewards/MeterScript.h"
#include "rewards/SkipLevelAd.h"
#include "tests/rewards/RewardsTestSupport.h"

namespace tq {
namespace {

using testing::RewardsRun;
using testing::Unit;

Text& label(RewardsRun& run, const std::string& name) { return run.add<Text>(name); }

TEST(CoinRewards, PayWhenAUnitCanShowAndSayWhenNoneCan) {
    struct Case {
        const char* name;
        Unit ready;
        int coinsAfter;
        const char* coinsLabel;
        // The free coins have no status label: the log line is all they say.
        const char* logLine;
    };
    const Case cases[] = {
        {"free coins on a fresh install, interstitial Low only", Unit::InterstitialLow, 1000, "1000",
         "Showing interstitial ad Low."},
        {"free coins with nothing ready", Unit::None, 0, "", "Rewarded ad is not ready yet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewardsRun run(c.ready);
        auto& reward = run.add<CoinsReward>("coins reward");
        reward.CoinsTxt = &label(run, "coins");
        const std::size_t mark = run.mark();
        reward.CoinsRewarded();
        EXPECT_EQ(run.store().getInt(ProgressKeys::coins), c.coinsAfter);
        EXPECT_EQ(reward.CoinsTxt->text, c.coinsLabel);
        std::vector<std::string> said;
        for (const std::string& text : run.textsFrom(mark)) {
            if (text.rfind("Showing ", 0) == 0 || text.rfind("Rewarded ad", 0) == 0) said.push_back(text);
        }
        EXPECT_EQ(said, std::vector<std::string>{c.logLine});
    }
}

TEST(CoinRewards, TheLargerRewardShowsItsStatusBeforeTheLogLineOrTheReloads) {
    struct Case {
        Unit ready;
        int coinsAfter;
        const char* status;
    };
    for (const Case& c : {Case{Unit::RewardedHigh, 3500, "Reward Granted"}, Case{Unit::None, 0, "No Internet Access"}}) {
        SCOPED_TRACE(c.status);
        RewardsRun run(c.ready);
        auto& reward = run.add<DoubleRewardAd>("double reward");
        Text& status = label(run, "status");
        reward.NointernetAccess = &status;
        run.h.runFrames(1);
        EXPECT_FALSE(status.object().activeSelf());

        std::string statusAtLog;
        bool statusShownAtLog = false;
        run.h.log().setListener([&](const LogLine& line) {
            if (statusAtLog.empty()) {
                statusAtLog = status.text;
                statusShownAtLog = status.object().activeSelf();
            }
            (void)line;
        });
        reward.CoinsRewarded();
        run.h.log().setListener(nullptr);
        EXPECT_EQ(run.store().getInt(ProgressKeys::coins), c.coinsAfter);
        EXPECT_TRUE(status.object().activeSelf());
        EXPECT_EQ(status.text, c.status);
        // On the ready path the label is on and set when the announcement's line is written.
        if (c.ready != Unit::None) {
            EXPECT_EQ(statusAtLog, c.status);
            EXPECT_TRUE(statusShownAtLog);
        }
    }
}

TEST(SkipLevelAd, TheFreeModesOfferHomeAndRetryInsteadOfTheSkip) {
    struct Case {
        int mode;
        bool skipShown;  // the skip and its decline; home and retry the other way round
    };
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.mode);
        RewardsRun run(Unit::None);
        run.store().setInt(ProgressKeys::Modes, c.mode);
        auto& skip = run.add<SkipLevelAd>("skip");
        Engine& e = run.h.engine();
        skip.NointernetAccess = &label(run, "status");
        skip.skipAd = &e.createObject("skipAd");
        skip.Nothanks = &e.createObject("Nothanks");
        skip.Home = &e.createObject("Home");
        skip.Retry = &e.createObject("Retry");
        skip.Home->setActive(false);
        skip.Retry->setActive(false);
        run.h.runFrames(1);
        EXPECT_FALSE(skip.NointernetAccess->object().activeSelf());
        EXPECT_EQ(skip.skipAd->activeSelf(), c.skipShown);
        EXPECT_EQ(skip.Nothanks->activeSelf(), c.skipShown);
        EXPECT_EQ(skip.Home->activeSelf(), !c.skipShown);
        EXPECT_EQ(skip.Retry->activeSelf(), !c.skipShown);
    }
}

struct MeterRig {
    explicit MeterRig(RewardsRun& run)
        : needle(run.h.engine().createObject("needle")), meter(run.add<MeterScript>("meter")) {
        meter.needle = &needle;
        meter.CoinMultiply = &run.add<Text>("amount");
        meter.NointernetAccess = &run.add<Text>("meter status");
        meter.NoThanksBtn = &run.h.engine().createObject("no thanks");
        meter.CoinsTxt = &run.add<Text>("menu coins");
        meter.CoinMultiply->text = "before";
    }
    // Turns the needle so the z part of its rotation reads `z`.
    void setNeedle(float z) {
        const float angle = 2.0f * std::asin(z);
        needle.node().setRotation(glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f)));
    }
    SceneObject& needle;
    MeterScript& meter;
};

TEST(RewardMeter, TheZoneUnderTheNeedleNamesAndPaysItsMultiplier) {
    struct Case {
        float z;
        const char* label;  // "before": left unchanged
        const char* logLine;
        int coins;
    };
    const Case cases[] = {
        {0.5f, "3000 COINS", "Rewarding user with 2X", 3000},
        {0.2f, "4500 COINS", "Rewarding user with 3X", 4500},
        {-0.2f, "6000 COINS", "Rewarding user with 4X", 6000},
        {-0.5f, "7500 COINS", "Rewarding user with 5X", 7500},
        {0.0f, "before", "Rewarding user with 5X", 7500},
        {0.35f, "before", "Rewarding user with 5X", 7500},
        {-0.35f, "before", "Rewarding user with 5X", 7500},
        {0.8f, "before", "Rewarding user with 5X", 7500},
        {-0.75f, "before", "Rewarding user with 5X", 7500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        RewardsRun run(Unit::RewardedHigh);
        MeterRig rig(run);
        run.store().setInt(ProgressKeys::coins, 100);
        rig.setNeedle(c.z);
        run.h.runFrames(1);
        EXPECT_NEAR(rig.meter.Needlevalue, c.z, 1e-5f);
        EXPECT_EQ(rig.meter.CoinMultiply->text, c.label);

        const std::size_t mark = run.mark();
        rig.meter.CoinsRewarded();
        EXPECT_EQ(run.store().getInt(ProgressKeys::coins), 100 + c.coins);
        // The screen's coin total shows the balance the claim left.
        EXPECT_EQ(rig.meter.CoinsTxt->text, std::to_string(100 + c.coins));
        EXPECT_EQ(rig.meter.NointernetAccess->text, "Reward Granted " + std::to_string(c.coins) + " Coins");
        // The meter pays inside the announcement: its line comes after the branch's, before the show.
        EXPECT_EQ(run.only({"Showing rewarded ad High.", "Rewarding user with"}, mark),
                  (std::vector<std::string>{"Showing rewarded ad High.", "Rewarding user with"}));
        EXPECT_EQ(run.only({c.logLine}, mark).size(), 1u);
    }
}

TEST(RewardMeter, NoAdPaysNothingAndTheDeclineButtonWaitsTwoSeconds) {
    RewardsRun run(Unit::None);
    MeterRig rig(run);
    rig.setNeedle(0.5f);
    run.h.runFrames(1);
    EXPECT_FALSE(rig.meter.NoThanksBtn->activeSelf());
    EXPECT_FALSE(rig.meter.NointernetAccess->object().activeSelf());
    rig.meter.CoinsRewarded();
    EXPECT_EQ(run.store().getInt(ProgressKeys::coins), 0);
    EXPECT_EQ(rig.meter.NointernetAccess->text, "No Internet Access");
    run.h.runGameSeconds(1.9);
    EXPECT_FALSE(rig.meter.NoThanksBtn->activeSelf());
    run.h.runGameSeconds(0.2);
    EXPECT_TRUE(rig.meter.NoThanksBtn->activeSelf());
}

struct BonusRig {
    explicit BonusRig(RewardsRun& run) : bonus(run.add<BonusScript>("bonus")) {
        Engine& e = run.h.engine();
        bonus.BonusPanel = &e.createObject("bonus panel");
        bonus.BonusPanel->setActive(false);
        bonus.CoinsTxt = &run.add<Text>("bonus coins");
        for (int i = 0; i < BonusScript::kSlots; ++i) {
            const std::string n = std::to_string(i);
            bonus.Available[i] = &e.createObject("available " + n);
            bonus.Lock[i] = &e.createObject("lock " + n);
            SceneObject& button = e.createObject("slot " + n);
            button.addComponent<Animator>();
            bonus.Btn[i] = &button;
        }
    }
    BonusScript& bonus;
};

TEST(BonusLadder, EachCollectionPaysItsStepAndTheLastRepeats) {
    struct Case {
        int before;
        int coins;
        int after;
    };
    const Case cases[] = {{0, 500, 1}, {1, 700, 2}, {2, 1000, 3}, {3, 1500, 4},
                          {4, 1800, 5}, {5, 2000, 6}, {6, 2500, 6}, {7, 0, 7}, {-1, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        RewardsRun run(Unit::None);
        BonusRig rig(run);
        run.store().setInt(ProgressKeys::Bonus, c.before);
        run.store().setInt(ProgressKeys::coins, 100);
        rig.bonus.CollectButton();
        EXPECT_EQ(run.store().getInt(ProgressKeys::coins), 100 + c.coins);
        EXPECT_EQ(run.store().getInt(ProgressKeys::Bonus), c.after);
        if (c.coins > 0) {
            EXPECT_EQ(rig.bonus.CoinsTxt->text, std::to_string(100 + c.coins));
        }
    }
}

TEST(BonusLadder, SlotsShowTheLadderAsItStoodAtTheStart) {
    for (int stored : {0, 3, 6}) {
        SCOPED_TRACE(stored);
        RewardsRun run(Unit::None);
        run.store().setInt(ProgressKeys::Bonus, stored);
        BonusRig rig(run);
        run.h.runFrames(1);
        for (int i = 0; i < BonusScript::kSlots; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rig.bonus.Available[i]->activeSelf(), i == stored);
            EXPECT_EQ(rig.bonus.Btn[i]->getComponent<Animator>()->enabled(), i == stored);
            EXPECT_EQ(rig.bonus.Lock[i]->activeSelf(), i >= stored);
        }
    }
}

TEST(BonusLadder, ThePanelOpensByItselfOncePerRunWhenAnAdCouldPay) {
    RewardsRun run(Unit::None);
    BonusRig first(run);
    run.h.runFrames(1);
    EXPECT_FALSE(first.bonus.BonusPanel->activeSelf());
    EXPECT_FALSE(BonusScript::OpenBonus);

    // A later start in the same run, with an ad ready now, opens it.
    run.h.fillNextLoad(testing::unitId(Unit::RewardedHigh));
    RewardedAdController::instance->LoadAdHigh();
    run.h.runGameSeconds(2.0);
    BonusRig second(run);
    run.h.runFrames(1);
    EXPECT_TRUE(second.bonus.BonusPanel->activeSelf());
    EXPECT_TRUE(BonusScript::OpenBonus);
    EXPECT_EQ(run.h.services().ads().shownAd(), nullptr);

    BonusRig third(run);
    run.h.runFrames(1);
    EXPECT_FALSE(third.bonus.BonusPanel->activeSelf());
}

TEST(BonusLadder, CollectingByAdPaysTheStepThroughTheChain) {
    RewardsRun run(Unit::InterstitialHigh);
    BonusRig rig(run);
    run.h.runFrames(1);
    rig.bonus.CoinsRewarded();
    EXPECT_EQ(run.store().getInt(ProgressKeys::coins), 500);
    EXPECT_EQ(run.store().getInt(ProgressKeys::Bonus), 1);
}

}  // namespace
}  // namespace tq
