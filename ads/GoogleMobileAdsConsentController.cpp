/*
 * Asks the consent service for the player's status, shows its forms when needed and reports the
 * outcome to the caller as an optional error message. GatherConsent and ShowPrivacyOptionsForm
 * wrap the caller's completion with withErrorPopup, so one call informs the caller first and the
 * pop-up second. The privacy button is refreshed before that call, since UpdateErrorPopup may
 * enable the button and a later refresh could disable it again.
 */
#include "ads/GoogleMobileAdsConsentController.h"

#include "ads/GoogleMobileAdsController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/ConsentInformation.h"

namespace tq {

bool GoogleMobileAdsConsentController::CanRequestAds() const {
    return engine().require<ConsentInformation>().canRequestAds();
}

void GoogleMobileAdsConsentController::onFirstFrame() {
    if (_errorPopup) _errorPopup->setActive(false);
}

GoogleMobileAdsConsentController::Completion GoogleMobileAdsConsentController::withErrorPopup(Completion onComplete) {
    Handle<GoogleMobileAdsConsentController> self(this);
    // The caller's completion runs even when this controller is gone; only the pop-up needs it. An
    // empty completion is allowed.
    return [self, onComplete = std::move(onComplete)](std::optional<std::string> error) {
        if (onComplete) onComplete(error);
        if (self) self->UpdateErrorPopup(error);
    };
}

void GoogleMobileAdsConsentController::GatherConsent(Completion onComplete) {
    log().info("Gathering consent.");
    ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    parameters.consentDebugSettings.debugGeography = DebugGeography::Disabled;
    parameters.consentDebugSettings.testDeviceHashedIds = GoogleMobileAdsController::TestDeviceIds;
    Completion done = withErrorPopup(std::move(onComplete));
    Handle<GoogleMobileAdsConsentController> self(this);
    ConsentInformation& consent = engine().require<ConsentInformation>();
    // One of three exits calls done: an update error, ads already allowed without a form, or the
    // end of the form step, with or without an error.
    consent.update(parameters, [self, done, &consent](std::optional<FormError> updateError) {
        if (self) self->UpdatePrivacyButton();
        if (updateError) return done(updateError->message);
        if (consent.canRequestAds()) return done(std::nullopt);
        consent.loadAndShowConsentFormIfRequired([self, done](std::optional<FormError> formError) {
            if (self) self->UpdatePrivacyButton();
            done(formError ? std::optional<std::string>(formError->message) : std::nullopt);
        });
    });
}

void GoogleMobileAdsConsentController::ShowPrivacyOptionsForm(Completion onComplete) {
    log().info("Showing privacy options form.");
    Completion done = withErrorPopup(std::move(onComplete));
    Handle<GoogleMobileAdsConsentController> self(this);
    engine().require<ConsentInformation>().showPrivacyOptionsForm([self, done](std::optional<FormError> error) {
        if (self) self->UpdatePrivacyButton();
        done(error ? std::optional<std::string>(error->message) : std::nullopt);
    });
}

void GoogleMobileAdsConsentController::ResetConsentInformation() {
    engine().require<ConsentInformation>().reset();
    UpdatePrivacyButton();
}

void GoogleMobileAdsConsentController::UpdatePrivacyButton() {
    if (!_privacyButton) return;
    _privacyButton->interactable = engine().require<ConsentInformation>().privacyOptionsRequirementStatus() ==
                                   PrivacyOptionsRequirementStatus::Required;
}

void GoogleMobileAdsConsentController::UpdateErrorPopup(std::optional<std::string> message) {
    // No message or an empty one leaves the pop-up as it is; it does not close one that is already
    // open.
    if (!message || message->empty()) return;
    if (_errorText) _errorText->text = *message;
    if (_errorPopup) _errorPopup->setActive(true);
    // Enabled whatever the requirement status says, until the next UpdatePrivacyButton.
    if (_privacyButton) _privacyButton->interactable = true;
}

}  // namespace tq
