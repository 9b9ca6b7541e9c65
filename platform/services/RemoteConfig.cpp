/*
 * Resolves configuration values in three layers: server values that were activated, then
 * registered defaults, then an empty static value. A fetch parses the server file into a holding
 * copy, activation copies that into the active map, and lookups read just the active map and the
 * defaults, so fetched values stay invisible until activated. Completions are handed to the
 * scheduler, and an empty one is skipped.
 */
#include "platform/services/RemoteConfig.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/core/FileReader.h"
#include "platform/core/JsonFile.h"
#include "platform/core/PrintableText.h"
#include "platform/core/Engine.h"
#include "platform/services/ServiceScheduler.h"

namespace tq {

namespace {

constexpr std::pair<DependencyStatus, const char*> kStatusNames[] = {
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
};

}  // namespace

const char* dependencyStatusName(DependencyStatus status) {
    for (const auto& [s, name] : kStatusNames) {
        if (s == status) return name;
    }
    // Reached just for a value outside the table, such as one cast from an integer.
    return "UnavailableOther";
}

std::optional<DependencyStatus> dependencyStatusFromName(std::string_view name) {
    for (const auto& [s, n] : kStatusNames) {
        if (name == n) return s;
    }
    return std::nullopt;
}

// The whole text has to match, so "true " with a trailing space reads as false.
bool ConfigValue::booleanValue() const {
    std::string lower = text_;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII text.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "true" || lower == "1" || lower == "yes" || lower == "on";
}

RemoteConfig::RemoteConfig(Engine& engine, ServiceScheduler& scheduler, RemoteConfigConfig config)
    : engine_(engine), scheduler_(scheduler), config_(std::move(config)) {
    // An unknown name is logged and leaves the member's initial Available in place.
    if (auto status = dependencyStatusFromName(config_.dependencyStatus)) {
        dependencyStatus_ = *status;
    } else {
        engine_.log().error("Services: remoteConfig.dependencyStatus '" + config_.dependencyStatus +
                            "' is not a dependency status (\"Available\", \"UnavailableMissing\", ...); using Available.");
    }
}

void RemoteConfig::checkAndFixDependencies(std::function<void(DependencyStatus)> onComplete) {
    const DependencyStatus status = dependencyStatus_;
    scheduler_.after(0.0, [status, onComplete = std::move(onComplete)] {
        if (onComplete) onComplete(status);
    });
}

void RemoteConfig::setDefaults(const std::vector<std::pair<std::string, bool>>& defaults,
                               std::function<void(TaskOutcome)> onComplete) {
    // Stored before the completion is scheduled, so getValue sees the defaults as soon as this
    // returns. A repeated key overwrites, and other keys stay.
    for (const auto& [key, value] : defaults) defaults_[key] = value ? "true" : "false";
    scheduler_.after(0.0, [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete(TaskOutcome::Completed);
    });
}

// All or nothing: one unsupported value rejects the whole file, with the reason in `problem`. An
// empty object is valid and gives an empty map.
std::optional<std::map<std::string, std::string>> RemoteConfig::readServer(std::string& problem) const {
    if (config_.file.empty()) {
        problem = "no server file is configured";
        return std::nullopt;
    }
    const std::string name = "'" + printable(config_.file.string()) + "'";
    const FileReadResult read = readFile(config_.file);
    if (read.missing()) {
        problem = "cannot read " + name + " (it does not exist)";
        return std::nullopt;
    }
    if (!read) {
        problem = "cannot read " + name + " (" + read.problem + ")";
        return std::nullopt;
    }
    // The false argument turns parse exceptions off, so malformed text comes back as a discarded
    // value.
    nlohmann::json j = nlohmann::json::parse(read.text, nullptr, false);
    if (j.is_discarded()) {
        problem = name + " is not valid JSON (" + jsonSyntaxProblem(read.text) + ")";
        return std::nullopt;
    }
    if (!j.is_object()) {
        problem = name + " should hold an object of keys and values";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : j.items()) {
        if (value.is_boolean()) values[key] = value.get<bool>() ? "true" : "false";
        else if (value.is_string()) values[key] = value.get<std::string>();
        else if (value.is_number()) values[key] = value.dump();
        else {
            problem = name + ": key '" + printable(key) + "' should be true, false, a number or a text";
            return std::nullopt;
        }
    }
    return values;
}

void RemoteConfig::fetch(double cacheExpirationSeconds, std::function<void(TaskOutcome)> onComplete) {
    const double now = scheduler_.nowSeconds();
    // With values stored at second 100 and an expiration of 60, a call at 159 is answered from the
    // cache and one at 160 reads the server again.
    if (fetched_ && fetchedAtSeconds_ && now - *fetchedAtSeconds_ < cacheExpirationSeconds) {
        scheduler_.after(0.0, [onComplete = std::move(onComplete)] {
            if (onComplete) onComplete(TaskOutcome::Completed);
        });
        return;
    }
    // Reachability is sampled when the fetch starts, but the file is read after the latency, so
    // going offline in between does not fail this fetch.
    const bool offline = engine_.app().reachability() == Reachability::NotReachable;
    scheduler_.after(config_.fetchLatencySeconds, [this, offline, onComplete = std::move(onComplete)] {
        std::string problem;
        std::optional<std::map<std::string, std::string>> values;
        if (offline) problem = "the configuration server cannot be reached: no network connection";
        else values = readServer(problem);
        // A failure leaves the earlier fetched values and their time untouched, so they can still
        // be activated.
        if (!values) {
            engine_.log().warning("Remote config: fetch failed: " + problem + ".");
            if (onComplete) onComplete(TaskOutcome::Faulted);
            return;
        }
        fetched_ = std::move(values);
        // Age counts from the end of the fetch, not from the call that began it.
        fetchedAtSeconds_ = scheduler_.nowSeconds();
        if (onComplete) onComplete(TaskOutcome::Completed);
    });
}

void RemoteConfig::activate(std::function<void(bool)> onComplete) {
    bool changed = false;
    // The active map is replaced whole, so a key absent from the new values falls back to its
    // default. The fetched copy is kept because the cache check in fetch needs it.
    if (fetched_ && *fetched_ != active_) {
        active_ = *fetched_;
        changed = true;
    }
    scheduler_.after(0.0, [changed, onComplete = std::move(onComplete)] {
        if (onComplete) onComplete(changed);
    });
}

ConfigValue RemoteConfig::getValue(const std::string& key) const {
    // An empty text from the server still counts as a Remote value and hides the default.
    if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::Default};
    return {};
}

}  // namespace tq
