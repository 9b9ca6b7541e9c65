/*
 * Checks how values fetched from a JSON file override the defaults set in code, when a fetch
 * fails, and how cache age, text-to-boolean reading and the dependency status behave. The fetch
 * tests go through Fixture, which points the remote configuration at remote.json in the harness's
 * data folder: serve() rewrites that file, fetch() plays game time so the callback can report, and
 * activate() puts the fetched values in force. Until activate() runs, getValue() still gives the
 * old values, so the order is serve, fetch, activate, read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/backends/headless/Harness.h"

namespace tq {
namespace {

struct Fixture {
    // Must stay the first member: remote and file are initialised from it, and members are built
    // in declaration order.
    Harness h;
    RemoteConfig& remote = h.services().remoteConfig();
    std::filesystem::path file = h.dataDir() / "remote.json";

    Fixture() {
        remote.setServerFile(file);
        // Both defaults are true, so a false read for either key can only come from a served file.
        remote.setDefaults({{"a", true}, {"b", true}});
    }
    void serve(const std::string& text) { std::ofstream(file) << text; }
    TaskOutcome fetch(double cacheExpirationSeconds = 0.0) {
        std::optional<TaskOutcome> outcome;
        remote.fetch(cacheExpirationSeconds, [&](TaskOutcome o) { outcome = o; });
        // If the callback has not run within this game second, outcome stays empty, the check
        // below fails and Cancelled is returned, which no test here expects.
        h.runGameSeconds(1.0);
        EXPECT_TRUE(outcome.has_value());
        return outcome.value_or(TaskOutcome::Cancelled);
    }
    void activate() {
        remote.activate(nullptr);
        h.runFrames(1);
    }
};

TEST(RemoteConfig, ActivatedServerValuesWinOverDefaultsKeyByKey) {
    Fixture f;
    f.serve(R"({"a": false})");
    EXPECT_EQ(f.fetch(), TaskOutcome::Completed);
    EXPECT_TRUE(f.remote.getValue("a").booleanValue()) << "fetched values wait for activation";
    f.activate();
    EXPECT_FALSE(f.remote.getValue("a").booleanValue());
    EXPECT_EQ(f.remote.getValue("a").source(), ValueSource::Remote);
    EXPECT_TRUE(f.remote.getValue("b").booleanValue());
    EXPECT_EQ(f.remote.getValue("b").source(), ValueSource::Default);
    // A key neither served nor given a default reads as false.
    EXPECT_FALSE(f.remote.getValue("unknown").booleanValue());
}

TEST(RemoteConfig, ABadServerFileFailsTheFetchNamingTheFileAndDefaultsStand) {
    struct Case {
        const char* name;
        std::optional<std::string> text;  // absent: no file
        const char* problem;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "(it does not exist)"},
        {"malformed", "{\"a\": fal", "is not valid JSON"},
        {"not an object", "[true]", "should hold an object"},
        {"a value of the wrong kind", R"({"a": {"nested": true}})", "key 'a' should be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        if (c.text) f.serve(*c.text);
        EXPECT_EQ(f.fetch(), TaskOutcome::Faulted);
        // Exactly one message each: a failed fetch is neither silent nor reported twice.
        EXPECT_EQ(f.h.log().countContaining(f.file.string()), 1);
        EXPECT_EQ(f.h.log().countContaining(c.problem), 1);
        f.activate();
        EXPECT_TRUE(f.remote.getValue("a").booleanValue());
    }
}

TEST(RemoteConfig, FetchFailsOffline) {
    Fixture f;
    // The file is good, so only the offline switch can make this fetch fail.
    f.serve(R"({"a": false})");
    f.h.setOffline(true);
    EXPECT_EQ(f.fetch(), TaskOutcome::Faulted);
    EXPECT_EQ(f.h.log().countContaining("no network connection"), 1);
}

TEST(RemoteConfig, CacheExpirationDecidesWhetherTheServerIsAskedAgain) {
    Fixture f;
    f.serve(R"({"a": false})");
    f.fetch();
    // The file changes between the fetches. With 3600 s allowed, the result from about a second
    // ago is reused and "a" stays false; with 0.0 the file is read again and "a" becomes true.
    f.serve(R"({"a": true})");
    f.fetch(3600.0);  // fresh enough: the cached values stand
    f.activate();
    EXPECT_FALSE(f.remote.getValue("a").booleanValue());
    f.fetch(0.0);
    f.activate();
    EXPECT_TRUE(f.remote.getValue("a").booleanValue());
}

TEST(ConfigValue, ReadsTextsAsBooleans) {
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {{"true", true}, {"TRUE", true}, {"1", true}, {"yes", true}, {"on", true},
                          {"false", false}, {"0", false}, {"", false}, {"maybe", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ConfigValue(c.text, ValueSource::Remote).booleanValue(), c.expected);
    }
}

TEST(RemoteConfig, DependencyCheckReportsTheConfiguredStatus) {
    ServiceConfig config;
    config.remoteConfig.dependencyStatus = "UnavailableMissing";
    HarnessOptions options;
    options.services = config;
    Harness h(options);
    std::optional<DependencyStatus> status;
    h.services().remoteConfig().checkAndFixDependencies([&](DependencyStatus s) { status = s; });
    h.runFrames(1);
    // Comparing the optional itself also fails if the callback never ran, since an empty optional
    // equals no status.
    EXPECT_EQ(status, DependencyStatus::UnavailableMissing);
}

}  // namespace
}  // namespace tq
