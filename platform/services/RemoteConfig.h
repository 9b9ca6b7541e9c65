#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/ServiceConfig.h"

namespace tq {

class Engine;
class ServiceScheduler;

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
const char* dependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> dependencyStatusFromName(std::string_view name);

// How an asynchronous service operation ended.
enum class TaskOutcome { Completed, Faulted, Cancelled };

enum class ValueSource { Static, Default, Remote };

// A configuration value as text, read the way the game asks for it.
class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}
    // "true", "1", "yes", "on" (any case) read as true; anything else as false.
    bool booleanValue() const;
    ValueSource source() const { return source_; }

private:
    std::string text_;
    ValueSource source_ = ValueSource::Static;
};

// The simulated remote-configuration service with its check of platform dependencies. The
// "server" values are a JSON object in a file, read at each fetch that the cache does not
// answer; a missing or malformed file fails the fetch with a message naming the file.
class RemoteConfig {
public:
    RemoteConfig(Engine& engine, ServiceScheduler& scheduler, RemoteConfigConfig config);
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    void checkAndFixDependencies(std::function<void(DependencyStatus)> onComplete);
    void setDefaults(const std::vector<std::pair<std::string, bool>>& defaults,
                     std::function<void(TaskOutcome)> onComplete = nullptr);
    // Fetched values count as fresh for `cacheExpirationSeconds`; within it a fetch completes
    // from the cache without asking the server.
    void fetch(double cacheExpirationSeconds, std::function<void(TaskOutcome)> onComplete);
    // Makes the last fetched values the active ones; yields whether anything changed.
    void activate(std::function<void(bool changed)> onComplete);
    // The active value, else the registered default, else an empty static value.
    ConfigValue getValue(const std::string& key) const;

    // Test controls.
    void setServerFile(std::filesystem::path file) { config_.file = std::move(file); }

private:
    std::optional<std::map<std::string, std::string>> readServer(std::string& problem) const;

    Engine& engine_;
    ServiceScheduler& scheduler_;
    RemoteConfigConfig config_;
    DependencyStatus dependencyStatus_ = DependencyStatus::Available;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> active_;
    std::optional<std::map<std::string, std::string>> fetched_;
    std::optional<double> fetchedAtSeconds_;
};

}  // namespace tq
