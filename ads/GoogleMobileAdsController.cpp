/*
 * Sets up the ad SDK on the first frame and starts it as soon as consent allows. The start has
 * three triggers: consent already on record at the first frame, the end of consent gathering, and
 * the end of the privacy options form. They go through InitializeGoogleMobileAds, where the shared
 * `_isInitialized` lets one start through and turns the others away unless that start failed.
 */
#include "ads/GoogleMobileAdsController.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunStatics.h"
#include "platform/services/ConsentInformation.h"
#include "platform/services/MobileAds.h"

namespace tq {

std::vector<std::string> GoogleMobileAdsController::TestDeviceIds;
std::optional<bool> GoogleMobileAdsController::_isInitialized;

namespace {
// A true left over in `_isInitialized` would make InitializeGoogleMobileAds return at once.
const bool kStaticsReset = RunStatics::add([] {
    GoogleMobileAdsController::TestDeviceIds.clear();
    GoogleMobileAdsController::_isInitialized.reset();
});
}  // namespace

void GoogleMobileAdsController::onFirstFrame() {
    MobileAds& ads = engine().require<MobileAds>();
    // These settings come before the consent test because that can start the SDK in the same call.
    ads.setAppPauseOnBackground(true);
    ads.setRaiseAdEventsOnMainThread(true);
    ads.setRequestConfiguration({TestDeviceIds});
    if (_consentController->CanRequestAds()) InitializeGoogleMobileAds();
    // Consent is gathered even when the SDK has just been started; the start attempt that follows
    // it then returns at once.
    InitializeGoogleMobileAdsConsent();
}

void GoogleMobileAdsController::InitializeGoogleMobileAds() {
    // Tests for presence, not for the value: false means a start is under way and must block a
    // second one as much as true does.
    if (_isInitialized.has_value()) return;
    _isInitialized = false;
    log().info("Google Mobile Ads Initializing.");
    Handle<GoogleMobileAdsController> self(this);
    engine().require<MobileAds>().initialize([self](const InitializationStatus* status) {
        if (!self) return;
        if (status == nullptr) {
            self->log().error("Google Mobile Ads initialization failed.");
            // Back to absent, so that a later consent result can try again.
            _isInitialized.reset();
            return;
        }
        for (const auto& [adapter, adapterStatus] : status->adapterStatusMap)
            self->log().info("Adapter " + adapter + " is " + adapterStateName(adapterStatus.initializationState));
        self->log().info("Google Mobile Ads initialization complete.");
        _isInitialized = true;
    });
}

void GoogleMobileAdsController::InitializeGoogleMobileAdsConsent() {
    log().info("Google Mobile Ads gathering consent.");
    Handle<GoogleMobileAdsController> self(this);
    _consentController->GatherConsent([self](std::optional<std::string> error) {
        if (!self) return;
        if (error) {
            self->log().error("Failed to gather consent with error: " + *error);
        } else {
            self->log().info(std::string("Google Mobile Ads consent updated: ") +
                             consentStatusName(self->engine().require<ConsentInformation>().consentStatus()));
        }
        // Reached after an error too, because consent given before may still allow ads.
        if (self->_consentController && self->_consentController->CanRequestAds()) self->InitializeGoogleMobileAds();
    });
}

void GoogleMobileAdsController::OpenAdInspector() {
    log().info("Opening ad Inspector.");
    Handle<GoogleMobileAdsController> self(this);
    engine().require<MobileAds>().openAdInspector([self](std::optional<AdError> error) {
        if (!self) return;
        if (error) self->log().error("Ad Inspector failed to open with error: " + error->text());
        else self->log().info("Ad Inspector opened successfully.");
    });
}

void GoogleMobileAdsController::OpenPrivacyOptions() {
    Handle<GoogleMobileAdsController> self(this);
    _consentController->ShowPrivacyOptionsForm([self](std::optional<std::string> error) {
        if (!self) return;
        if (error) self->log().error("Failed to show consent privacy form with error: " + *error);
        else self->log().info("Privacy form opened successfully.");
        // A player who said no at first may say yes here; the ads start then.
        if (self->_consentController && self->_consentController->CanRequestAds()) self->InitializeGoogleMobileAds();
    });
}

}  // namespace tq
