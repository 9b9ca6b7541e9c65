#pragma once

#include <memory>
#include <string>

#include "ads/AdLoadReport.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/services/MobileAds.h"

namespace tq {

// What the interstitial and the rewarded controllers share: a High unit (first choice) and a
// Low unit, each kept loaded and reloaded after every show of its own ad. Each controller gives
// its start delay and messages, holds the two ads in fields of its own names, shows an ad its
// way, and publishes its own `instance`.
template <class Ad>
class PairAdControllerBase : public Behaviour {
public:
    Handle<SceneObject> AdLoadedStatus;
    std::string _adUnitIdHigh;
    std::string _adUnitIdLow;

    void LoadAdHigh() { load(true); }
    void LoadAdLow() { load(false); }
    // The High ad if it can show, else the Low ad (and a High load), else a load of both.
    void ShowAd();
    void RegisterReloadHandlerHigh(Ad& ad) { registerReloadHandler(ad, true); }
    void RegisterReloadHandlerLow(Ad& ad) { registerReloadHandler(ad, false); }

protected:
    struct Messages {
        AdLoadMessages load;
        const char* destroying;
        const char* loading;
        const char* closed;
        const char* failedToOpen;  // followed by the error's text
        const char* showingHigh;
        const char* showingLow;
        const char* notReady;
    };
    PairAdControllerBase(double startDelaySeconds, const Messages& messages)
        : startDelaySeconds_(startDelaySeconds), messages_(messages) {}

    // Schedules the first loads; the derived controller then publishes itself.
    void scheduleFirstLoads();
    virtual std::shared_ptr<Ad>& slot(bool high) = 0;
    virtual void present(Ad& ad) = 0;
    // Step one of a load: the ad of the unit, if any, goes.
    virtual void destroyBeforeLoad(bool high) { destroyUnit(high); }
    void destroyUnit(bool high);
    void setLoadedStatus(bool active);

private:
    void load(bool high);
    void registerReloadHandler(Ad& ad, bool high);

    double startDelaySeconds_;
    Messages messages_;
};

extern template class PairAdControllerBase<InterstitialAd>;
extern template class PairAdControllerBase<RewardedAd>;

}  // namespace tq
