#include "ads/InterstitialAdController.h"

#include "ads/AdLoadReport.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunStatics.h"

namespace tq {

Handle<InterstitialAdController> InterstitialAdController::instance;

namespace {
const AdLoadMessages kLoadMessages = {
    "Interstitial ad failed to load an ad with error : ",
    "Unexpected error: Interstitial load event fired with null ad and null error.",
    "Interstitial ad loaded with response : ",
};
const bool kInstanceReset = RunStatics::add([] { InterstitialAdController::instance.reset(); });
}  // namespace

void InterstitialAdController::onFirstFrame() {
    invoke("LoadAdHigh", kStartDelaySeconds, &InterstitialAdController::LoadAdHigh);
    invoke("LoadAdLow", kStartDelaySeconds, &InterstitialAdController::LoadAdLow);
    instance = this;
}

void InterstitialAdController::setLoadedStatus(bool active) {
    if (AdLoadedStatus) AdLoadedStatus->setActive(active);
}

void InterstitialAdController::LoadAdHigh() { load(true); }

void InterstitialAdController::LoadAdLow() { load(false); }

void InterstitialAdController::load(bool high) {
    std::shared_ptr<InterstitialAd>& ad = slot(high);
    if (ad) {
        log().info("Destroying interstitial ad.");
        ad->destroy();
        ad.reset();
    }
    log().info("Loading interstitial ad.");
    Handle<InterstitialAdController> self(this);
    engine().require<MobileAds>().loadInterstitialAd(
        high ? _adUnitIdHigh : _adUnitIdLow, AdRequest{},
        [self, high](std::shared_ptr<InterstitialAd> loaded, std::optional<AdError> error) {
            if (!self || !reportAdLoad(self->log(), kLoadMessages, loaded, error)) return;
            self->slot(high) = loaded;
            if (high) self->RegisterReloadHandlerHigh(*loaded);
            else self->RegisterReloadHandlerLow(*loaded);
            self->setLoadedStatus(true);
        });
}

void InterstitialAdController::RegisterReloadHandlerHigh(InterstitialAd& ad) { registerReloadHandler(ad, true); }

void InterstitialAdController::RegisterReloadHandlerLow(InterstitialAd& ad) { registerReloadHandler(ad, false); }

void InterstitialAdController::registerReloadHandler(InterstitialAd& ad, bool high) {
    Handle<InterstitialAdController> self(this);
    ad.onAdFullScreenContentClosed = [self, high] {
        if (!self) return;
        self->log().info("Interstitial Ad full screen content closed.");
        self->load(high);
    };
    ad.onAdFullScreenContentFailed = [self, high](const AdError& error) {
        if (!self) return;
        self->log().error("Interstitial ad failed to open full screen content with error : " + error.text());
        self->load(high);
    };
}

void InterstitialAdController::ShowAd() {
    if (_interstitialAdHigh && _interstitialAdHigh->canShowAd()) {
        log().info("Showing interstitial ad High.");
        _interstitialAdHigh->show();
    } else if (_interstitialAdLow && _interstitialAdLow->canShowAd()) {
        log().info("Showing interstitial ad Low.");
        _interstitialAdLow->show();
        LoadAdHigh();
    } else {
        log().error("Interstitial ad is not ready yet.");
        LoadAdHigh();
        LoadAdLow();
    }
    setLoadedStatus(false);
}

void InterstitialAdController::DestroyAd() {
    for (bool high : {true, false}) {
        std::shared_ptr<InterstitialAd>& ad = slot(high);
        if (!ad) continue;
        log().info("Destroying interstitial ad.");
        ad->destroy();
        ad.reset();
    }
    setLoadedStatus(false);
}

}  // namespace tq
