#pragma once

#include "ads/FirebaseRemoteConfigController.h"
#include "ads/InterstitialAdController.h"

namespace tq::LevelAds {

// Whether a placement switch is on; off while the switch controller is not there.
inline bool switchOn(bool FirebaseRemoteConfigController::*field) {
    const FirebaseRemoteConfigController* switches = FirebaseRemoteConfigController::Instance.get();
    return switches != nullptr && switches->*field;
}

// Asks the interstitial controller for an interstitial, when there is one.
inline void showInterstitial() {
    if (InterstitialAdController* ads = InterstitialAdController::instance.get()) ads->ShowAd();
}

}  // namespace tq::LevelAds
