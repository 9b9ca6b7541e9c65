/*
 * Fills the ad switches from Firebase Remote Config in a chain of asynchronous steps: check
 * dependencies, register defaults, fetch, activate, copy into the fields. A failed dependency
 * check or fetch ends the chain with a log entry. Until the copy happens the fields keep their
 * initial false, so placements that read them early show no ad. The first controller holds
 * `Instance` and is marked persistent; a later duplicate destroys its own object.
 */
#include "ads/FirebaseRemoteConfigController.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunStatics.h"
#include "platform/services/Analytics.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/RemoteConfig.h"

namespace tq {

Handle<FirebaseRemoteConfigController> FirebaseRemoteConfigController::Instance;

namespace {
const bool kSwitchesInstanceReset = RunStatics::add([] { FirebaseRemoteConfigController::Instance.reset(); });
}  // namespace

using C = FirebaseRemoteConfigController;
// Both loops below walk this table, so a new switch needs a field, a row and a larger size here
// and in the header. Too few rows would compile but leave null keys; too many do not compile.
const C::Switch C::kSwitches[22] = {
    {"showAdOnFirstLoading", &C::showAdOnFirstLoading},
    {"showAdOnMenu", &C::showAdOnMenu},
    {"showAdOnVehicle", &C::showAdOnVehicle},
    {"showAdOnMode", &C::showAdOnMode},
    {"showAdOnBeforeGameplay", &C::showAdOnBeforeGameplay},
    {"showAdOnMenuBack", &C::showAdOnMenuBack},
    {"showAdOnLevelBack", &C::showAdOnLevelBack},
    {"showAdOnVehicleBack", &C::showAdOnVehicleBack},
    {"showAdOnModeBack", &C::showAdOnModeBack},
    {"showAdOnBonus", &C::showAdOnBonus},
    {"showAdOnSetting", &C::showAdOnSetting},
    {"showAdOnFreeCoins", &C::showAdOnFreeCoins},
    {"showAdOnPauseButton", &C::showAdOnPauseButton},
    {"showAdOnPauseMenuRestart", &C::showAdOnPauseMenuRestart},
    {"showAdOnLevelWin", &C::showAdOnLevelWin},
    {"showAdOnLevelFail", &C::showAdOnLevelFail},
    {"showBannerAdsMenu", &C::showBannerAdsMenu},
    {"showBannerAdsGameplay", &C::showBannerAdsGameplay},
    {"showBannerAdsEnding", &C::showBannerAdsEnding},
    {"showMRECAdsMenu", &C::showMRECAdsMenu},
    {"showMRECAdsEnding", &C::showMRECAdsEnding},
    {"showAdOnAppOpen", &C::showAdOnAppOpen},
};

void FirebaseRemoteConfigController::onCreate() {
    // A duplicate leaves before InitializeFirebase, so the values are fetched for the first
    // controller alone.
    if (Instance) {
        engine().destroy(object());
        return;
    }
    Instance = this;
    object().markPersistent();
    InitializeFirebase();
}

void FirebaseRemoteConfigController::InitializeFirebase() {
    Handle<FirebaseRemoteConfigController> self(this);
    engine().require<RemoteConfig>().checkAndFixDependencies([self](DependencyStatus status) {
        if (!self) return;
        if (status == DependencyStatus::Available) {
            self->log().info("Firebase Initialized");
            self->engine().require<Analytics>().setAnalyticsCollectionEnabled(true);
            self->engine().require<CrashReporter>().setReportUncaughtExceptionsAsFatal(true);
            self->SetupDefaultValues();
            self->FetchRemoteConfig();
        } else {
            self->log().error(std::string("Could not resolve Firebase dependencies: ") + dependencyStatusName(status));
        }
    });
}

void FirebaseRemoteConfigController::SetupDefaultValues() {
    std::vector<std::pair<std::string, bool>> defaults;
    // These true defaults belong to Remote Config, not to the fields: a key that the server does
    // not set reads true once the values are applied, though its field started as false.
    for (const Switch& s : kSwitches) defaults.emplace_back(s.key, true);
    engine().require<RemoteConfig>().setDefaults(defaults);
}

void FirebaseRemoteConfigController::FetchRemoteConfig() {
    Handle<FirebaseRemoteConfigController> self(this);
    RemoteConfig& remote = engine().require<RemoteConfig>();
    remote.fetch(0.0, [self, &remote](TaskOutcome outcome) {
        if (!self) return;
        if (outcome != TaskOutcome::Completed) {
            self->log().warning("Fetch failed");
            return;
        }
        // Fetched values cannot be read until they are activated. The changed flag is ignored
        // because the fields need filling even when activation brings nothing new.
        remote.activate([self](bool /*changed*/) {
            if (self) self->ApplyRemoteValues();
        });
    });
}

void FirebaseRemoteConfigController::ApplyRemoteValues() {
    RemoteConfig& remote = engine().require<RemoteConfig>();
    for (const Switch& s : kSwitches) this->*s.field = remote.getValue(s.key).booleanValue();
}

}  // namespace tq
