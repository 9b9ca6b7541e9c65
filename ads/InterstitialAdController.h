#pragma once

#include <memory>

#include "ads/PairAdControllerBase.h"

namespace tq {

// Keeps the High and the Low interstitial unit loaded, reloading each after every show.
class InterstitialAdController : public PairAdControllerBase<InterstitialAd> {
public:
    static constexpr double kStartDelaySeconds = 5.0;

    std::shared_ptr<InterstitialAd> _interstitialAdHigh;
    std::shared_ptr<InterstitialAd> _interstitialAdLow;
    static Handle<InterstitialAdController> instance;

    InterstitialAdController();
    void onFirstFrame() override;

    void DestroyAd();

protected:
    std::shared_ptr<InterstitialAd>& slot(bool high) override { return high ? _interstitialAdHigh : _interstitialAdLow; }
    void present(InterstitialAd& ad) override { ad.show(); }
};

}  // namespace tq
