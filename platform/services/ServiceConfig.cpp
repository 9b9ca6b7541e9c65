#include "platform/services/ServiceConfig.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace tq {

namespace {

using nlohmann::json;

// Reads typed values from one section, writing one message per bad key.
class Reader {
public:
    Reader(const json& section, std::string prefix, const std::string& fileName, Log& log)
        : section_(section), prefix_(std::move(prefix)), fileName_(fileName), log_(log) {}

    void seconds(const char* key, double& value) { number(key, value, 0.0, 3600.0, "a number of seconds from 0 to 3600"); }
    void number(const char* key, double& value, double min, double max, const char* expected) {
        const json* v = find(key);
        if (v == nullptr) return;
        if (!v->is_number() || v->get<double>() < min || v->get<double>() > max) return bad(key, expected);
        value = v->get<double>();
    }
    void integer(const char* key, int& value) {
        const json* v = find(key);
        if (v == nullptr) return;
        if (!v->is_number_integer()) return bad(key, "a whole number");
        value = v->get<int>();
    }
    void text(const char* key, std::string& value) {
        const json* v = find(key);
        if (v == nullptr) return;
        if (!v->is_string() || v->get<std::string>().empty()) return bad(key, "a text that is not empty");
        value = v->get<std::string>();
    }
    void boolean(const char* key, bool& value) {
        const json* v = find(key);
        if (v == nullptr) return;
        if (!v->is_boolean()) return bad(key, "true or false");
        value = v->get<bool>();
    }
    void texts(const char* key, std::vector<std::string>& value) {
        const json* v = find(key);
        if (v == nullptr) return;
        std::vector<std::string> read;
        if (v->is_array()) {
            for (const json& item : *v) {
                if (!item.is_string()) return bad(key, "a list of texts");
                read.push_back(item.get<std::string>());
            }
            value = std::move(read);
            return;
        }
        bad(key, "a list of texts");
    }
    void error(const char* key, AdErrorConfig& value) {
        const json* v = find(key);
        if (v == nullptr) return;
        if (!v->is_object() || !v->contains("code") || !v->at("code").is_number_integer() ||
            !v->contains("message") || !v->at("message").is_string())
            return bad(key, "an object with a whole-number \"code\" and a text \"message\"");
        value = {v->at("code").get<int>(), v->at("message").get<std::string>()};
    }
    // A section inside this one; absent or not an object gives an empty section.
    Reader section(const char* key) {
        const json* v = find(key);
        if (v != nullptr && !v->is_object()) bad(key, "an object");
        return Reader(v != nullptr && v->is_object() ? *v : empty(), prefix_ + key + ".", fileName_, log_);
    }
    const json* find(const char* key) {
        known_.insert(key);
        auto it = section_.find(key);
        return it == section_.end() ? nullptr : &*it;
    }
    // Keys nobody asked for are most likely misspelt; say so rather than ignore them quietly.
    void reportUnknownKeys() {
        for (const auto& [key, value] : section_.items()) {
            if (!known_.contains(key))
                log_.warning("Services: '" + fileName_ + "': key '" + prefix_ + key + "' is not known; it is ignored.");
        }
    }
    void bad(const std::string& key, const char* expected) {
        log_.error("Services: '" + fileName_ + "': key '" + prefix_ + key + "' should be " + expected +
                   "; using the default.");
    }

private:
    static const json& empty() {
        static const json object = json::object();
        return object;
    }
    const json& section_;
    std::string prefix_;
    const std::string& fileName_;
    Log& log_;
    std::set<std::string, std::less<>> known_;
};

}  // namespace

ServiceConfig parseServiceConfig(const std::string& text, const std::string& fileName, Log& log) {
    ServiceConfig config;
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        log.error("Services: '" + fileName +
                  "' is not a JSON object (malformed or cut short); the services run on built-in defaults.");
        return config;
    }
    Reader top(root, "", fileName, log);
    if (top.find("ads") == nullptr) {
        log.error("Services: '" + fileName +
                  "' has no \"ads\" section; the ad network runs on built-in units and defaults.");
    }
    Reader ads = top.section("ads");
    Reader units = ads.section("units");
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
    ads.seconds("initializeLatencySeconds", config.ads.initializeLatencySeconds);
    ads.seconds("loadLatencySeconds", config.ads.loadLatencySeconds);
    ads.number("fillRate", config.ads.fillRate, 0.0, 1.0, "a share from 0 to 1");
    if (const json* rates = ads.find("unitFillRates")) {
        if (!rates->is_object()) {
            ads.bad("unitFillRates", "an object from ad unit to a share from 0 to 1");
        } else {
            Reader r = ads.section("unitFillRates");
            for (const auto& [unit, value] : rates->items()) {
                double rate = -1.0;
                r.number(unit.c_str(), rate, 0.0, 1.0, "a share from 0 to 1");
                if (rate >= 0.0) config.ads.unitFillRates[unit] = rate;
            }
        }
    }
    ads.error("noFillError", config.ads.noFillError);
    ads.error("networkError", config.ads.networkError);
    if (const json* adapters = ads.find("adapters")) {
        bool good = adapters->is_object();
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
    ads.seconds("rewardCountdownSeconds", config.ads.rewardCountdownSeconds);
    ads.number("rewardAmount", config.ads.rewardAmount, 0.0, 1e9, "a number from 0 up");
    ads.text("rewardType", config.ads.rewardType);
    units.reportUnknownKeys();
    ads.reportUnknownKeys();

    Reader consent = top.section("consent");
    consent.text("region", config.consent.region);
    consent.seconds("updateLatencySeconds", config.consent.updateLatencySeconds);
    consent.reportUnknownKeys();

    Reader remote = top.section("remoteConfig");
    std::string file;
    remote.text("file", file);
    if (!file.empty()) config.remoteConfig.file = file;
    remote.seconds("fetchLatencySeconds", config.remoteConfig.fetchLatencySeconds);
    remote.text("dependencyStatus", config.remoteConfig.dependencyStatus);
    remote.reportUnknownKeys();

    Reader automatic = top.section("automatic");
    automatic.seconds("closeAdAfterSeconds", config.automatic.closeAdAfterSeconds);
    automatic.seconds("answerConsentAfterSeconds", config.automatic.answerConsentAfterSeconds);
    automatic.boolean("grantConsent", config.automatic.grantConsent);
    automatic.reportUnknownKeys();
    top.reportUnknownKeys();
    return config;
}

ServiceConfig loadServiceConfig(const std::filesystem::path& file, Log& log) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log.error("Services: cannot read '" + file.string() +
                  "' (missing or unreadable); the services run on built-in ad units and defaults.");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    ServiceConfig config = parseServiceConfig(text.str(), file.string(), log);
    if (!config.remoteConfig.file.empty() && config.remoteConfig.file.is_relative())
        config.remoteConfig.file = file.parent_path() / config.remoteConfig.file;
    return config;
}

}  // namespace tq
