#pragma once

#include <functional>
#include <string>

namespace tq {

class Engine;

// What one reward flow adds to the fallback chain; every step may be left empty.
struct RewardedFlowSteps {
    // Runs once a ready unit is found, before its show request, with the branch's log text
    // ("Showing rewarded ad High." and so on). Empty: the text is written to the log alone. A flow
    // that sets it writes the log line itself, after its labels.
    std::function<void(const std::string& logText)> announcement;
    // The reward, right after the show request returns.
    std::function<void()> grant;
    // Extra work when no unit is ready: before the four reloads, and after them.
    std::function<void()> notReadyEarly;
    std::function<void()> notReadyLate;
};

// The one way every reward is paid: shows the first ready unit of rewarded High, rewarded Low,
// interstitial High and interstitial Low, grants the reward at once, and reloads the units it
// found not ready; with none ready it logs an error, reloads all four and grants nothing.
// A missing ad controller counts as a controller whose units are absent.
void ShowRewardedWithFallback(Engine& engine, const RewardedFlowSteps& steps);

// Whether the chain would find a ready unit now (nothing is shown or loaded).
bool anyRewardedFallbackReady();

}  // namespace tq
