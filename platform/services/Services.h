#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/services/Analytics.h"
#include "platform/services/ConsentInformation.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/MobileAds.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ReviewService.h"
#include "platform/services/ServiceConfig.h"
#include "platform/services/ServiceScheduler.h"
#include "platform/services/WallClock.h"

namespace tq {

class Engine;

struct ServicesSetup {
    // The services file; without one the built-in defaults apply (tests).
    std::optional<std::filesystem::path> configFile;
    // Used instead of a file when set (tests).
    std::optional<ServiceConfig> config;
    bool offline = false;
    // Headless runs: shown ads close themselves and the consent form answers itself.
    bool automaticPolicy = false;
    bool installCrashReporter = false;
};

// The simulated services of one run, owned by its engine.
class Services {
public:
    Services(Engine& engine, ServiceConfig config);

    const ServiceConfig& config() const { return config_; }
    ServiceScheduler& scheduler() { return scheduler_; }
    MobileAds& ads() { return ads_; }
    ConsentInformation& consent() { return consent_; }
    RemoteConfig& remoteConfig() { return remoteConfig_; }
    Analytics& analytics() { return analytics_; }
    CrashReporter& crashReporter() { return crashReporter_; }
    ReviewService& review() { return review_; }
    WallClock& clock() { return clock_; }
    void setAutomaticPolicy(bool on);

private:
    ServiceConfig config_;
    ServiceScheduler scheduler_;
    WallClock clock_;
    MobileAds ads_;
    ConsentInformation consent_;
    RemoteConfig remoteConfig_;
    Analytics analytics_;
    CrashReporter crashReporter_;
    ReviewService review_;
};

// Creates the services of a run, headless or windowed, and provides each of them to the engine
// (engine.require<MobileAds>(), <ConsentInformation>, <RemoteConfig>, <Analytics>,
// <CrashReporter>, <ReviewService>, <WallClock>, <Services>).
Services& installServices(Engine& engine, const ServicesSetup& setup);

}  // namespace tq
