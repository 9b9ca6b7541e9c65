#pragma once

#include <memory>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/services/MobileAds.h"

namespace tq {

// Keeps the High and the Low rewarded unit loaded, reloading each after every show.
class RewardedAdController : public Behaviour {
public:
    static constexpr double kStartDelaySeconds = 6.0;

    Handle<SceneObject> AdLoadedStatus;
    std::string _adUnitIdHigh;
    std::string _adUnitIdLow;
    std::shared_ptr<RewardedAd> _rewardedAdHigh;
    std::shared_ptr<RewardedAd> _rewardedAdLow;
    static Handle<RewardedAdController> instance;

    void onFirstFrame() override;

    void LoadAdHigh();
    void LoadAdLow();
    void ShowAd();
    void DestroyAdHigh();
    void DestroyAdLow();
    void LogResponseInfo();
    void RegisterReloadHandlerHigh(RewardedAd& ad);
    void RegisterReloadHandlerLow(RewardedAd& ad);

private:
    void load(bool high);
    void destroy(bool high);
    void registerReloadHandler(RewardedAd& ad, bool high);
    std::shared_ptr<RewardedAd>& slot(bool high) { return high ? _rewardedAdHigh : _rewardedAdLow; }
    void setLoadedStatus(bool active);
};

}  // namespace tq
