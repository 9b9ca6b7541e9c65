/*
 * Builds the simulated services of a run, connects them and registers them with the engine.
 * installServices settles the configuration, creates one Services object and then provides its
 * parts one by one. Ads and consent are linked by callbacks in the constructor, so neither needs
 * to know the other.
 */
#include "platform/services/Services.h"

#include "platform/app/App.h"
#include "platform/core/Engine.h"

namespace tq {

namespace {

// Nothing is kept anywhere when the run has no data folder.
std::filesystem::path inDataFolder(const Engine& engine, const char* name) {
    return engine.config().dataDir.empty() ? std::filesystem::path() : engine.config().dataDir / name;
}

}  // namespace

// Members are built in the header's order, which puts config_ and scheduler_ before the services
// that receive them.
Services::Services(Engine& engine, ServiceConfig config)
    : config_(std::move(config)),
      scheduler_(engine),
      ads_(engine, scheduler_, config_.ads, config_.seed),
      consent_(engine, scheduler_, config_.consent, config_.ads.deviceId,
               inDataFolder(engine, ConsentInformation::kFileName)),
      remoteConfig_(engine, scheduler_, config_.remoteConfig),
      analytics_(inDataFolder(engine, Analytics::kFileName), engine.log()),
      crashReporter_(inDataFolder(engine, CrashReporter::kFileName)),
      review_(engine, scheduler_) {
    // Ads ask consent before requesting, and consent tells ads when the answer may have changed.
    // Both callbacks hold `this`, so the object must stay at its address.
    ads_.setRequestsAllowed([this] { return consent_.canRequestAds(); });
    consent_.setOnConsentChanged([this] { ads_.requestsAllowedChanged(); });
}

// Switching off passes an empty optional to the same three services.
void Services::setAutomaticPolicy(bool on) {
    std::optional<AutomaticPolicyConfig> policy;
    if (on) policy = config_.automatic;
    ads_.setAutomaticPolicy(policy);
    consent_.setAutomaticPolicy(policy);
    review_.setAutomaticPolicy(policy);
}

// A ready config wins over a file, and with neither the defaults apply. The engine's seed replaces
// the one in the config in every case.
Services& installServices(Engine& engine, const ServicesSetup& setup) {
    ServiceConfig config;
    if (setup.config) config = *setup.config;
    else if (setup.configFile) config = loadServiceConfig(*setup.configFile, engine.log());
    config.seed = engine.config().seed;
    if (setup.offline) engine.app().setReachability(Reachability::NotReachable);

    Services& services = engine.provide(std::make_unique<Services>(engine, std::move(config)));
    services.setAutomaticPolicy(setup.automaticPolicy);
    if (setup.installCrashReporter && !services.crashReporter().install())
        engine.log().warning("Crash reporting: another reporter is already installed; this run reports no crashes.");
    engine.provide(services.ads());
    engine.provide(services.consent());
    engine.provide(services.remoteConfig());
    engine.provide(services.analytics());
    engine.provide(services.crashReporter());
    engine.provide(services.review());
    engine.provide(services.clock());
    return services;
}

}  // namespace tq
