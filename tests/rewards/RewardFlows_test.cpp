// The seven reward flows over which ad unit is ready: what each shows on its labels and in the
// log, what it reloads, in which order, and whether it pays.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "frontend/MenuScreen.h"
#include "frontend/PlayScreen.h"
#include "level/endScreen.h"
#include "platform/core/Node.h"
#include "progress/ProgressKeys.h"
#include "rewards/BonusScript.h"
#include "rewards/CoinsReward.h"
#include "rewards/DoubleRewardAd.h"
#include "rewards/MeterScript.h"
#include "rewards/NextLevelAds.h"
#include "rewards/SkipLevelAd.h"
#include "tests/rewards/RewardsTestSupport.h"

namespace tq {
namespace {

using testing::RewardsRun;
using testing::Unit;
using testing::unitId;

// One flow set up in a run: the press, the label whose changes the trace follows, and what the
// reward left behind.
struct FlowRig {
    std::function<void()> press;
    Text* label = nullptr;
    std::function<bool()> paid;
};

struct Flow {
    const char* name;
    std::function<FlowRig(RewardsRun&)> build;
    const char* announcementLabel;  // nullptr: the flow announces with its log line only
    bool paysInTheAnnouncement;     // the meter
    enum class NotReady { None, Early, Late } notReady;
    const char* notReadyLabel;
};

Text& hiddenLabel(RewardsRun& run, const std::string& name) {
    Text& t = run.add<Text>(name);
    t.object().setActive(false);
    return t;
}

const Flow kFlows[] = {
    {"free coins",
     [](RewardsRun& run) {
         auto& s = run.add<CoinsReward>("CoinsReward");
         s.CoinsTxt = &run.add<Text>("CoinsTxt");
         return FlowRig{[&s] { s.CoinsRewarded(); }, nullptr,
                        [&run, &s] { return run.store().getInt(ProgressKeys::coins) == 1000 && s.CoinsTxt->text == "1000"; }};
     },
     nullptr, false, Flow::NotReady::None, nullptr},
    {"larger coin reward",
     [](RewardsRun& run) {
         auto& s = run.add<DoubleRewardAd>("DoubleRewardAd");
         s.NointernetAccess = &hiddenLabel(run, "status");
         return FlowRig{[&s] { s.CoinsRewarded(); }, s.NointernetAccess.get(),
                        [&run] { return run.store().getInt(ProgressKeys::coins) == 3500; }};
     },
     "Reward Granted", false, Flow::NotReady::Early, "No Internet Access"},
    {"one more level",
     [](RewardsRun& run) {
         auto& screen = run.add<PlayScreen>("PlayScreen");  // a first run: one level open
         auto& s = run.add<NextLevelAds>("NextLevelAds");
         s.NextLvl = &screen;
         return FlowRig{[&s] { s.NextLevelRewarded(); }, nullptr,
                        [&run] { return run.store().getInt(ProgressKeys::LockNumber) == 2; }};
     },
     nullptr, false, Flow::NotReady::None, nullptr},
    {"skip the level",
     [](RewardsRun& run) {
         run.store().setInt(ProgressKeys::LevelNumber, 4);
         auto& screen = run.add<endScreen>("endScreen");
         auto& s = run.add<SkipLevelAd>("SkipLevelAd");
         s.SkipBtn = &screen;
         s.NointernetAccess = &hiddenLabel(run, "status");
         return FlowRig{[&s] { s.SkipAdRewarded(); }, s.NointernetAccess.get(),
                        [&run] { return run.store().getInt(ProgressKeys::LevelNumber) == 5 && endScreen::EndingBool; }};
     },
     "Next Level Opened", false, Flow::NotReady::Early, "No Internet Access"},
    {"vehicle view",
     [](RewardsRun& run) {
         auto& s = run.add<MenuScreen>("MenuScreen");
         s.selectedIndex = 2;
         s.ErrorMsg = &hiddenLabel(run, "ErrorMsg");
         return FlowRig{[&s] { s.RewardedVideo(); }, s.ErrorMsg.get(),
                        [&run] { return run.store().getInt(ProgressKeys::quad3reward) == 1; }};
     },
     nullptr, false, Flow::NotReady::Late, "Rewarded Ads Not Ready"},
    {"reward meter",
     [](RewardsRun& run) {
         auto& s = run.add<MeterScript>("MeterScript");
         SceneObject& needle = run.h.engine().createObject("needle");
         needle.node().setRotation(glm::angleAxis(2.0f * std::asin(0.5f), glm::vec3(0.0f, 0.0f, 1.0f)));
         s.needle = &needle;
         s.NointernetAccess = &hiddenLabel(run, "status");
         return FlowRig{[&s] { s.CoinsRewarded(); }, s.NointernetAccess.get(),
                        [&run] { return run.store().getInt(ProgressKeys::coins) == 3000; }};
     },
     "Reward Granted", true, Flow::NotReady::Early, "No Internet Access"},
    {"bonus",
     [](RewardsRun& run) {
         auto& s = run.add<BonusScript>("BonusScript");
         return FlowRig{[&s] { s.CoinsRewarded(); }, nullptr,
                        [&run] {
                            return run.store().getInt(ProgressKeys::coins) == 500 &&
                                   run.store().getInt(ProgressKeys::Bonus) == 1;
                        }};
     },
     nullptr, false, Flow::NotReady::None, nullptr},
};

struct UnitCase {
    Unit ready;
    const char* branch;
    std::vector<Unit> reloads;
};

const UnitCase kUnits[] = {
    {Unit::RewardedHigh, "Showing rewarded ad High.", {}},
    {Unit::RewardedLow, "Showing rewarded ad Low.", {Unit::RewardedHigh}},
    {Unit::InterstitialHigh, "Showing interstitial ad High.", {Unit::RewardedHigh, Unit::RewardedLow}},
    {Unit::InterstitialLow, "Showing interstitial ad Low.", {Unit::RewardedHigh, Unit::RewardedLow, Unit::InterstitialHigh}},
    {Unit::None, "Rewarded ad is not ready yet.",
     {Unit::RewardedHigh, Unit::RewardedLow, Unit::InterstitialHigh, Unit::InterstitialLow}},
};

// Follows a press as a player and the ad network see it: the label's changes, the chain's log
// lines and the load requests, in the order they happen. Everything is sampled at each log line
// (a controller writes its line just before its load request) and once after the press.
struct Trace {
    Trace(RewardsRun& run, Text* label) : run(run), label(label), loads(run.h.services().ads().loadRequestUnits().size()) {
        run.h.log().setListener([this](const LogLine& line) {
            sample();
            const bool chain = line.text.rfind("Showing ", 0) == 0 || line.text.rfind("Rewarding user with", 0) == 0 ||
                               line.text == "Rewarded ad is not ready yet.";
            if (chain) events.push_back((line.level == LogLevel::Error ? "error " : "log ") + line.text);
            if (onLine) onLine(line);
        });
    }
    ~Trace() { run.h.log().setListener(nullptr); }

    void sample() {
        const auto& all = run.h.services().ads().loadRequestUnits();
        for (; loads < all.size(); ++loads) events.push_back("load " + all[loads]);
        if (label && label->object().activeInHierarchy() && label->text != shownText) {
            shownText = label->text;
            events.push_back("label " + shownText);
        }
    }

    RewardsRun& run;
    Text* label;
    std::size_t loads;
    std::string shownText;
    std::vector<std::string> events;
    std::function<void(const LogLine&)> onLine;
};

std::vector<std::string> expectedTrace(const Flow& flow, const UnitCase& unit) {
    std::vector<std::string> out;
    if (unit.ready == Unit::None) {
        out.push_back(std::string("error ") + unit.branch);
        if (flow.notReady == Flow::NotReady::Early) out.push_back(std::string("label ") + flow.notReadyLabel);
        for (Unit u : unit.reloads) out.push_back(std::string("load ") + unitId(u));
        if (flow.notReady == Flow::NotReady::Late) out.push_back(std::string("label ") + flow.notReadyLabel);
        return out;
    }
    if (flow.announcementLabel) out.push_back(std::string("label ") + flow.announcementLabel);
    out.push_back(std::string("log ") + unit.branch);
    if (flow.paysInTheAnnouncement) {
        out.push_back("log Rewarding user with 2X");
        out.push_back("label Reward Granted 3000 Coins");
    }
    for (Unit u : unit.reloads) out.push_back(std::string("load ") + unitId(u));
    return out;
}

TEST(RewardFlows, EachFlowAnnouncesShowsPaysAndReloadsInTheChainsOrderOrSaysNothingIsReady) {
    for (const Flow& flow : kFlows) {
        for (const UnitCase& unit : kUnits) {
            SCOPED_TRACE(std::string(flow.name) + ", ready: " + (unit.ready == Unit::None ? "none" : unitId(unit.ready)));
            RewardsRun run(unit.ready);
            FlowRig rig = flow.build(run);
            const bool paidBefore = rig.paid();
            bool shownWhenPaidInAnnouncement = true;
            std::vector<std::string> events;
            {
                Trace trace(run, rig.label);
                // The meter pays before the show request: no ad is up at its payout line.
                trace.onLine = [&](const LogLine& line) {
                    if (line.text.rfind("Rewarding user with", 0) == 0)
                        shownWhenPaidInAnnouncement = run.h.services().ads().shownAd() != nullptr;
                };
                rig.press();
                trace.sample();
                events = trace.events;
            }
            EXPECT_EQ(events, expectedTrace(flow, unit));
            EXPECT_FALSE(paidBefore);
            const FullScreenAd* shown = run.h.services().ads().shownAd();
            if (unit.ready == Unit::None) {
                EXPECT_FALSE(rig.paid());
                EXPECT_EQ(shown, nullptr);
            } else {
                // Paid while the ad is still on the screen, not when it closes.
                EXPECT_TRUE(rig.paid());
                ASSERT_NE(shown, nullptr);
                EXPECT_EQ(shown->adUnitId(), unitId(unit.ready));
                if (flow.paysInTheAnnouncement) {
                    EXPECT_FALSE(shownWhenPaidInAnnouncement);
                }
            }
        }
    }
}

}  // namespace
}  // namespace tq
