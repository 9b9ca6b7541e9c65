#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ServiceConfig.h"

namespace tq {

class Engine;
class Log;
class ServiceScheduler;

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* consentStatusName(ConsentStatus status);

enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings consentDebugSettings;
};

struct FormError {
    int errorCode = 0;
    std::string message;
};

using ConsentCompletion = std::function<void(std::optional<FormError>)>;

enum class ConsentFormKind { None, Consent, PrivacyOptions };

// The simulated consent service. Whether the user's choice is needed comes from the configured
// region (or a debug geography on a test device); the choice itself is kept in its own file in
// the data folder, so a later run can request ads before asking again.
class ConsentInformation {
public:
    static constexpr const char* kFileName = "consent.json";

    ConsentInformation(Engine& engine, ServiceScheduler& scheduler, ConsentConfig config, std::string deviceId,
                       std::filesystem::path file);
    ConsentInformation(const ConsentInformation&) = delete;
    ConsentInformation& operator=(const ConsentInformation&) = delete;

    void update(const ConsentRequestParameters& parameters, ConsentCompletion onComplete);
    bool canRequestAds() const {
        return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired;
    }
    ConsentStatus consentStatus() const { return status_; }
    PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const { return privacy_; }
    void loadAndShowConsentFormIfRequired(ConsentCompletion onComplete);
    void showPrivacyOptionsForm(ConsentCompletion onComplete);
    // Forgets the user's choice, here and on disk.
    void reset();
    // Called whenever the answer may have changed during the run (an update, a form answered, a
    // reset), so that what waits for consent can go on.
    void setOnConsentChanged(std::function<void()> onChanged) { onConsentChanged_ = std::move(onChanged); }

    // The form on screen, for the window's dialogs and for tests, and the player's answer.
    ConsentFormKind shownForm() const { return shownForm_; }
    // An update is on its way; its completion may show the consent form.
    bool updating() const { return pendingUpdates_ > 0; }
    bool answerForm(bool grant);
    // Test controls.
    void failNextUpdate(FormError error) { failNextUpdate_ = std::move(error); }
    void setAutomaticPolicy(std::optional<AutomaticPolicyConfig> policy) { automatic_ = std::move(policy); }
    const std::filesystem::path& file() const { return file_; }
    // The user agreed in an earlier run: stored as an answer would be.
    void storeGrantedChoice();

private:
    enum class Choice { None, Granted, Denied };
    void loadChoice();
    void saveChoice();
    void applyChoice();
    void consentChanged() const {
        if (onConsentChanged_) onConsentChanged_();
    }
    bool offline() const;
    void complete(ConsentCompletion onComplete, std::optional<FormError> error);
    void showForm(ConsentFormKind kind, ConsentCompletion onComplete);

    Engine& engine_;
    ServiceScheduler& scheduler_;
    ConsentConfig config_;
    std::string deviceId_;
    std::filesystem::path file_;
    Choice choice_ = Choice::None;
    bool regionRequiresChoice_ = false;
    bool updated_ = false;
    ConsentStatus status_ = ConsentStatus::Unknown;
    PrivacyOptionsRequirementStatus privacy_ = PrivacyOptionsRequirementStatus::Unknown;
    ConsentFormKind shownForm_ = ConsentFormKind::None;
    ConsentCompletion formCompletion_;
    std::uint64_t formId_ = 0;
    int pendingUpdates_ = 0;
    std::optional<FormError> failNextUpdate_;
    bool saveFailureReported_ = false;
    // A stored choice that could not be read nor moved aside: the next save says it replaces it.
    bool unreadableFileInPlace_ = false;
    std::optional<AutomaticPolicyConfig> automatic_;
    std::function<void()> onConsentChanged_;
};

}  // namespace tq
