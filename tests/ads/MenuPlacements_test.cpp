/*
 * Checks the menu placements, which show an interstitial when their switch is on, and the
 * scene-start check that reports and loads ad units. Both groups build real controllers on
 * simulated ad services, with remote config unavailable, and compare filtered log lines written
 * after a mark. The placement tests script each unit's first load before the controllers exist,
 * wait for those loads to end, and then call one NewAds operation. The readiness tests add
 * CheckingAds last, once the controllers it looks at have run a frame.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/BannerViewController.h"
#include "ads/CheckingAds.h"
#include "ads/FirebaseRemoteConfigController.h"
#include "ads/InterstitialAdController.h"
#include "ads/MRECViewController.h"
#include "ads/NewAds.h"
#include "ads/RewardedAdController.h"
#include "tests/ads/AdsTestSupport.h"
#include "tests/support/RemoteConfigUnavailable.h"

namespace tq {
namespace {

using testing::AdsRun;
using testing::remoteConfigUnavailable;

// The switch controller, the interstitial pair (each unit ready or failing its first load)
// and the placements.
struct PlacementRun {
    AdsRun r{remoteConfigUnavailable()};
    FirebaseRemoteConfigController* switches = nullptr;

    // Loads are scripted by unit id before the controller is added, so its first request for each
    // unit meets the intended result. The ids here must match the ones assigned to the controller
    // below.
    PlacementRun(bool highReady, bool lowReady) {
        if (highReady) r.h.fillNextLoad("high", 0.2);
        else r.h.failNextLoad("high");
        if (lowReady) r.h.fillNextLoad("low", 0.2);
        else r.h.failNextLoad("low");
        {
            // The inner scope ends the batch before time advances; the ids are assigned while it
            // is still open.
            auto batch = r.h.engine().batch();
            switches = &r.add<FirebaseRemoteConfigController>("Switches");
            auto& ads = r.add<InterstitialAdController>("Interstitials");
            ads._adUnitIdHigh = "high";
            ads._adUnitIdLow = "low";
            r.add<NewAds>("NewAds");
        }
        // The first loads begin after the start delay and take 0.2 s, so the extra 0.5 s leaves
        // both finished when the constructor returns.
        r.h.runGameSeconds(InterstitialAdController::kStartDelaySeconds + 0.5);
    }
};

// Runs 11 placements through 4 setups, each in a fresh PlacementRun, so no ad or switch carries
// over between combinations.
TEST(NewAds, EachPlacementFollowsItsSwitchAndItsOrder) {
    // Ties an operation to the switch that guards it and to the unit it tries first. Member
    // pointers let one loop body drive all of them; a new placement needs just a new row.
    struct Placement {
        const char* name;
        void (NewAds::*operation)();
        bool FirebaseRemoteConfigController::*field;
        bool highFirst;
    };
    const Placement placements[] = {
        {"MenuPlay", &NewAds::MenuPlay, &FirebaseRemoteConfigController::showAdOnMenu, true},
        {"VehicleSelect", &NewAds::VehicleSelect, &FirebaseRemoteConfigController::showAdOnVehicle, true},
        {"ModeSelect", &NewAds::ModeSelect, &FirebaseRemoteConfigController::showAdOnMode, true},
        {"BeforeGameplay", &NewAds::BeforeGameplay, &FirebaseRemoteConfigController::showAdOnBeforeGameplay, true},
        {"Menuback", &NewAds::Menuback, &FirebaseRemoteConfigController::showAdOnMenuBack, false},
        {"Vehicleback", &NewAds::Vehicleback, &FirebaseRemoteConfigController::showAdOnVehicleBack, false},
        {"Modesback", &NewAds::Modesback, &FirebaseRemoteConfigController::showAdOnModeBack, false},
        {"Levelback", &NewAds::Levelback, &FirebaseRemoteConfigController::showAdOnLevelBack, false},
        {"Settingback", &NewAds::Settingback, &FirebaseRemoteConfigController::showAdOnSetting, false},
        {"BonusClose", &NewAds::BonusClose, &FirebaseRemoteConfigController::showAdOnBonus, false},
        {"GetCoinsClose", &NewAds::GetCoinsClose, &FirebaseRemoteConfigController::showAdOnFreeCoins, false},
    };
    struct Setup {
        const char* name;
        bool switchOn, highReady, lowReady;
    };
    // The third row is recognised by its index, 2, in the loop below, which replaces its readiness
    // values. Reordering the rows would break that link.
    const Setup setups[] = {
        {"switch off, both ready", false, true, true},
        {"both ready", true, true, true},
        {"only the second of its order ready", true, true, true},  // readiness set per order below
        {"none ready", true, false, false},
    };
    for (const Placement& p : placements) {
        for (int s = 0; s < 4; ++s) {
            const Setup& setup = setups[s];
            SCOPED_TRACE(std::string(p.name) + ": " + setup.name);
            bool high = setup.highReady, low = setup.lowReady;
            if (s == 2) {
                // The unit the order tries first is not ready.
                high = !p.highFirst;
                low = p.highFirst;
            }
            PlacementRun run(high, low);
            // Every other switch on: only the placement's own may matter.
            for (const auto& sw : FirebaseRemoteConfigController::kSwitches) run.switches->*(sw.field) = true;
            // Has to follow the loop, which has just turned this switch on as well; otherwise the
            // "switch off" setup would never be off.
            run.switches->*(p.field) = setup.switchOn;
            // A reload of the unit the order tried first (and skipped) would fill.
            const char* triedFirst = p.highFirst ? "high" : "low";
            // The reload is requested inside the operation, so its result must be scripted
            // beforehand.
            if (s == 2) run.r.h.fillNextLoad(triedFirst, 0.2);
            // Marks the log after start-up, so the loading lines of the first loads are not
            // counted against the placement.
            const std::size_t from = run.r.mark();
            (NewAds::instance.get()->*p.operation)();
            const auto lines = run.r.only({"Showing interstitial ad", "Loading interstitial ad."}, from);

            std::vector<std::string> expected;
            const FullScreenAd* shown = run.r.h.services().ads().shownAd();
            // An ad is expected when the switch is on and at least one unit is ready, whichever
            // the order prefers.
            if (setup.switchOn && (high || low)) {
                const bool firstReady = p.highFirst ? high : low;
                // High is shown when it is first and ready, or when Low is first and not ready.
                // Menuback in setup 2 has firstReady = false and highFirst = false, which are
                // equal, so High is shown; MenuPlay has false and true, so Low is shown.
                const bool showsHigh = firstReady == p.highFirst;
                expected.push_back("Showing interstitial ad");
                EXPECT_EQ(run.r.textsFrom(from).front(),
                          showsHigh ? "Showing interstitial ad High." : "Showing interstitial ad Low.");
                // The unit the line names is the one on screen.
                ASSERT_NE(shown, nullptr);
                EXPECT_EQ(shown->adUnitId(), showsHigh ? "high" : "low");
                // Skipping the first unit costs exactly one reload, requested after the show. When
                // the first unit is ready, no load line may follow.
                if (!firstReady) expected.push_back("Loading interstitial ad.");
            } else {
                // The expected list stays empty here, so a placement with its switch off, or with
                // no unit ready, must neither show nor load. This differs from the interstitial
                // controller's own ShowAd, which reloads both units when none is ready.
                EXPECT_EQ(shown, nullptr);
            }
            EXPECT_EQ(lines, expected);
            if (s == 2) {
                // The skipped unit is the one loaded again; the one on screen is left alone.
                run.r.h.runGameSeconds(0.5);
                // Half a second has passed, longer than the scripted 0.2 s, so the reload is
                // complete and its slot is filled again.
                const auto& ads = *InterstitialAdController::instance;
                const auto& skipped = p.highFirst ? ads._interstitialAdHigh : ads._interstitialAdLow;
                const auto& other = p.highFirst ? ads._interstitialAdLow : ads._interstitialAdHigh;
                ASSERT_TRUE(skipped);
                EXPECT_TRUE(skipped->canShowAd());
                EXPECT_EQ(skipped->adUnitId(), triedFirst);
                ASSERT_TRUE(other);
                // Compares addresses: the slot must still hold the very ad that is on screen, not
                // a replacement for the same unit.
                EXPECT_EQ(other.get(), shown);
            }
        }
    }
}

// The switches and the four ad controllers the readiness check looks at, live after a frame.
void addReadinessControllers(AdsRun& r) {
    {
        // Each unit gets its own id so that the simulated service can tell the loads apart. The
        // ids are set while the batch is open.
        auto batch = r.h.engine().batch();
        r.add<FirebaseRemoteConfigController>("Switches");
        auto& i = r.add<InterstitialAdController>("Interstitials");
        i._adUnitIdHigh = "ih";
        i._adUnitIdLow = "il";
        auto& w = r.add<RewardedAdController>("Rewarded");
        w._adUnitIdHigh = "rh";
        w._adUnitIdLow = "rl";
        r.add<BannerViewController>("Banner")._adUnitId = "b";
        r.add<MRECViewController>("Mrec")._adUnitId = "m";
    }
    // One frame makes the controllers live but is far shorter than the start delays, so the
    // interstitial and rewarded units are still unloaded.
    r.h.runFrames(1);
}

// The readiness check at a scene's start, with the network up and nothing loaded, and offline.
TEST(CheckingAds, WritesEachUnitsReadinessAndLoadsWhatIsMissing) {
    for (bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        AdsRun r(remoteConfigUnavailable(offline));
        addReadinessControllers(r);
        // Connectivity drops after the controllers have started and before CheckingAds is added,
        // so the check itself is what meets the missing network.
        if (offline) r.h.engine().app().setReachability(Reachability::NotReachable);
        const std::size_t from = r.mark();
        r.add<CheckingAds>("CheckingAds");
        r.h.runFrames(1);
        const auto lines = r.only({"No internet connection.", "Internet is available!", "Creating banner view.",
                                   "Rewarded ad High is", "Rewarded ad Low is", "Interstitial ad High is",
                                   "Interstitial ad Low is", "Loading rewarded ad.", "Loading interstitial ad.",
                                   "Small Banner", "MREC Banner"},
                                  from);
        // Offline, the check must stop after its first line: no readiness report, no banner and no
        // load request.
        if (offline) {
            EXPECT_EQ(lines, std::vector<std::string>{"No internet connection."});
            continue;
        }
        // The two banner lines belong to the banner and the MREC. Each full-screen unit then
        // writes its state followed at once by its load, High before Low and rewarded before
        // interstitial. "Small Banner" and "MREC Banner" are watched but not expected, so a
        // readiness line for a banner that is not loaded fails the test.
        const std::vector<std::string> expected = {
            "Internet is available!",  "Creating banner view.",   "Creating banner view.",
            "Rewarded ad High is",     "Loading rewarded ad.",    "Rewarded ad Low is",
            "Loading rewarded ad.",    "Interstitial ad High is", "Loading interstitial ad.",
            "Interstitial ad Low is",  "Loading interstitial ad."};
        EXPECT_EQ(lines, expected);
        // The comparison above sees only the pattern up to "is", so the reported state is checked
        // here by its full text.
        for (const char* loading : {"Rewarded ad High is Loading", "Rewarded ad Low is Loading",
                                    "Interstitial ad High is Loading", "Interstitial ad Low is Loading"}) {
            EXPECT_GE(r.firstAt(loading), 0.0) << loading;
        }
    }
}

// Once every unit has loaded, a later scene's check finds them all ready and loads nothing.
TEST(CheckingAds, FindsLoadedUnitsReadyAndLoadsNothing) {
    AdsRun r(remoteConfigUnavailable());
    addReadinessControllers(r);
    // Long enough for the start delays of both pair controllers, 5 s and 6 s in the pair tests,
    // and for the loads that follow.
    r.h.runGameSeconds(12.0);
    const std::size_t from = r.mark();
    r.add<CheckingAds>("CheckingAds");
    r.h.runFrames(1);
    const std::vector<std::string> ready = {
        "Small Banner ad High is Ready",  "MREC Banner ad High is Ready",  "Rewarded ad High is Ready",
        "Rewarded ad Low is Ready",       "Interstitial ad High is Ready", "Interstitial ad Low is Ready"};
    // Watches the wanted lines together with the unwanted ones and expects exactly the wanted
    // list. A single "is Loading" report, load request or new banner would appear in the result
    // and break the equality.
    std::vector<std::string> watched = ready;
    for (const char* other : {"Rewarded ad High is Loading", "Rewarded ad Low is Loading",
                              "Interstitial ad High is Loading", "Interstitial ad Low is Loading",
                              "Loading rewarded ad.", "Loading interstitial ad.", "Creating banner view."}) {
        watched.push_back(other);
    }
    EXPECT_EQ(r.only(watched, from), ready);
}

}  // namespace
}  // namespace tq
