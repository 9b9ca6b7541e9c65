#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"

namespace tq {

// The ad placement switches: one controller for the whole run, filled from remote configuration
// at start-up. Placements read the fields through `Instance` when they fire.
class FirebaseRemoteConfigController : public Behaviour {
public:
    static Handle<FirebaseRemoteConfigController> Instance;

    bool showAdOnFirstLoading = false;
    bool showAdOnMenu = false;
    bool showAdOnVehicle = false;
    bool showAdOnMode = false;
    bool showAdOnBeforeGameplay = false;
    bool showAdOnMenuBack = false;
    bool showAdOnLevelBack = false;
    bool showAdOnVehicleBack = false;
    bool showAdOnModeBack = false;
    bool showAdOnBonus = false;
    bool showAdOnSetting = false;
    bool showAdOnFreeCoins = false;
    bool showAdOnPauseButton = false;
    bool showAdOnPauseMenuRestart = false;
    bool showAdOnLevelWin = false;
    bool showAdOnLevelFail = false;
    bool showBannerAdsMenu = false;
    bool showBannerAdsGameplay = false;
    bool showBannerAdsEnding = false;
    bool showMRECAdsMenu = false;
    bool showMRECAdsEnding = false;
    bool showAdOnAppOpen = false;

    struct Switch {
        const char* key;
        bool FirebaseRemoteConfigController::*field;
    };
    // The 22 switches in the order they are registered and applied; each field is named after
    // its remote key.
    static const Switch kSwitches[22];

    void onCreate() override;

    void InitializeFirebase();
    void SetupDefaultValues();
    void FetchRemoteConfig();
    void ApplyRemoteValues();
};

}  // namespace tq
