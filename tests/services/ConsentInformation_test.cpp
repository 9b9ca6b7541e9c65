/*
 * Tests how the user's consent is asked for, stored and turned into permission to request ads. The
 * usual path is an update, which learns whether the region needs a choice, then the form, then the
 * answer, which is saved to a file and read back by a later object. The harness runs the frames on
 * which updates and callbacks complete. The file tests build a second consent object on the
 * harness's engine and scheduler, so that its load can be watched with a path prepared beforehand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <vector>

#include "platform/backends/headless/Harness.h"
#include "tests/support/TestFolder.h"

namespace tq {
namespace {

HarnessOptions inRegion(const std::string& region) {
    HarnessOptions options;
    ServiceConfig config;
    config.consent.region = region;
    options.services = config;
    return options;
}

// Runs an update to its end; the error's message, or "" without one.
std::string updateConsent(Harness& h, ConsentRequestParameters parameters = {}) {
    // Two levels of optional tell apart what one could not: the outer is empty until the callback
    // runs, the inner is empty when the update succeeded. An unfinished and a successful update
    // both return "", so the check below is what marks the unfinished one as a failure.
    std::optional<std::optional<FormError>> result;
    h.services().consent().update(parameters, [&](std::optional<FormError> e) { result = e; });
    h.runGameSeconds(0.5);
    EXPECT_TRUE(result.has_value()) << "the update never completed";
    return result && *result ? (*result)->message : "";
}

TEST(ConsentInformation, TheRegionAndTheAnswerDecideWhetherAdsMayBeRequested) {
    struct Case {
        const char* name;
        const char* region;
        std::optional<bool> answer;  // the user's answer to the form, if one is shown
        ConsentStatus status;
        bool canRequestAds;
        PrivacyOptionsRequirementStatus privacy;
    };
    const Case cases[] = {
        {"outside the EEA no form is needed", "other", std::nullopt, ConsentStatus::NotRequired, true,
         PrivacyOptionsRequirementStatus::NotRequired},
        {"in the EEA, granted", "EEA", true, ConsentStatus::Obtained, true, PrivacyOptionsRequirementStatus::Required},
        {"in the EEA, denied", "EEA", false, ConsentStatus::Required, false, PrivacyOptionsRequirementStatus::Required},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(inRegion(c.region));
        ConsentInformation& consent = h.services().consent();
        EXPECT_FALSE(consent.canRequestAds()) << "nothing is known before the first update";
        EXPECT_EQ(updateConsent(h), "");
        std::optional<std::optional<FormError>> formResult;
        consent.loadAndShowConsentFormIfRequired([&](std::optional<FormError> e) { formResult = e; });
        // A form appears only where the case has an answer for it. Outside the EEA the call shows
        // nothing, yet its callback must still run, without an error.
        EXPECT_EQ(consent.shownForm() == ConsentFormKind::Consent, c.answer.has_value());
        if (c.answer) {
            EXPECT_TRUE(h.answerConsent(*c.answer));
        }
        h.runFrames(1);
        ASSERT_TRUE(formResult.has_value());
        EXPECT_FALSE(formResult->has_value());
        // A denial completes the form without an error but leaves the status at Required; only a
        // granted choice turns it into Obtained.
        EXPECT_EQ(consent.consentStatus(), c.status);
        EXPECT_EQ(consent.canRequestAds(), c.canRequestAds);
        EXPECT_EQ(consent.privacyOptionsRequirementStatus(), c.privacy);
    }
}

TEST(ConsentInformation, AGrantedChoiceHoldsForTheNextRunUntilReset) {
    Harness h(inRegion("EEA"));
    updateConsent(h);
    h.services().consent().loadAndShowConsentFormIfRequired(nullptr);
    h.answerConsent(true);
    h.runFrames(1);
    const std::filesystem::path file = h.services().consent().file();
    ASSERT_TRUE(std::filesystem::exists(file));

    // A later run reads the same file before any update.
    ConsentInformation later(h.engine(), h.services().scheduler(), ConsentConfig{}, "SIMULATOR", file);
    // No update has run on this object, so the grant can only have come from the file.
    EXPECT_TRUE(later.canRequestAds());
    EXPECT_EQ(later.consentStatus(), ConsentStatus::Obtained);
    // Reset must delete the file as well as clear the status, or the next run would load the old
    // grant again.
    later.reset();
    EXPECT_FALSE(later.canRequestAds());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(ConsentInformation, DebugGeographyAppliesOnlyToTestDevices) {
    struct Case {
        const char* name;
        std::vector<std::string> testDevices;
        ConsentStatus expected;
    };
    const Case cases[] = {
        {"this device is a test device", {"SIMULATOR"}, ConsentStatus::Required},
        {"another device is", {"someone-else"}, ConsentStatus::NotRequired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(inRegion("other"));
        ConsentRequestParameters parameters;
        // The simulated region is "other", so an update alone gives NotRequired. The debug
        // geography turns that into Required only when the list holds this device's id, which is
        // "SIMULATOR" here.
        parameters.consentDebugSettings = {DebugGeography::EEA, c.testDevices};
        updateConsent(h, parameters);
        EXPECT_EQ(h.services().consent().consentStatus(), c.expected);
    }
}

TEST(ConsentInformation, UpdateFailsOfflineOrWhenToldAndKeepsTheStatus) {
    Harness h(inRegion("other"));
    h.setOffline(true);
    EXPECT_NE(updateConsent(h), "");
    h.setOffline(false);
    // Holds for one update only: the next call gets this error and the one after it succeeds. The
    // status is still Unknown in between, so neither failed update counted as an answer about the
    // region.
    h.services().consent().failNextUpdate({5, "Simulated update error."});
    EXPECT_EQ(updateConsent(h), "Simulated update error.");
    EXPECT_EQ(h.services().consent().consentStatus(), ConsentStatus::Unknown);
    EXPECT_EQ(updateConsent(h), "");
    EXPECT_EQ(h.services().consent().consentStatus(), ConsentStatus::NotRequired);
}

TEST(ConsentInformation, PrivacyOptionsFormNeedsTheRequirementAndCanWithdrawConsent) {
    Harness h(inRegion("EEA"));
    ConsentInformation& consent = h.services().consent();
    std::vector<std::string> results;
    auto record = [&](std::optional<FormError> e) { results.push_back(e ? e->message : "ok"); };
    consent.showPrivacyOptionsForm(record);  // before the update: not required yet
    h.runFrames(1);
    updateConsent(h);
    consent.loadAndShowConsentFormIfRequired(nullptr);
    h.answerConsent(true);
    consent.showPrivacyOptionsForm(record);
    EXPECT_EQ(consent.shownForm(), ConsentFormKind::PrivacyOptions);
    h.answerConsent(false);
    h.runFrames(1);
    // The refused call reports its error through the callback, while a form closed with a denial
    // still reports "ok": the callback tells whether the form worked, not what the user chose.
    EXPECT_EQ(results, (std::vector<std::string>{"The privacy options form is not required.", "ok"}));
    EXPECT_FALSE(consent.canRequestAds());
}

TEST(ConsentInformation, AnUnwritableFileGivesOneMessageAndTheChoiceHoldsForTheRun) {
    // The service must exist before the folder is put in its way. A folder found at load would be
    // moved aside, as the next test shows, and the save would then succeed.
    Harness h(inRegion("EEA"));
    // A folder where the file should be: no rename can replace it, whoever runs the test.
    std::filesystem::create_directories(h.services().consent().file());
    updateConsent(h);
    h.services().consent().loadAndShowConsentFormIfRequired(nullptr);
    h.answerConsent(true);
    h.runFrames(1);
    EXPECT_EQ(h.log().countContaining("Consent: cannot save"), 1);
    EXPECT_EQ(h.log().countContaining(h.services().consent().file().string()), 1);
    EXPECT_TRUE(h.services().consent().canRequestAds());
}

TEST(ConsentInformation, ABadOrUnreadableFileIsSetAsideAndTheUserAskedAgain) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* problem;
    };
    // The first two can be read but not understood: one is valid JSON with a value of the wrong
    // kind, the other ends inside a string. The last makes an empty file and stretches it to 2
    // MiB, twice the limit named in the message.
    const Case cases[] = {
        {"not the expected values", [](const auto& f) { std::ofstream(f) << "{\"choice\": 7}"; }, "is not valid"},
        {"cut short", [](const auto& f) { std::ofstream(f) << "{\"choice\": \"gran"; }, "is not valid"},
        {"a named pipe", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "it is a named pipe"},
        {"a folder", [](const auto& f) { std::filesystem::create_directories(f); }, "it is a folder"},
        {"far too large", [](const auto& f) { std::filesystem::resize_file((std::ofstream(f), f), 2u << 20); },
         "it is larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(inRegion("EEA"));
        // A separate folder, so that the counts of names below see only the file under test and
        // what is made beside it.
        const auto folder = h.dataDir() / "elsewhere";
        std::filesystem::create_directories(folder);
        const auto file = folder / "other-consent.json";
        c.make(file);
        ConsentInformation consent(h.engine(), h.services().scheduler(), ConsentConfig{}, "SIMULATOR", file);
        ASSERT_EQ(h.log().lines().size(), 1u);
        const std::string& line = h.log().lines()[0].text;
        EXPECT_EQ(line.rfind("Consent '" + file.string() + "' ", 0), 0u) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
        EXPECT_NE(line.find("; it was kept as '" + file.string() + ".corrupt-"), std::string::npos) << line;
        EXPECT_FALSE(consent.canRequestAds());

        const std::vector<std::string> names = test::namesIn(folder);
        ASSERT_EQ(names.size(), 1u) << "the bad file is moved aside, nothing else is made";
        EXPECT_EQ(names[0].rfind("other-consent.json.corrupt-", 0), 0u) << names[0];

        // A new answer starts a new file beside the one set aside.
        consent.update({}, nullptr);
        h.runGameSeconds(0.5);
        consent.loadAndShowConsentFormIfRequired(nullptr);
        // This object is not the harness's own service, so it is answered directly. It shares the
        // engine and scheduler, which is why running the harness completed its update.
        EXPECT_TRUE(consent.answerForm(true));
        // Two names, the new file and the one set aside, also show that saving left no temporary
        // behind.
        EXPECT_EQ(test::namesIn(folder).size(), 2u);
        EXPECT_NE(test::readBytes(file).find("granted"), std::string::npos);
    }
}

TEST(ConsentInformation, ABadFileThatCannotBeSetAsideIsReplacedOnlyWithAMessage) {
    Harness h(inRegion("EEA"));
    const auto folder = h.dataDir() / "elsewhere";
    std::filesystem::create_directories(folder);
    const auto file = folder / "other-consent.json";
    std::ofstream(file) << "{";
    // Every name a set-aside could take, this second and the next.
    for (const std::time_t at : {std::time(nullptr), std::time(nullptr) + 1}) {
        std::tm parts{};
        ::gmtime_r(&at, &parts);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
        const std::string base = file.string() + ".corrupt-" + stamp;
        std::ofstream(base) << "";
        // The plain name and the suffixes -2 to -1000 make 1000 names for one second and 2000 for
        // both. There is no -1, since the name without a suffix is the first.
        for (int n = 2; n <= 1000; ++n) std::ofstream(base + "-" + std::to_string(n)) << "";
    }
    ConsentInformation consent(h.engine(), h.services().scheduler(), ConsentConfig{}, "SIMULATOR", file);
    EXPECT_EQ(h.log().countContaining("could not be moved aside (no free name was found)"), 1);
    EXPECT_EQ(test::readBytes(file), "{") << "left where it was";

    consent.update({}, nullptr);
    h.runGameSeconds(0.5);
    consent.loadAndShowConsentFormIfRequired(nullptr);
    EXPECT_TRUE(consent.answerForm(true));
    // The bad file stayed in place, so this save overwrites it. The warning is the one sign that
    // the old content is gone, and it must come exactly once.
    EXPECT_EQ(h.log().count(LogLevel::Warning,
                            "Consent: the unreadable '" + file.string() + "' is replaced by the user's new choice."),
              1);
    EXPECT_NE(test::readBytes(file).find("granted"), std::string::npos);
}

TEST(ConsentInformation, TemporariesLeftByADeadRunAreRemovedAtLoad) {
    Harness h(inRegion("EEA"));
    const auto file = h.dataDir() / "other-consent.json";
    std::ofstream(file) << R"({"choice": "granted", "regionRequiresChoice": true})";
    // No process has this id (it is above the kernel's largest).
    const auto dead = h.dataDir() / "other-consent.json.tmp-2147483647-0";
    // The number after .tmp- is the writer's process id. This test's own id is certainly running,
    // so the file stands for one that a live game is still writing.
    const auto live = h.dataDir() / ("other-consent.json.tmp-" + std::to_string(::getpid()) + "-0");
    std::ofstream(dead) << "{";
    std::ofstream(live) << "{";
    ConsentInformation consent(h.engine(), h.services().scheduler(), ConsentConfig{}, "SIMULATOR", file);
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(live)) << "a running writer's temporary stays";
    EXPECT_TRUE(consent.canRequestAds());
    // Clearing away leftovers logs nothing, and the valid file beside them still loads, so ads are
    // allowed without an update.
    EXPECT_TRUE(h.log().lines().empty());
}

}  // namespace
}  // namespace tq
