/*
 * Runs the consent controller and the SDK controller together in a simulated engine and judges
 * them by log lines, the error popup, the privacy button and the state of the simulated services.
 * A test first prepares the services (consent region, stored choice, scripted failure), then adds
 * the controllers and lets frames or game time pass. That order matters because the controllers
 * begin gathering consent on their first frame. The two controllers share one scene object, and
 * the SDK controller holds a pointer to the consent controller, whose completion can start the
 * SDK.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/GoogleMobileAdsConsentController.h"
#include "ads/GoogleMobileAdsController.h"
#include "tests/ads/AdsTestSupport.h"

namespace tq {
namespace {

using testing::AdsRun;

// Sets just the region and the initialization latency; other options keep their defaults. The
// latency decides whether an SDK start ends before or after the consent update, so a test about
// that order passes its own value.
HarnessOptions withConsent(const std::string& region, double initializeLatencySeconds = 0.5) {
    HarnessOptions options;
    ServiceConfig config;
    config.consent.region = region;
    config.ads.initializeLatencySeconds = initializeLatencySeconds;
    options.services = config;
    return options;
}

// The user said yes in an earlier run.
void storeGrantedChoice(AdsRun& r) { r.h.services().consent().storeGrantedChoice(); }

// Plain pointers to objects created in a run's engine. They own nothing, so they must not be used
// after that AdsRun is gone.
struct SdkObjects {
    GoogleMobileAdsConsentController* consent;
    GoogleMobileAdsController* sdk;
    Button* privacyButton;
    SceneObject* popup;
    Text* errorText;
};

SdkObjects addControllers(AdsRun& r) {
    // The list is static, so it belongs to the class and not to one run. It is filled before the
    // controller exists, and the first test reads it back from the request configuration.
    GoogleMobileAdsController::TestDeviceIds = {"SIMULATOR"};
    // The batch object lives until the function returns, so the creation of the objects and the
    // wiring of their fields fall within one batch.
    auto batch = r.h.engine().batch();
    SceneObject& object = r.h.engine().createObject("GoogleMobileAds");
    SdkObjects o{};
    o.consent = &object.addComponent<GoogleMobileAdsConsentController>();
    o.sdk = &object.addComponent<GoogleMobileAdsController>();
    o.sdk->_consentController = o.consent;
    o.privacyButton = &r.h.engine().createObject("PrivacyButton").addComponent<Button>();
    o.popup = &r.h.engine().createObject("ErrorPopup");
    o.errorText = &r.h.engine().createObject("ErrorText", o.popup).addComponent<Text>();
    // Starts switched off so that a later true can only mean that a controller enabled it.
    o.privacyButton->interactable = false;
    o.consent->_privacyButton = o.privacyButton;
    o.consent->_errorPopup = o.popup;
    o.consent->_errorText = o.errorText;
    return o;
}

// Patterns for AdsRun::only, which yields the matching pattern and not the whole log line, in log
// order. Lines with variable endings, such as the consent status or the adapter name, therefore
// compare as their fixed beginnings, and tests check the full text separately.
const std::vector<std::string> kFlow = {"Google Mobile Ads Initializing.", "Google Mobile Ads gathering consent.",
                                        "Gathering consent.", "Google Mobile Ads consent updated: ",
                                        "Failed to gather consent with error: ", "Adapter ",
                                        "Google Mobile Ads initialization complete.",
                                        "Google Mobile Ads initialization failed."};

// With a stored yes the SDK start comes before consent is gathered, so "Initializing." is the
// first line of the flow.
TEST(GoogleMobileAdsController, ConsentAlreadySufficientStartsTheSdkOnTheFirstFrameOnce) {
    AdsRun r(withConsent("EEA"), false);
    storeGrantedChoice(r);
    SdkObjects o = addControllers(r);
    r.h.runFrames(1);
    EXPECT_EQ(r.only(kFlow), (std::vector<std::string>{"Google Mobile Ads Initializing.",
                                                       "Google Mobile Ads gathering consent.", "Gathering consent."}));
    EXPECT_FALSE(o.popup->activeSelf()) << "the pop-up starts hidden";
    r.h.runGameSeconds(2.0);
    // The consent update completes while the start is still pending (latency 0.5 s), so its line
    // comes before the adapter line. "Initializing." still appears once: the completion must not
    // start the SDK a second time.
    EXPECT_EQ(r.only(kFlow), (std::vector<std::string>{"Google Mobile Ads Initializing.",
                                                       "Google Mobile Ads gathering consent.", "Gathering consent.",
                                                       "Google Mobile Ads consent updated: ", "Adapter ",
                                                       "Google Mobile Ads initialization complete."}));
    EXPECT_EQ(r.h.log().count("Google Mobile Ads consent updated: Obtained"), 1);
    EXPECT_EQ(r.h.log().count("Adapter trailquads.SimulatedAdNetwork is Ready"), 1);
    EXPECT_EQ(GoogleMobileAdsController::_isInitialized, true);
    EXPECT_TRUE(r.h.services().ads().initialized());
    EXPECT_TRUE(o.privacyButton->interactable);
    EXPECT_EQ(r.h.services().ads().requestConfiguration().testDeviceIds, std::vector<std::string>{"SIMULATOR"});
    EXPECT_TRUE(r.h.services().ads().raiseAdEventsOnMainThread());
}

// Without a stored choice nothing may start until the form is answered, so the start line moves
// behind the consent update.
TEST(GoogleMobileAdsController, TheConsentFormsAnswerDecidesTheStart) {
    struct Case {
        const char* name;
        bool grant;
        const char* status;
        bool started;
    };
    const Case cases[] = {{"granted", true, "Google Mobile Ads consent updated: Obtained", true},
                          {"denied", false, "Google Mobile Ads consent updated: Required", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRun r(withConsent("EEA"), false);
        addControllers(r);
        // One second is enough for the update to finish and the form to appear; the form then
        // stays open until the test answers it.
        r.h.runGameSeconds(1.0);
        EXPECT_FALSE(r.h.log().contains("Google Mobile Ads Initializing."));
        EXPECT_EQ(r.h.services().consent().shownForm(), ConsentFormKind::Consent);
        ASSERT_TRUE(r.h.answerConsent(c.grant));
        r.h.runGameSeconds(1.0);
        EXPECT_EQ(r.h.log().count(LogLevel::Info, c.status), 1);
        const std::vector<std::string> started = {"Google Mobile Ads gathering consent.", "Gathering consent.",
                                                  "Google Mobile Ads consent updated: ", "Google Mobile Ads Initializing.",
                                                  "Adapter ", "Google Mobile Ads initialization complete."};
        // A denied run is the same flow cut after its third line, the consent update. If lines are
        // added to the front of the started list, this count has to change with it.
        const std::vector<std::string> notStarted(started.begin(), started.begin() + 3);
        EXPECT_EQ(r.only(kFlow), c.started ? started : notStarted);
        EXPECT_EQ(r.h.services().ads().initialized(), c.started);
    }
}

// The failed update is reported in both cases, but whether the SDK runs depends on the choice from
// the earlier run.
TEST(GoogleMobileAdsController, AConsentUpdateErrorReachesTheLogAndThePopup) {
    struct Case {
        const char* name;
        bool granted;  // in an earlier run
        bool started;
    };
    const Case cases[] = {{"ads not yet allowed", false, false}, {"ads allowed before", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRun r(withConsent("EEA"), false);
        if (c.granted) storeGrantedChoice(r);
        // Must be scripted before the controllers are added, since the update is requested as they
        // start.
        r.h.services().consent().failNextUpdate({1, "Simulated update error."});
        SdkObjects o = addControllers(r);
        r.h.runGameSeconds(2.0);
        EXPECT_EQ(r.h.log().count(LogLevel::Error, "Failed to gather consent with error: Simulated update error."), 1);
        EXPECT_TRUE(o.popup->activeSelf());
        // The popup shows the bare message; neither the error code 1 nor the log line's prefix is
        // part of it.
        EXPECT_EQ(o.errorText->text, "Simulated update error.");
        EXPECT_TRUE(o.privacyButton->interactable);
        // After a failed update no form may be opened, even when the user has not chosen yet.
        EXPECT_EQ(r.h.services().consent().shownForm(), ConsentFormKind::None);
        EXPECT_EQ(r.h.services().ads().initialized(), c.started);
    }
}

// Depends on the 0.1 s latency: the first start has to end before the consent update does. With a
// slow start the completion would find one still pending, as in the first test, and there would be
// no retry to observe.
TEST(GoogleMobileAdsController, AFailedStartIsRetriedByTheConsentCompletion) {
    // The start fails before the consent update completes, so the completion starts again.
    AdsRun r(withConsent("EEA", 0.1), false);
    storeGrantedChoice(r);
    // Fails a single attempt, so the second start, made by the consent completion, can succeed.
    r.h.services().ads().failNextInitialization();
    addControllers(r);
    r.h.runGameSeconds(2.0);
    EXPECT_EQ(r.only(kFlow), (std::vector<std::string>{"Google Mobile Ads Initializing.",
                                                       "Google Mobile Ads gathering consent.", "Gathering consent.",
                                                       "Google Mobile Ads initialization failed.",
                                                       "Google Mobile Ads consent updated: ",
                                                       "Google Mobile Ads Initializing.", "Adapter ",
                                                       "Google Mobile Ads initialization complete."}));
    EXPECT_EQ(r.h.log().count(LogLevel::Error, "Google Mobile Ads initialization failed."), 1);
    EXPECT_EQ(GoogleMobileAdsController::_isInitialized, true);
}

// Covers the two user-driven operations, each of which logs a line when called and another for its
// outcome.
TEST(GoogleMobileAdsController, PrivacyOptionsAndInspectorReportTheirOutcome) {
    AdsRun r(withConsent("other"), false);
    SdkObjects o = addControllers(r);
    r.h.runGameSeconds(2.0);
    EXPECT_FALSE(o.privacyButton->interactable) << "not required outside the EEA";
    // Called directly although the button is disabled, to reach the error path: the refusal must
    // show up in the log and in the popup.
    o.sdk->OpenPrivacyOptions();
    r.h.runFrames(1);
    EXPECT_EQ(r.h.log().count("Showing privacy options form."), 1);
    EXPECT_EQ(r.h.log().count(LogLevel::Error,
                              "Failed to show consent privacy form with error: The privacy options form is not required."),
              1);
    EXPECT_TRUE(o.popup->activeSelf());
    o.sdk->OpenAdInspector();
    EXPECT_TRUE(r.h.services().ads().adInspectorOpen());
    // The outcome is checked after the inspector has closed and one more frame has run.
    r.h.services().ads().closeAdInspector();
    r.h.runFrames(1);
    // Matching is case-sensitive, so "Opening ad Inspector." does not also count as "Ad
    // Inspector", and the two entries stand for two different lines.
    EXPECT_EQ(r.only({"Opening ad Inspector.", "Ad Inspector"}),
              (std::vector<std::string>{"Opening ad Inspector.", "Ad Inspector"}));
    EXPECT_EQ(r.h.log().count("Ad Inspector opened successfully."), 1);
}

// The effects of the reset are read with no frame in between, so both the permission and the
// button must change within the call itself.
TEST(GoogleMobileAdsConsentController, ResetForgetsTheChoice) {
    AdsRun r(withConsent("EEA"), false);
    storeGrantedChoice(r);
    SdkObjects o = addControllers(r);
    r.h.runGameSeconds(2.0);
    EXPECT_TRUE(o.consent->CanRequestAds());
    o.consent->ResetConsentInformation();
    EXPECT_FALSE(o.consent->CanRequestAds());
    EXPECT_FALSE(o.privacyButton->interactable);
}

}  // namespace
}  // namespace tq
