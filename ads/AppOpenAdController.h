#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/services/MobileAds.h"
#include "platform/services/WallClock.h"

namespace tq {

// Keeps one app-open ad loaded and shows it when the game comes back to the foreground while
// the ad is still fresh.
class AppOpenAdController : public Behaviour {
public:
    static constexpr double kStartDelaySeconds = 5.0;

    Handle<SceneObject> AdLoadedStatus;
    std::string _adUnitId;
    std::chrono::system_clock::duration TIMEOUT = std::chrono::hours(4);
    WallClock::TimePoint _expireTime{};
    std::shared_ptr<AppOpenAd> _appOpenAd;
    static Handle<AppOpenAdController> instance;

    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;

    void LoadAd();
    void ShowAd();
    void DestroyAd();
    void LogResponseInfo();
    void OnAppStateChanged(AppState state);
    void RegisterEventHandlers(AppOpenAd& ad);

private:
    bool isFresh() const;
    void setLoadedStatus(bool active);
    int appStateSubscription_ = 0;
};

}  // namespace tq
