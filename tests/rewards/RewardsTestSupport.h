#pragma once

#include <string>
#include <vector>

#include "ads/InterstitialAdController.h"
#include "ads/RewardedAdController.h"
#include "progress/ProgressStore.h"
#include "tests/ads/AdsTestSupport.h"

namespace tq::testing {

// The four units of the fallback chain, in chain order.
enum class Unit { RewardedHigh, RewardedLow, InterstitialHigh, InterstitialLow, None };

inline const char* unitId(Unit unit) {
    switch (unit) {
        case Unit::RewardedHigh: return "rewarded-high";
        case Unit::RewardedLow: return "rewarded-low";
        case Unit::InterstitialHigh: return "interstitial-high";
        case Unit::InterstitialLow: return "interstitial-low";
        case Unit::None: break;
    }
    return "";
}

// A run with both pair controllers whose first loads leave exactly `ready` showable.
struct RewardsRun : AdsRun {
    explicit RewardsRun(Unit ready) {
        h.engine().provide(std::make_unique<ProgressStore>(h.dataDir() / "progress.json", h.log()));
        auto& interstitial = add<InterstitialAdController>("interstitial");
        interstitial._adUnitIdHigh = unitId(Unit::InterstitialHigh);
        interstitial._adUnitIdLow = unitId(Unit::InterstitialLow);
        auto& rewarded = add<RewardedAdController>("rewarded");
        rewarded._adUnitIdHigh = unitId(Unit::RewardedHigh);
        rewarded._adUnitIdLow = unitId(Unit::RewardedLow);
        for (Unit unit : {Unit::RewardedHigh, Unit::RewardedLow, Unit::InterstitialHigh, Unit::InterstitialLow}) {
            if (unit == ready) h.fillNextLoad(unitId(unit));
            else h.failNextLoad(unitId(unit));
        }
        h.runFrames(1);
        h.runGameSeconds(RewardedAdController::kStartDelaySeconds + 2.0);
        loadsBefore = h.services().ads().loadRequestUnits().size();
    }

    ProgressStore& store() { return h.engine().require<ProgressStore>(); }
    // The units asked to load since the set-up's first loads.
    std::vector<std::string> reloads() {
        const auto& all = h.services().ads().loadRequestUnits();
        return {all.begin() + static_cast<std::ptrdiff_t>(loadsBefore), all.end()};
    }

    std::size_t loadsBefore = 0;
};

}  // namespace tq::testing
