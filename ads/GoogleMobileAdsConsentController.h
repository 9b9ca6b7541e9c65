#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"

namespace tq {

// Runs the consent flow of the ad SDK's consent service and keeps the privacy button and the
// error pop-up in step with it.
class GoogleMobileAdsConsentController : public Behaviour {
public:
    // Receives the error's message, or nothing when there was no error.
    using Completion = std::function<void(std::optional<std::string> error)>;

    Handle<Button> _privacyButton;
    Handle<SceneObject> _errorPopup;
    Handle<Text> _errorText;

    bool CanRequestAds() const;

    void onFirstFrame() override;

    void GatherConsent(Completion onComplete);
    void ShowPrivacyOptionsForm(Completion onComplete);
    void ResetConsentInformation();
    void UpdatePrivacyButton();
    void UpdateErrorPopup(std::optional<std::string> message);

private:
    // Every outcome also reaches the error pop-up, after the caller's completion.
    Completion withErrorPopup(Completion onComplete);
};

}  // namespace tq
