#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tq {

class Log;

// An error the simulated ad network answers with (no fill, no network).
struct AdErrorConfig {
    int code = 0;
    std::string message;
};

// Ad unit identifiers the game's controllers use.
struct AdUnitIds {
    std::string interstitialHigh = "tq-interstitial-high";
    std::string interstitialLow = "tq-interstitial-low";
    std::string rewardedHigh = "tq-rewarded-high";
    std::string rewardedLow = "tq-rewarded-low";
    std::string banner = "tq-banner";
    std::string mrec = "tq-mrec";
    std::string appOpen = "tq-app-open";
};

// How the simulated ad network behaves.
struct AdNetworkConfig {
    AdUnitIds units;
    std::vector<std::string> testDeviceIds = {"SIMULATOR"};
    std::string deviceId = "SIMULATOR";
    double initializeLatencySeconds = 0.5;
    double loadLatencySeconds = 1.0;
    // Share of loads that receive an ad, 0 to 1; per unit where `unitFillRates` names it.
    double fillRate = 1.0;
    std::map<std::string, double, std::less<>> unitFillRates;
    AdErrorConfig noFillError{3, "No fill."};
    AdErrorConfig networkError{2, "Network error: the ad server cannot be reached."};
    // Adapter name to "Ready" or "NotReady", as the start-up reports them.
    std::map<std::string, std::string> adapters = {{"trailquads.SimulatedAdNetwork", "Ready"}};
    double rewardCountdownSeconds = 5.0;
    double rewardAmount = 10.0;
    std::string rewardType = "coins";
};

struct ConsentConfig {
    // "EEA": the user's choice is required before ads; anything else: not required.
    std::string region = "EEA";
    double updateLatencySeconds = 0.3;
};

struct RemoteConfigConfig {
    // The "server" values; a relative path is taken from the folder of the services file.
    std::filesystem::path file;
    double fetchLatencySeconds = 0.5;
    std::string dependencyStatus = "Available";
};

// What a run does on its own where a player would act (headless runs).
struct AutomaticPolicyConfig {
    double closeAdAfterSeconds = 3.0;
    double answerConsentAfterSeconds = 1.0;
    bool grantConsent = true;
};

struct ServiceConfig {
    AdNetworkConfig ads;
    ConsentConfig consent;
    RemoteConfigConfig remoteConfig;
    AutomaticPolicyConfig automatic;
    std::uint64_t seed = 1;
};

// Reads the services file. Problems are written to `log` naming the file, the key and what was
// expected; the values concerned keep their defaults.
ServiceConfig loadServiceConfig(const std::filesystem::path& file, Log& log);
// The same from text (tests, and the file once read); `fileName` names it in messages.
ServiceConfig parseServiceConfig(const std::string& text, const std::string& fileName, Log& log);

}  // namespace tq
