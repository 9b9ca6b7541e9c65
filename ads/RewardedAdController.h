#pragma once

#include <memory>

#include "ads/PairAdControllerBase.h"

namespace tq {

// Keeps the High and the Low rewarded unit loaded, reloading each after every show.
class RewardedAdController : public PairAdControllerBase<RewardedAd> {
public:
    static constexpr double kStartDelaySeconds = 6.0;

    std::shared_ptr<RewardedAd> _rewardedAdHigh;
    std::shared_ptr<RewardedAd> _rewardedAdLow;
    static Handle<RewardedAdController> instance;

    RewardedAdController();
    void onFirstFrame() override;

    void DestroyAdHigh();
    void DestroyAdLow();
    void LogResponseInfo();

protected:
    std::shared_ptr<RewardedAd>& slot(bool high) override { return high ? _rewardedAdHigh : _rewardedAdLow; }
    // Shown with a callback that logs the earned reward.
    void present(RewardedAd& ad) override;
    // The rewarded loads go through the destroy operations, which also switch the status off.
    void destroyBeforeLoad(bool high) override { high ? DestroyAdHigh() : DestroyAdLow(); }
};

}  // namespace tq
