#include "ads/RewardedAdController.h"

#include <sstream>

#include "ads/AdLoadReport.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunStatics.h"

namespace tq {

Handle<RewardedAdController> RewardedAdController::instance;

namespace {
const AdLoadMessages kLoadMessages = {
    "Rewarded ad failed to load an ad with error : ",
    "Unexpected error: Rewarded load event fired with null ad and null error.",
    "Rewarded ad loaded with response : ",
};
const bool kInstanceReset = RunStatics::add([] { RewardedAdController::instance.reset(); });
}  // namespace

void RewardedAdController::onFirstFrame() {
    invoke("LoadAdHigh", kStartDelaySeconds, &RewardedAdController::LoadAdHigh);
    invoke("LoadAdLow", kStartDelaySeconds, &RewardedAdController::LoadAdLow);
    instance = this;
}

void RewardedAdController::setLoadedStatus(bool active) {
    if (AdLoadedStatus) AdLoadedStatus->setActive(active);
}

void RewardedAdController::LoadAdHigh() { load(true); }

void RewardedAdController::LoadAdLow() { load(false); }

void RewardedAdController::load(bool high) {
    if (high) DestroyAdHigh();
    else DestroyAdLow();
    log().info("Loading rewarded ad.");
    Handle<RewardedAdController> self(this);
    engine().require<MobileAds>().loadRewardedAd(
        high ? _adUnitIdHigh : _adUnitIdLow, AdRequest{},
        [self, high](std::shared_ptr<RewardedAd> loaded, std::optional<AdError> error) {
            if (!self || !reportAdLoad(self->log(), kLoadMessages, loaded, error)) return;
            self->slot(high) = loaded;
            if (high) self->RegisterReloadHandlerHigh(*loaded);
            else self->RegisterReloadHandlerLow(*loaded);
            self->setLoadedStatus(true);
        });
}

void RewardedAdController::RegisterReloadHandlerHigh(RewardedAd& ad) { registerReloadHandler(ad, true); }

void RewardedAdController::RegisterReloadHandlerLow(RewardedAd& ad) { registerReloadHandler(ad, false); }

void RewardedAdController::registerReloadHandler(RewardedAd& ad, bool high) {
    Handle<RewardedAdController> self(this);
    ad.onAdFullScreenContentClosed = [self, high] {
        if (!self) return;
        self->log().info("Rewarded Ad full screen content closed.");
        self->load(high);
    };
    ad.onAdFullScreenContentFailed = [self, high](const AdError& error) {
        if (!self) return;
        self->log().error("Rewarded ad failed to open full screen content with error : " + error.text());
        self->load(high);
    };
}

void RewardedAdController::ShowAd() {
    Handle<RewardedAdController> self(this);
    auto onReward = [self](const Reward& reward) {
        if (!self) return;
        std::ostringstream line;
        line << "Rewarded ad granted a reward: " << reward.amount << " " << reward.type;
        self->log().info(line.str());
    };
    if (_rewardedAdHigh && _rewardedAdHigh->canShowAd()) {
        log().info("Showing rewarded ad High.");
        _rewardedAdHigh->show(onReward);
    } else if (_rewardedAdLow && _rewardedAdLow->canShowAd()) {
        log().info("Showing rewarded ad Low.");
        _rewardedAdLow->show(onReward);
        LoadAdHigh();
    } else {
        log().error("Rewarded ad is not ready yet.");
        LoadAdHigh();
        LoadAdLow();
    }
    setLoadedStatus(false);
}

void RewardedAdController::destroy(bool high) {
    std::shared_ptr<RewardedAd>& ad = slot(high);
    if (ad) {
        log().info("Destroying rewarded ad.");
        ad->destroy();
        ad.reset();
    }
    setLoadedStatus(false);
}

void RewardedAdController::DestroyAdHigh() { destroy(true); }

void RewardedAdController::DestroyAdLow() { destroy(false); }

void RewardedAdController::LogResponseInfo() {
    if (_rewardedAdHigh) log().info(_rewardedAdHigh->responseInfo().description());
    if (_rewardedAdLow) log().info(_rewardedAdLow->responseInfo().description());
}

}  // namespace tq
