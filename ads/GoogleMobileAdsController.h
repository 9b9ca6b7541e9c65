#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ads/GoogleMobileAdsConsentController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"

namespace tq {

// Configures and starts the ad SDK, once consent allows it.
class GoogleMobileAdsController : public Behaviour {
public:
    // Registered with the SDK and the consent service; configuration, set by the scene.
    static std::vector<std::string> TestDeviceIds;
    // Absent: not started (or the start failed); false: starting; true: started.
    static std::optional<bool> _isInitialized;

    Handle<GoogleMobileAdsConsentController> _consentController;

    void onFirstFrame() override;

    void InitializeGoogleMobileAds();
    void InitializeGoogleMobileAdsConsent();
    void OpenAdInspector();
    void OpenPrivacyOptions();
};

}  // namespace tq
