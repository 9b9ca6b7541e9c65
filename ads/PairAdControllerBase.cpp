/*
 * Takes two ad units through a repeating cycle of load, show and reload, for interstitial and
 * rewarded ads alike. scheduleFirstLoads starts the cycle, load fills a slot that the derived
 * class supplies, and the handlers put on each loaded ad call load again once it closes or fails
 * to open. ShowAd picks from the same slots.
 */
#include "ads/PairAdControllerBase.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace tq {

namespace {

// The ad type in the callback picks the overload, so load can stay one template.
void requestLoad(MobileAds& ads, const std::string& unit, AdLoadCompletion<InterstitialAd> done) {
    ads.loadInterstitialAd(unit, AdRequest{}, std::move(done));
}

void requestLoad(MobileAds& ads, const std::string& unit, AdLoadCompletion<RewardedAd> done) {
    ads.loadRewardedAd(unit, AdRequest{}, std::move(done));
}

}  // namespace

template <class Ad>
void PairAdControllerBase<Ad>::scheduleFirstLoads() {
    invoke("LoadAdHigh", startDelaySeconds_, &PairAdControllerBase::LoadAdHigh);
    invoke("LoadAdLow", startDelaySeconds_, &PairAdControllerBase::LoadAdLow);
}

template <class Ad>
void PairAdControllerBase<Ad>::setLoadedStatus(bool active) {
    if (AdLoadedStatus) AdLoadedStatus->setActive(active);
}

template <class Ad>
void PairAdControllerBase<Ad>::destroyUnit(bool high) {
    std::shared_ptr<Ad>& ad = slot(high);
    if (!ad) return;
    log().info(messages_.destroying);
    ad->destroy();
    ad.reset();
}

template <class Ad>
void PairAdControllerBase<Ad>::load(bool high) {
    destroyBeforeLoad(high);
    log().info(messages_.loading);
    Handle<PairAdControllerBase> self(this);
    requestLoad(engine().require<MobileAds>(), high ? _adUnitIdHigh : _adUnitIdLow,
                [self, high](std::shared_ptr<Ad> loaded, std::optional<AdError> error) {
                    // The answer may come after the controller is gone, so the handle is tested
                    // first. A failed load leaves the slot empty and is not retried here: a later
                    // ShowAd requests High when it cannot show it, and Low when neither can show.
                    if (!self || !reportAdLoad(self->log(), self->messages_.load, loaded, error)) return;
                    self->slot(high) = loaded;
                    if (high) self->RegisterReloadHandlerHigh(*loaded);
                    else self->RegisterReloadHandlerLow(*loaded);
                    self->setLoadedStatus(true);
                });
}

template <class Ad>
void PairAdControllerBase<Ad>::registerReloadHandler(Ad& ad, bool high) {
    Handle<PairAdControllerBase> self(this);
    ad.onAdFullScreenContentClosed = [self, high] {
        if (!self) return;
        self->log().info(self->messages_.closed);
        self->load(high);
    };
    ad.onAdFullScreenContentFailed = [self, high](const AdError& error) {
        if (!self) return;
        self->log().error(self->messages_.failedToOpen + error.text());
        self->load(high);
    };
}

template <class Ad>
void PairAdControllerBase<Ad>::ShowAd() {
    std::shared_ptr<Ad>& high = slot(true);
    std::shared_ptr<Ad>& low = slot(false);
    if (high && high->canShowAd()) {
        log().info(messages_.showingHigh);
        present(*high);
    } else if (low && low->canShowAd()) {
        log().info(messages_.showingLow);
        present(*low);
        // Low reloads through its own handlers, but High had no show to trigger a reload.
        LoadAdHigh();
    } else {
        log().error(messages_.notReady);
        LoadAdHigh();
        LoadAdLow();
    }
    setLoadedStatus(false);
}

// The template bodies are visible only here, so another ad type needs its own instantiation and
// requestLoad overload.
template class PairAdControllerBase<InterstitialAd>;
template class PairAdControllerBase<RewardedAd>;

}  // namespace tq
