/*
 * Checks how the remote configuration controller takes its ad switches from a server file, and
 * what it keeps when that fails. Each test writes the file, creates the controller and runs two
 * seconds of game time, in which the dependency check, the defaults and the fetch take place. A
 * good fetch replaces the switches, with registered defaults for keys the file lacks; any failure
 * leaves the values the scene set. The scene sets just one switch, so a count of 1 means untouched
 * and 21 of 22 means fetched with one key off.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <iterator>
#include <string>
#include <utility>

#include "ads/FirebaseRemoteConfigController.h"
#include "tests/ads/AdsTestSupport.h"

namespace tq {
namespace {

using testing::AdsRun;
using C = FirebaseRemoteConfigController;

// The state of the remote service for one test. An empty text and the offline flag are separate
// ways to fail, and each has its own message from the service.
struct Server {
    std::optional<std::string> text;  // absent: no file
    bool offline = false;
    std::string dependencyStatus = "Available";
};

// Carries over only the settings the run needs at construction. The file's text can't be written
// yet, because it goes into the data folder of the run; addController does that.
HarnessOptions serving(const Server& server) {
    HarnessOptions options;
    ServiceConfig config;
    config.remoteConfig.dependencyStatus = server.dependencyStatus;
    options.services = config;
    options.offline = server.offline;
    return options;
}

// A controller whose scene sets `showAdOnMenu` to true before it is created.
C& addController(AdsRun& r, const Server& server) {
    // The file is in place and known to the service before the controller is created, so its fetch
    // can't run ahead of them. Without a text nothing is written and the path leads to no file.
    const auto file = r.h.dataDir() / "remote_config.json";
    if (server.text) std::ofstream(file) << *server.text;
    r.h.services().remoteConfig().setServerFile(file);
    // Open until the function returns, so it covers setting the field as well as creating the
    // object.
    auto batch = r.h.engine().batch();
    C& c = r.h.engine().createObject("FirebaseRemoteConfigController").addComponent<C>();
    c.showAdOnMenu = true;
    return c;
}

// Walks the controller's own switch table through member pointers, so a newly added switch is
// counted without a change here.
int countTrue(const C& c) {
    int n = 0;
    for (const C::Switch& s : C::kSwitches) n += (c.*s.field) ? 1 : 0;
    return n;
}

// The file names a single key, and the other 21 switches must come out true from their defaults.
TEST(FirebaseRemoteConfigController, FetchedValuesReplaceTheInitialOnesKeyByKey) {
    AdsRun r({}, false);
    C& c = addController(r, {R"({"showAdOnLevelWin": false})"});
    EXPECT_EQ(C::Instance.get(), &c);
    EXPECT_TRUE(c.object().persistent());
    // No frame has run yet, so the only true switch is the one the scene set.
    EXPECT_EQ(countTrue(c), 1) << "before the fetch the initial values hold";
    r.h.runGameSeconds(2.0);
    EXPECT_EQ(r.h.log().count(LogLevel::Info, "Firebase Initialized"), 1);
    EXPECT_FALSE(c.showAdOnLevelWin);
    EXPECT_EQ(countTrue(c), 21);
    EXPECT_TRUE(r.h.services().analytics().collectionEnabled());
}

// The remote keys as the publisher's console names them; the game's fields are read by these
// names, so a misspelt or swapped key must show here.
const std::pair<const char*, bool C::*> kRemoteKeys[] = {
    {"showAdOnFirstLoading", &C::showAdOnFirstLoading},
    {"showAdOnMenu", &C::showAdOnMenu},
    {"showAdOnVehicle", &C::showAdOnVehicle},
    {"showAdOnMode", &C::showAdOnMode},
    {"showAdOnBeforeGameplay", &C::showAdOnBeforeGameplay},
    {"showAdOnMenuBack", &C::showAdOnMenuBack},
    {"showAdOnLevelBack", &C::showAdOnLevelBack},
    {"showAdOnVehicleBack", &C::showAdOnVehicleBack},
    {"showAdOnModeBack", &C::showAdOnModeBack},
    {"showAdOnBonus", &C::showAdOnBonus},
    {"showAdOnSetting", &C::showAdOnSetting},
    {"showAdOnFreeCoins", &C::showAdOnFreeCoins},
    {"showAdOnPauseButton", &C::showAdOnPauseButton},
    {"showAdOnPauseMenuRestart", &C::showAdOnPauseMenuRestart},
    {"showAdOnLevelWin", &C::showAdOnLevelWin},
    {"showAdOnLevelFail", &C::showAdOnLevelFail},
    {"showBannerAdsMenu", &C::showBannerAdsMenu},
    {"showBannerAdsGameplay", &C::showBannerAdsGameplay},
    {"showBannerAdsEnding", &C::showBannerAdsEnding},
    {"showMRECAdsMenu", &C::showMRECAdsMenu},
    {"showMRECAdsEnding", &C::showMRECAdsEnding},
    {"showAdOnAppOpen", &C::showAdOnAppOpen},
};

// Turns off one key per run and checks the whole table, so a swapped pair shows up as two wrong
// fields and not just one.
TEST(FirebaseRemoteConfigController, EachRemoteKeySwitchesItsOwnFieldAndHasADefault) {
    // A switch added to the controller without a row in the table above stops the build.
    static_assert(std::size(kRemoteKeys) == std::size(C::kSwitches));
    for (const auto& [key, field] : kRemoteKeys) {
        SCOPED_TRACE(key);
        AdsRun r({}, false);
        // Builds a file with a single entry, such as {"showAdOnMenu": false}.
        C& c = addController(r, {std::string("{\"") + key + "\": false}"});
        r.h.runGameSeconds(2.0);
        for (const auto& [otherKey, otherField] : kRemoteKeys) {
            // True is expected for each field but the one under test, which is the only one the
            // file turns off.
            EXPECT_EQ(c.*otherField, otherField != field) << otherKey;
            if (otherField != field) {
                EXPECT_TRUE(r.h.services().remoteConfig().getValue(otherKey).booleanValue()) << otherKey << " has its default";
            }
        }
    }
}

// The services start in all three cases and only the fetch fails. The offline file would turn
// showAdOnMenu off, so its staying true proves that nothing from the file was applied.
TEST(FirebaseRemoteConfigController, AFailedFetchLeavesTheInitialValues) {
    struct Case {
        const char* name;
        Server server;
        const char* serviceWords;  // what the service says about the file
    };
    const Case cases[] = {
        {"offline", {R"({"showAdOnMenu": false})", true}, "no network connection"},
        {"missing file", {std::nullopt}, "(it does not exist)"},
        {"malformed file", {"{\"showAdOnMenu\": "}, "is not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRun r(serving(c.server), false);
        C& controller = addController(r, c.server);
        r.h.runGameSeconds(2.0);
        EXPECT_EQ(r.only({"Firebase Initialized", "Fetch failed"}),
                  (std::vector<std::string>{"Firebase Initialized", "Fetch failed"}));
        EXPECT_EQ(r.h.log().count(LogLevel::Warning, "Fetch failed"), 1);
        // The service writes its own line with the cause, apart from the controller's short
        // warning.
        EXPECT_EQ(r.h.log().countContaining(c.serviceWords), 1);
        EXPECT_TRUE(controller.showAdOnMenu);
        EXPECT_EQ(countTrue(controller), 1);
    }
}

// The file is valid and the network is up, so the dependency status alone must stop the controller
// before it registers defaults, fetches or turns analytics on.
TEST(FirebaseRemoteConfigController, UnavailableDependenciesStopEverything) {
    Server server{R"({})", false, "UnavailableMissing"};
    AdsRun r(serving(server), false);
    C& c = addController(r, server);
    r.h.runGameSeconds(2.0);
    EXPECT_EQ(r.h.log().count(LogLevel::Error, "Could not resolve Firebase dependencies: UnavailableMissing"), 1);
    EXPECT_FALSE(r.h.log().contains("Firebase Initialized"));
    EXPECT_FALSE(r.h.services().analytics().collectionEnabled());
    // A key with no default and no fetched value reads as false; after a normal start the same
    // call gives true.
    EXPECT_FALSE(r.h.services().remoteConfig().getValue("showAdOnMenu").booleanValue()) << "no defaults registered";
    EXPECT_EQ(countTrue(c), 1);
}

// The copy must go away without replacing the instance, writing to the log or resetting the
// fetched switches.
TEST(FirebaseRemoteConfigController, ASecondControllerDestroysItselfAndTouchesNothing) {
    AdsRun r({}, false);
    C& first = addController(r, {R"({"showAdOnLevelWin": false})"});
    r.h.runGameSeconds(2.0);
    // Taken after the first controller has finished, so a line from here on could only come from
    // the copy.
    const std::size_t from = r.mark();
    SceneObject* second = nullptr;
    {
        // The inner block closes the batch before any frame runs, so the copy is complete when the
        // two seconds start.
        auto batch = r.h.engine().batch();
        second = &r.h.engine().createObject("again");
        second->addComponent<C>();
    }
    r.h.runGameSeconds(2.0);
    EXPECT_EQ(C::Instance.get(), &first);
    EXPECT_EQ(r.h.engine().findByName("again"), nullptr);
    EXPECT_TRUE(r.textsFrom(from).empty()) << "the copy never starts the services";
    EXPECT_EQ(countTrue(first), 21);
}

}  // namespace
}  // namespace tq
