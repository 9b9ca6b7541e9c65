/*
 * Holds at most one app-open ad and presents it when the app returns to the foreground. Creation
 * subscribes to app state changes, and the first frame schedules the first load 5 seconds later. A
 * completed load stores the ad, sets its expiry time and attaches the event handlers. Closing the
 * ad, or failing to open it, starts the next load, so the cycle continues without outside calls.
 * Callbacks given to the SDK hold a Handle and test it, because they can run after the controller
 * is gone.
 */
#include "ads/AppOpenAdController.h"

#include "ads/AdLoadReport.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunStatics.h"

namespace tq {

Handle<AppOpenAdController> AppOpenAdController::instance;

namespace {
// "with  null": two spaces, as the game has always written it.
const AdLoadMessages kLoadMessages = {
    "App open ad failed to load an ad with error : ",
    "Unexpected error: App open ad load event fired with  null ad and null error.",
    "App open ad loaded with response : ",
};
// The bool is there so that the call runs during static initialisation; the function it registers
// empties the handle.
const bool kAppOpenInstanceReset = RunStatics::add([] { AppOpenAdController::instance.reset(); });
}  // namespace

void AppOpenAdController::onCreate() {
    Handle<AppOpenAdController> self(this);
    appStateSubscription_ = engine().require<MobileAds>().appStateNotifier().subscribe([self](AppState state) {
        if (self) self->OnAppStateChanged(state);
    });
}

void AppOpenAdController::onDestroy() {
    engine().require<MobileAds>().appStateNotifier().unsubscribe(appStateSubscription_);
}

void AppOpenAdController::onFirstFrame() {
    instance = this;
    invoke("LoadAd", kStartDelaySeconds, &AppOpenAdController::LoadAd);
}

void AppOpenAdController::setLoadedStatus(bool active) {
    if (AdLoadedStatus) AdLoadedStatus->setActive(active);
}

// The comparison is strict: with the default TIMEOUT of 4 hours, an ad loaded at 10:00 is fresh
// until just before 14:00 and refused from 14:00 on.
bool AppOpenAdController::isFresh() const {
    return _appOpenAd && _appOpenAd->canShowAd() && engine().require<WallClock>().now() < _expireTime;
}

void AppOpenAdController::LoadAd() {
    // The old ad goes first, which also turns the loaded indicator off until the new one arrives.
    if (_appOpenAd) DestroyAd();
    log().info("Loading app open ad.");
    Handle<AppOpenAdController> self(this);
    engine().require<MobileAds>().loadAppOpenAd(
        _adUnitId, AdRequest{}, [self](std::shared_ptr<AppOpenAd> loaded, std::optional<AdError> error) {
            // The handle is tested first because the log is reached through it; a true report then
            // guarantees that loaded is not null for the lines below.
            if (!self || !reportAdLoad(self->log(), kLoadMessages, loaded, error)) return;
            self->_appOpenAd = loaded;
            self->_expireTime = self->engine().require<WallClock>().now() + self->TIMEOUT;
            self->RegisterEventHandlers(*loaded);
            self->setLoadedStatus(true);
        });
}

void AppOpenAdController::RegisterEventHandlers(AppOpenAd& ad) {
    Handle<AppOpenAdController> self(this);
    ad.onAdPaid = [self](const AdValue& value) {
        if (self)
            self->log().info("App open ad paid " + std::to_string(value.valueMicros) + " " + value.currencyCode + ".");
    };
    ad.onAdImpressionRecorded = [self] {
        if (self) self->log().info("App open ad recorded an impression.");
    };
    ad.onAdClicked = [self] {
        if (self) self->log().info("App open ad was clicked.");
    };
    ad.onAdFullScreenContentOpened = [self] {
        if (!self) return;
        self->log().info("App open ad full screen content opened.");
        self->setLoadedStatus(false);
    };
    ad.onAdFullScreenContentClosed = [self] {
        if (!self) return;
        self->log().info("App open ad full screen content closed.");
        self->LoadAd();
    };
    ad.onAdFullScreenContentFailed = [self](const AdError& error) {
        if (!self) return;
        self->LoadAd();
        self->log().error("App open ad failed to open full screen content with error : " + error.text());
    };
}

void AppOpenAdController::OnAppStateChanged(AppState state) {
    log().info(std::string("App State changed to : ") + appStateName(state));
    if (state != AppState::Foreground) return;
    Handle<AppOpenAdController> self(this);
    // Freshness is tested in the callback, when the ad would be shown, so a missing or expired ad
    // passes quietly here; ShowAd called directly logs an error and reloads instead.
    engine().require<MobileAds>().initialize([self](const InitializationStatus*) {
        if (self && self->isFresh()) self->ShowAd();
    });
}

void AppOpenAdController::ShowAd() {
    if (isFresh()) {
        log().info("Showing app open ad.");
        _appOpenAd->show();
    } else {
        log().error("App open ad is not ready yet.");
        LoadAd();
    }
    setLoadedStatus(false);
}

void AppOpenAdController::DestroyAd() {
    if (_appOpenAd) {
        log().info("Destroying app open ad.");
        _appOpenAd->destroy();
        _appOpenAd.reset();
    }
    setLoadedStatus(false);
}

void AppOpenAdController::LogResponseInfo() {
    if (_appOpenAd) log().info(_appOpenAd->responseInfo().description());
}

}  // namespace tq
