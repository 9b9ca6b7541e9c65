/*
 * Checks how JSON text becomes a ServiceConfig: known keys are stored, while a bad value or an
 * unknown key costs one log message and leaves the defaults in place. Each test gives the reader a
 * Log that captures its lines, then examines both the returned struct and those lines.
 * parseServiceConfig gets the text directly, with a file name to use in messages; the missing-file
 * case goes through loadServiceConfig instead, which is given only the path.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/services/ServiceConfig.h"

namespace tq {
namespace {

TEST(ServiceConfig, ReadsEveryKnownKey) {
    Log log;
    log.setCapture(true);
    const ServiceConfig c = parseServiceConfig(R"({
        "ads": {"units": {"interstitialHigh": "ih", "appOpen": "ao"}, "testDeviceIds": ["x", "y"],
                "loadLatencySeconds": 2.5, "fillRate": 0.25, "unitFillRates": {"ih": 0.5},
                "noFillError": {"code": 9, "message": "none"}, "adapters": {"net": "NotReady"},
                "deviceId": "dev", "initializeLatencySeconds": 0.75, "networkError": {"code": 4, "message": "off"},
                "rewardCountdownSeconds": 7, "rewardAmount": 25, "rewardType": "gems"},
        "consent": {"region": "other", "updateLatencySeconds": 0.125},
        "remoteConfig": {"file": "values.json", "dependencyStatus": "UnavailableOther", "fetchLatencySeconds": 1.5},
        "automatic": {"closeAdAfterSeconds": 1, "answerConsentAfterSeconds": 9, "grantConsent": false}})",
                                               "services.json", log);
    // A known key taken for an unknown one, or a good value refused, would leave a line here.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(c.ads.units.interstitialHigh, "ih");
    EXPECT_EQ(c.ads.units.appOpen, "ao");
    // The text sets two other units but not banner, so a partly filled section must keep the
    // built-in id for it.
    EXPECT_EQ(c.ads.units.banner, AdUnitIds{}.banner);
    EXPECT_EQ(c.ads.testDeviceIds, (std::vector<std::string>{"x", "y"}));
    // The fractions in the text, such as 2.5, 0.25 and 0.125, are exact in binary, so plain
    // equality works. A value like 0.1 could fail here if its field were a float.
    EXPECT_EQ(c.ads.loadLatencySeconds, 2.5);
    EXPECT_EQ(c.ads.fillRate, 0.25);
    EXPECT_EQ(c.ads.unitFillRates.at("ih"), 0.5);
    EXPECT_EQ(c.ads.noFillError.code, 9);
    EXPECT_EQ(c.ads.adapters, (std::map<std::string, std::string>{{"net", "NotReady"}}));
    EXPECT_EQ(c.consent.region, "other");
    EXPECT_EQ(c.remoteConfig.file, "values.json");
    EXPECT_EQ(c.remoteConfig.dependencyStatus, "UnavailableOther");
    // The text has the integer 1, which a seconds field must accept as 1.0.
    EXPECT_EQ(c.automatic.closeAdAfterSeconds, 1.0);
    EXPECT_FALSE(c.automatic.grantConsent);
    EXPECT_EQ(c.ads.deviceId, "dev");
    EXPECT_EQ(c.ads.initializeLatencySeconds, 0.75);
    EXPECT_EQ(c.ads.networkError.code, 4);
    EXPECT_EQ(c.ads.networkError.message, "off");
    EXPECT_EQ(c.ads.rewardCountdownSeconds, 7.0);
    EXPECT_EQ(c.ads.rewardAmount, 25.0);
    EXPECT_EQ(c.ads.rewardType, "gems");
    EXPECT_EQ(c.consent.updateLatencySeconds, 0.125);
    EXPECT_EQ(c.remoteConfig.fetchLatencySeconds, 1.5);
    EXPECT_EQ(c.automatic.answerConsentAfterSeconds, 9.0);
}

TEST(ServiceConfig, ABadValueGivesOneMessageNamingFileAndKeyAndKeepsItsDefault) {
    struct Case {
        const char* name;
        const char* text;
        // Words the message must contain. A nested key appears as its dotted path from the top of
        // the file, as in 'ads.units.banner'.
        const char* key;
    };
    // Rows about other sections still carry an empty "ads" object. A text without one gets a
    // message of its own, which would break the count of exactly one.
    const Case cases[] = {
        {"negative latency", R"({"ads": {"loadLatencySeconds": -1}})", "'ads.loadLatencySeconds'"},
        {"fill rate above one", R"({"ads": {"fillRate": 1.5}})", "'ads.fillRate'"},
        {"unit id not a text", R"({"ads": {"units": {"banner": 4}}})", "'ads.units.banner'"},
        {"device list with a number", R"({"ads": {"testDeviceIds": ["a", 1]}})", "'ads.testDeviceIds'"},
        {"error without a code", R"({"ads": {"noFillError": {"message": "x"}}})", "'ads.noFillError'"},
        {"unknown adapter state", R"({"ads": {"adapters": {"n": "Broken"}}})", "'ads.adapters'"},
        {"unit fill rate out of range", R"({"ads": {"unitFillRates": {"u": 2}}})", "'ads.unitFillRates.u'"},
        {"section of the wrong kind", R"({"ads": {}, "consent": 3})", "'consent'"},
        {"flag not a boolean", R"({"ads": {}, "automatic": {"grantConsent": "yes"}})", "'automatic.grantConsent'"},
        {"misspelt key", R"({"ads": {"loadLatencySecond": 2}})", "'ads.loadLatencySecond' is not known"},
        {"misspelt section", R"({"ads": {}, "remoteConfigs": {}})", "'remoteConfigs' is not known"},
    };
    // Expected values come from a default-built config, so changing a default does not require
    // changing this test.
    const ServiceConfig defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        log.setCapture(true);
        const ServiceConfig read = parseServiceConfig(c.text, "my-services.json", log);
        // An ASSERT, because the next lines index the first message and there would be none to
        // index if nothing was logged.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find("'my-services.json'"), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.key), std::string::npos) << log.lines()[0].text;
        // These fields are compared in every case although a row touches at most one of them, so
        // an error in one key that spoils a neighbour is caught too.
        EXPECT_EQ(read.ads.loadLatencySeconds, defaults.ads.loadLatencySeconds);
        EXPECT_EQ(read.ads.fillRate, defaults.ads.fillRate);
        EXPECT_EQ(read.ads.units.banner, defaults.ads.units.banner);
        // One bad element costs the whole list: ["a", 1] must give the default list, not one
        // holding just "a".
        EXPECT_EQ(read.ads.testDeviceIds, defaults.ads.testDeviceIds);
        EXPECT_EQ(read.ads.adapters, defaults.ads.adapters);
        // The rate of 2 is out of range, so no entry for "u" may be stored, not even a clamped
        // one.
        EXPECT_TRUE(read.ads.unitFillRates.empty());
    }
}

TEST(ServiceConfig, AMissingMalformedOrAdlessFileGivesOneMessageNamingIt) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: the file is missing
        const char* words;
    };
    const Case cases[] = {
        {"missing file", nullptr, "does not exist; using the built-in ad units and defaults."},
        {"malformed", "{\"ads\": ", "is not valid JSON (line 1, column 9: unexpected end of input"},
        {"no ads section", "{\"consent\": {}}", "has no \"ads\" section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        log.setCapture(true);
        // Only the missing-file row looks for this path on disk; for the other two it is just the
        // name that the message has to repeat.
        const std::string file = "/nonexistent/services-test.json";
        const ServiceConfig read = c.text ? parseServiceConfig(c.text, file, log) : loadServiceConfig(file, log);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find(file), std::string::npos);
        EXPECT_NE(log.lines()[0].text.find(c.words), std::string::npos) << log.lines()[0].text;
        EXPECT_EQ(read.ads.units.interstitialHigh, AdUnitIds{}.interstitialHigh);
    }
}

}  // namespace
}  // namespace tq
