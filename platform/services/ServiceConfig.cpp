/*
 * Turns the JSON services file into a ServiceConfig. Both entry points parse the input to a JSON
 * object and hand it to readServiceConfig, which starts from the struct defaults and overwrites a
 * value only where the file supplies a usable one. Without a root object the result is the plain
 * defaults, so callers get a complete configuration either way. Within a section the reads come
 * first and the report of unknown keys last.
 */
#include "platform/services/ServiceConfig.h"

#include <optional>

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"

namespace tq {

namespace {

using nlohmann::json;

constexpr const char* kSubject = "Services";
constexpr const char* kBuiltIn = "the built-in ad units and defaults";

// The bounds and the wording of the expectation belong together: a change to one needs the other.
void seconds(JsonSection& section, const char* key, double& value) {
    section.number(key, value, 0.0, 3600.0, "a number of seconds from 0 to 3600");
}

// Takes the error as a whole or not at all. With {"code": 3} and no message the key is reported
// and both defaults stay, so a code from the file is not paired with a default message. An absent
// key is no problem and leaves `value` alone.
void adError(JsonSection& section, const char* key, AdErrorConfig& value) {
    const json* v = section.find(key);
    if (v == nullptr) return;
    if (!v->is_object() || !v->contains("code") || !v->at("code").is_number_integer() ||
        !v->contains("message") || !v->at("message").is_string())
        return section.bad(key, "an object with a whole-number \"code\" and a text \"message\"");
    value = {v->at("code").get<int>(), v->at("message").get<std::string>()};
}

// Expects `root` to be an object, as both callers ensure. Each field is passed by reference with
// its default already in it, which is how a skipped value keeps that default.
ServiceConfig readServiceConfig(const json& root, const JsonSource& source) {
    ServiceConfig config;
    JsonSection top(root, source);
    // Reported here once for the whole section; the reads below still run and leave the ad
    // defaults in place.
    if (top.find("ads") == nullptr) {
        source.fileProblem("has no \"ads\" section", "the built-in ad units and defaults for the ad network");
    }
    JsonSection ads = top.section("ads");
    JsonSection units = ads.section("units");
    AdUnitIds& u = config.ads.units;
    units.text("interstitialHigh", u.interstitialHigh);
    units.text("interstitialLow", u.interstitialLow);
    units.text("rewardedHigh", u.rewardedHigh);
    units.text("rewardedLow", u.rewardedLow);
    units.text("banner", u.banner);
    units.text("mrec", u.mrec);
    units.text("appOpen", u.appOpen);
    ads.texts("testDeviceIds", config.ads.testDeviceIds);
    ads.text("deviceId", config.ads.deviceId);
    seconds(ads, "initializeLatencySeconds", config.ads.initializeLatencySeconds);
    seconds(ads, "loadLatencySeconds", config.ads.loadLatencySeconds);
    ads.number("fillRate", config.ads.fillRate, 0.0, 1.0, "a share from 0 to 1");
    if (const json* rates = ads.find("unitFillRates")) {
        if (!rates->is_object()) {
            ads.bad("unitFillRates", "an object from ad unit to a share from 0 to 1");
        } else {
            // The keys here are ad unit names and not a fixed set, so this section gets no report
            // of unknown keys.
            JsonSection r = ads.section("unitFillRates");
            for (const auto& [unit, value] : rates->items()) {
                // The start value lies outside the valid range and is not stored: an entry is
                // added only when number() accepts it. A bad rate thus drops that one unit and
                // keeps the others.
                double rate = -1.0;
                if (r.number(unit, rate, 0.0, 1.0, "a share from 0 to 1")) config.ads.unitFillRates[unit] = rate;
            }
        }
    }
    adError(ads, "noFillError", config.ads.noFillError);
    adError(ads, "networkError", config.ads.networkError);
    if (const json* adapters = ads.find("adapters")) {
        bool good = adapters->is_object();
        // Collected apart from the config so that one bad state rejects the whole object: {"A":
        // "Ready", "B": "Off"} leaves the default adapters untouched. A good object replaces the
        // defaults instead of adding to them, so {} leaves no adapters.
        std::map<std::string, std::string> read;
        if (good) {
            for (const auto& [name, state] : adapters->items()) {
                if (!state.is_string() || (state != "Ready" && state != "NotReady")) good = false;
                else read[name] = state.get<std::string>();
            }
        }
        if (good) config.ads.adapters = std::move(read);
        else ads.bad("adapters", "an object from adapter name to \"Ready\" or \"NotReady\"");
    }
    seconds(ads, "rewardCountdownSeconds", config.ads.rewardCountdownSeconds);
    ads.number("rewardAmount", config.ads.rewardAmount, 0.0, 1e9, "a number from 0 up");
    ads.text("rewardType", config.ads.rewardType);
    units.reportUnknownKeys();
    ads.reportUnknownKeys();

    JsonSection consent = top.section("consent");
    consent.text("region", config.consent.region);
    seconds(consent, "updateLatencySeconds", config.consent.updateLatencySeconds);
    consent.reportUnknownKeys();

    JsonSection remote = top.section("remoteConfig");
    // Read as text first because the field is a path; an empty text counts as not given.
    std::string file;
    remote.text("file", file);
    if (!file.empty()) config.remoteConfig.file = file;
    seconds(remote, "fetchLatencySeconds", config.remoteConfig.fetchLatencySeconds);
    remote.text("dependencyStatus", config.remoteConfig.dependencyStatus);
    remote.reportUnknownKeys();

    JsonSection automatic = top.section("automatic");
    seconds(automatic, "closeAdAfterSeconds", config.automatic.closeAdAfterSeconds);
    seconds(automatic, "answerConsentAfterSeconds", config.automatic.answerConsentAfterSeconds);
    automatic.boolean("grantConsent", config.automatic.grantConsent);
    automatic.reportUnknownKeys();
    top.reportUnknownKeys();
    // The seed is not read from the file; installServices sets it from the engine's configuration.
    return config;
}

}  // namespace

// A relative remoteConfig.file stays as written here, since text has no folder to resolve it
// against.
ServiceConfig parseServiceConfig(const std::string& text, const std::string& fileName, Log& log) {
    const JsonSource source{kSubject, fileName, log};
    const std::optional<json> root = parseJsonObject(text, source, kBuiltIn);
    return root ? readServiceConfig(*root, source) : ServiceConfig{};
}

ServiceConfig loadServiceConfig(const std::filesystem::path& file, Log& log) {
    const JsonSource source{kSubject, file.string(), log};
    const std::optional<json> root = readJsonFile(file, source, kBuiltIn, /*reportMissing=*/true);
    if (!root) return {};
    ServiceConfig config = readServiceConfig(*root, source);
    // An empty path also counts as relative, so without the first test an unset file would turn
    // into the folder itself. With the services file at cfg/services.json, "remote.json" becomes
    // cfg/remote.json; an absolute path is kept.
    if (!config.remoteConfig.file.empty() && config.remoteConfig.file.is_relative())
        config.remoteConfig.file = file.parent_path() / config.remoteConfig.file;
    return config;
}

}  // namespace tq
