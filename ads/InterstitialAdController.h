#pragma once

#include <memory>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/services/MobileAds.h"

namespace tq {

// Keeps the High and the Low interstitial unit loaded, reloading each after every show.
class InterstitialAdController : public Behaviour {
public:
    static constexpr double kStartDelaySeconds = 5.0;

    Handle<SceneObject> AdLoadedStatus;
    std::string _adUnitIdHigh;
    std::string _adUnitIdLow;
    std::shared_ptr<InterstitialAd> _interstitialAdHigh;
    std::shared_ptr<InterstitialAd> _interstitialAdLow;
    static Handle<InterstitialAdController> instance;

    void onFirstFrame() override;

    void LoadAdHigh();
    void LoadAdLow();
    // The High ad if it can show, else the Low ad, else a reload of both.
    void ShowAd();
    void DestroyAd();
    void RegisterReloadHandlerHigh(InterstitialAd& ad);
    void RegisterReloadHandlerLow(InterstitialAd& ad);

private:
    void load(bool high);
    void registerReloadHandler(InterstitialAd& ad, bool high);
    std::shared_ptr<InterstitialAd>& slot(bool high) { return high ? _interstitialAdHigh : _interstitialAdLow; }
    void setLoadedStatus(bool active);
};

}  // namespace tq
