/*
 * Works out whether ads may be requested from two facts: the user's choice and whether the region
 * needs one. The constructor restores both from a JSON file, update() sets the region fact after a
 * simulated delay, and a form answer sets the choice. applyChoice() then derives status_ and
 * privacy_ from the pair and tells the listener, while saveChoice() writes the pair back.
 * Completions go through the scheduler, so they depend on it being run. Without a restored choice
 * the status starts as Unknown, and a successful update() has to come before a form can be shown.
 */
#include "platform/services/ConsentInformation.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/FileReader.h"
#include "platform/core/JsonFile.h"
#include "platform/core/PrintableText.h"
#include "platform/services/ServiceScheduler.h"

namespace tq {

namespace {

const FormError kOffline{2, "The consent service cannot be reached: no network connection."};

// Takes an int because Choice is private to the class. The numbers follow the order None, Granted,
// Denied, so reordering that enum would store the wrong word, and loadChoice() accepts exactly
// these three words.
const char* choiceName(int choice) {
    switch (choice) {
        case 1: return "granted";
        case 2: return "denied";
        default: return "none";
    }
}

}  // namespace

const char* consentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::Obtained: return "Obtained";
    }
    // Reached when the value is none of the enumerators, which a cast can produce.
    return "Unknown";
}

ConsentInformation::ConsentInformation(Engine& engine, ServiceScheduler& scheduler, ConsentConfig config,
                                       std::string deviceId, std::filesystem::path file)
    : engine_(engine), scheduler_(scheduler), config_(std::move(config)), deviceId_(std::move(deviceId)),
      file_(std::move(file)) {
    // Runs last because it needs file_ and engine_. No listener can be set yet, so a restored
    // choice is seen by asking canRequestAds(), not through a notification.
    loadChoice();
}

bool ConsentInformation::offline() const { return engine_.app().reachability() == Reachability::NotReachable; }

// Leaves the members at their defaults, status Unknown included, unless the file passes the whole
// check; a half-valid file is not used in part.
void ConsentInformation::loadChoice() {
    if (file_.empty()) return;  // no data folder: the choice holds for this run
    removeAbandonedTemporaries(file_);
    const JsonSource source{"Consent", file_.string(), engine_.log()};
    const FileReadResult read = readFile(file_);
    if (read.missing()) return;  // no choice made yet
    nlohmann::json j;
    std::string problem;
    if (!read) {
        problem = "could not be read (" + read.problem + ")";
    } else {
        // With exceptions turned off, broken JSON gives a discarded value, which fails is_object()
        // below like any other wrong content.
        j = nlohmann::json::parse(read.text, nullptr, false);
        // The order matters: indexing a value that is not an object would throw, and indexing a
        // missing key would insert a null.
        const bool good = j.is_object() && j.contains("choice") && j["choice"].is_string() &&
                          (j["choice"] == "granted" || j["choice"] == "denied" || j["choice"] == "none") &&
                          j.contains("regionRequiresChoice") && j["regionRequiresChoice"].is_boolean();
        if (!good) {
            problem = "is not valid: it should hold \"choice\" (\"granted\", \"denied\" or \"none\") and "
                      "\"regionRequiresChoice\" (true or false)";
        }
    }
    if (!problem.empty()) {
        // Kept for whoever wants to see what was there; the next answer starts a new file.
        const SetAsideResult aside = setFileAside(file_);
        if (aside) {
            source.fileProblem(problem + "; it was kept as '" + printable(aside.aside.string()) + "'",
                               "no stored choice, so the user will be asked again");
        } else {
            // The bad file is still under the real name, so the next saveChoice() will overwrite
            // it and has to say so.
            unreadableFileInPlace_ = true;
            source.fileProblem(problem + " and could not be moved aside (" + aside.problem + ")",
                               "no stored choice, so the user will be asked again");
        }
        return;
    }
    choice_ = j["choice"] == "granted" ? Choice::Granted : j["choice"] == "denied" ? Choice::Denied : Choice::None;
    regionRequiresChoice_ = j["regionRequiresChoice"].get<bool>();
    // What the last run learnt holds until this run's update: a granted choice lets the game
    // request ads at once.
    if (!regionRequiresChoice_) status_ = ConsentStatus::NotRequired;
    else if (choice_ == Choice::Granted) status_ = ConsentStatus::Obtained;
    else status_ = ConsentStatus::Required;
    // Depends on the region alone, so a user who has already granted can still reopen the privacy
    // form and change the answer.
    privacy_ = regionRequiresChoice_ ? PrivacyOptionsRequirementStatus::Required
                                     : PrivacyOptionsRequirementStatus::NotRequired;
}

void ConsentInformation::saveChoice() {
    nlohmann::json j = {{"choice", choiceName(static_cast<int>(choice_))},
                        {"regionRequiresChoice", regionRequiresChoice_}};
    if (file_.empty()) return;
    // Reading and clearing the flag in one step gives a single warning per unreadable file.
    if (std::exchange(unreadableFileInPlace_, false)) {
        engine_.log().warning("Consent: the unreadable '" + printable(file_.string()) +
                              "' is replaced by the user's new choice.");
    }
    FileWriteResult result = writeFileAtomically(file_, j.dump() + "\n");
    // One message while the file stays unwritable, not one per answer.
    const bool alreadyReported = std::exchange(saveFailureReported_, !result);
    if (!result && !alreadyReported) {
        engine_.log().error("Consent: cannot save the user's choice to '" + file_.string() + "' (" +
                            describe(result.error) + "); it holds for this run only.");
    }
}

// The region comes first: where no choice is needed the status is NotRequired even after a denial,
// and choice_ is kept in case the region changes. Where one is needed, a denial gives Required,
// the same as no answer, so ads stay off and the consent form can be offered again.
void ConsentInformation::applyChoice() {
    if (!regionRequiresChoice_) status_ = ConsentStatus::NotRequired;
    else status_ = choice_ == Choice::Granted ? ConsentStatus::Obtained : ConsentStatus::Required;
    privacy_ = regionRequiresChoice_ ? PrivacyOptionsRequirementStatus::Required
                                     : PrivacyOptionsRequirementStatus::NotRequired;
    consentChanged();
}

void ConsentInformation::storeGrantedChoice() {
    choice_ = Choice::Granted;
    // Without this the status would come out as NotRequired instead of Obtained, and the privacy
    // form would be refused.
    regionRequiresChoice_ = true;
    applyChoice();
    saveChoice();
}

// Early refusals and answered forms both report through here, so callers get their result by the
// same scheduled route either way.
void ConsentInformation::complete(ConsentCompletion onComplete, std::optional<FormError> error) {
    scheduler_.after(0.0, [onComplete = std::move(onComplete), error] {
        if (onComplete) onComplete(error);
    });
}

void ConsentInformation::update(const ConsentRequestParameters& parameters, ConsentCompletion onComplete) {
    // A scripted failure is used up by this call and wins over being offline. The error is fixed
    // now, so a connection that changes during the delay makes no difference.
    std::optional<FormError> error = std::exchange(failNextUpdate_, std::nullopt);
    if (!error && offline()) error = kOffline;
    bool needsChoice = config_.region == "EEA";
    const auto& ids = parameters.consentDebugSettings.testDeviceHashedIds;
    const bool testDevice = std::find(ids.begin(), ids.end(), deviceId_) != ids.end();
    // A debug geography replaces the configured region on a listed test device only: region "EEA"
    // with NotEEA gives needsChoice false, and so NotRequired.
    if (testDevice && parameters.consentDebugSettings.debugGeography != DebugGeography::Disabled)
        needsChoice = parameters.consentDebugSettings.debugGeography == DebugGeography::EEA;
    // A count rather than a flag, because updates can overlap and updating() must stay true until
    // the last one arrives.
    ++pendingUpdates_;
    scheduler_.after(config_.updateLatencySeconds, [this, error, needsChoice, onComplete = std::move(onComplete)] {
        --pendingUpdates_;
        // A failed update leaves the status as it was, so a grant restored from the last run still
        // allows ads.
        if (!error) {
            // The first successful update of a run is saved even if nothing differs; later ones
            // are saved only when the region fact changes.
            const bool changed = !updated_ || regionRequiresChoice_ != needsChoice;
            updated_ = true;
            regionRequiresChoice_ = needsChoice;
            applyChoice();
            if (changed) saveChoice();
        }
        if (onComplete) onComplete(error);
    });
}

void ConsentInformation::showForm(ConsentFormKind kind, ConsentCompletion onComplete) {
    shownForm_ = kind;
    formCompletion_ = std::move(onComplete);
    const std::uint64_t id = ++formId_;
    if (automatic_) {
        scheduler_.after(automatic_->answerConsentAfterSeconds, [this, id] {
            // The id ties the timer to its own form. If that form was answered by hand and another
            // opened, the old timer must not answer the new one.
            if (formId_ == id && shownForm_ != ConsentFormKind::None) answerForm(automatic_ && automatic_->grantConsent);
        });
    }
}

void ConsentInformation::loadAndShowConsentFormIfRequired(ConsentCompletion onComplete) {
    // Unknown also ends here without an error and without a form.
    if (status_ != ConsentStatus::Required) return complete(std::move(onComplete), std::nullopt);
    if (offline()) return complete(std::move(onComplete), FormError{2, "The consent form cannot be loaded: no network connection."});
    // Opening a second form would overwrite formCompletion_, and the first caller would not hear
    // back.
    if (shownForm_ != ConsentFormKind::None)
        return complete(std::move(onComplete), FormError{3, "A consent form is already showing."});
    showForm(ConsentFormKind::Consent, std::move(onComplete));
}

void ConsentInformation::showPrivacyOptionsForm(ConsentCompletion onComplete) {
    // Unlike the consent form, a form that is not needed is an error here, since the user asked
    // for it.
    if (privacy_ != PrivacyOptionsRequirementStatus::Required)
        return complete(std::move(onComplete), FormError{4, "The privacy options form is not required."});
    if (offline()) return complete(std::move(onComplete), FormError{2, "The privacy options form cannot be loaded: no network connection."});
    if (shownForm_ != ConsentFormKind::None)
        return complete(std::move(onComplete), FormError{3, "A consent form is already showing."});
    showForm(ConsentFormKind::PrivacyOptions, std::move(onComplete));
}

bool ConsentInformation::answerForm(bool grant) {
    if (shownForm_ == ConsentFormKind::None) return false;
    // Cleared before the listener runs, so it sees no open form, and a second answer returns
    // false.
    shownForm_ = ConsentFormKind::None;
    choice_ = grant ? Choice::Granted : Choice::Denied;
    applyChoice();
    saveChoice();
    complete(std::exchange(formCompletion_, nullptr), std::nullopt);
    return true;
}

void ConsentInformation::reset() {
    choice_ = Choice::None;
    updated_ = false;
    regionRequiresChoice_ = false;
    status_ = ConsentStatus::Unknown;
    privacy_ = PrivacyOptionsRequirementStatus::Unknown;
    consentChanged();
    std::error_code ec;
    if (file_.empty()) return;
    // Removing a file that does not exist sets no error, so a reset before anything was saved is
    // quiet.
    std::filesystem::remove(file_, ec);
    if (ec) engine_.log().error("Consent: cannot remove '" + file_.string() + "' (" + ec.message() + ").");
}

}  // namespace tq
