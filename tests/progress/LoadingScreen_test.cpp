/*
 * Steps the start-up loading scene, the loading bar and the keep-on-load component through game
 * time in a headless harness and checks what they leave behind. LoadingRun and Bar build their
 * scenes in their constructors, inside an engine batch, and hand the test pointers to the
 * components it will watch. The tests then move the clock with runGameSeconds or runFrames and
 * read component fields, log lines, object names and the scene name. Effects that wait for a frame
 * are read after one has run.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ads/FirebaseRemoteConfigController.h"
#include "ads/InterstitialAdController.h"
#include "platform/backends/headless/Harness.h"
#include "platform/ui/Canvas.h"
#include "progress/DontDestroyOnLoad.h"
#include "progress/LoadingBarManager.h"
#include "progress/LoadingScene.h"
#include "tests/support/RemoteConfigUnavailable.h"

namespace tq {
namespace {

// The persistent controllers as the start-up scene has them, with the switches left as set
// here (the remote configuration never answers) and the interstitial units ready when asked.
struct LoadingRun {
    Harness h{testing::remoteConfigUnavailable()};
    LoadingScene* screen = nullptr;

    // Both times are seconds after the first frame, and nullopt makes that unit's load fail.
    // Consent is stored before the ads are initialized, and the outcomes are queued before the
    // interstitial controller exists, so they are waiting when it asks for its first loads.
    LoadingRun(bool showAdOnFirstLoading, std::optional<double> lowReadyAt, std::optional<double> highReadyAt) {
        h.services().consent().storeGrantedChoice();
        h.services().ads().initialize(nullptr);
        h.runGameSeconds(1.0);
        h.engine().registerScene("MainMenu", [](Engine& e) { e.createObject("Menu"); });
        // The first loads start 5 s after the first frame; each completes at its own time.
        if (highReadyAt) h.fillNextLoad("high", *highReadyAt - 5.0);
        else h.failNextLoad("high");
        // A ready time of 6.0 becomes a load that takes 6.0 - 5.0 = 1.0 s. Times below 5.0 would
        // give a negative duration.
        if (lowReadyAt) h.fillNextLoad("low", *lowReadyAt - 5.0);
        else h.failNextLoad("low");
        // Lives until the constructor returns, so the switch, the ad unit ids and the persistence
        // mark are all set within the one batch.
        auto batch = h.engine().batch();
        auto& switches = h.engine().createObject("Switches").addComponent<FirebaseRemoteConfigController>();
        switches.showAdOnFirstLoading = showAdOnFirstLoading;
        auto& ads = h.engine().createObject("Interstitials").addComponent<InterstitialAdController>();
        // The test looks this object up again after the main menu has replaced the start-up scene.
        ads.object().markPersistent();
        ads._adUnitIdHigh = "high";
        ads._adUnitIdLow = "low";
        screen = &h.engine().createObject("LoadingScene").addComponent<LoadingScene>();
    }
    double start() const { return 1.0; }
};

TEST(LoadingScene, ShowsTheFirstReadyInterstitialOnceLowFirstAndMovesOnAtTenSeconds) {
    struct Case {
        const char* name;
        bool switchOn;
        std::optional<double> lowReadyAt, highReadyAt;
        const char* shown;  // nullptr: none
    };
    const Case cases[] = {
        {"switch off", false, 6.0, 6.0, nullptr},
        {"Low ready at 6 s, High later", true, 6.0, 7.0, "Showing interstitial ad Low."},
        {"High ready first, Low later", true, 8.0, 6.0, "Showing interstitial ad High."},
        {"only High", true, std::nullopt, 6.0, "Showing interstitial ad High."},
        {"nothing ready", true, std::nullopt, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadingRun r(c.switchOn, c.lowReadyAt, c.highReadyAt);
        // The constructor has already run the clock, so the ten seconds are measured from here and
        // not from zero.
        const double firstFrame = r.h.engine().time().timeSeconds;
        // Stops 0.1 s short of the change, late enough for units ready at 6, 7 or 8 s to have had
        // their chance.
        r.h.runGameSeconds(9.9);
        EXPECT_EQ(r.h.engine().sceneName(), "");
        // Exactly one even when both units become ready: with Low at 6 s and High at 7 s, the
        // later one must not be shown as well.
        EXPECT_EQ(r.h.log().countContaining("Showing interstitial ad"), c.shown ? 1 : 0);
        if (c.shown) {
            EXPECT_EQ(r.h.log().count(c.shown), 1);
            EXPECT_TRUE(r.screen->appopen);
            EXPECT_NE(r.h.services().ads().shownAd(), nullptr);
        }
        // Frame by frame from here: the main menu arrives 10 s after the first frame, not later.
        double changedAt = -1.0;
        // The limit of 60 frames ends the wait if the menu never comes. changedAt then stays -1,
        // which is far from 10 s and fails the check below.
        for (int i = 0; i < 60 && changedAt < 0.0; ++i) {
            r.h.runFrames(1);
            if (r.h.engine().sceneName() == "MainMenu") changedAt = r.h.engine().time().timeSeconds;
        }
        EXPECT_NEAR(changedAt - firstFrame, 10.0, 0.05);
        EXPECT_NE(r.h.engine().findByName("Interstitials"), nullptr);
    }
}

// A bar with its image and label on a canvas. The pointers refer to components in the engine of h,
// so they are valid no longer than h is.
struct Bar {
    Harness h;
    Image* image;
    Text* label;
    LoadingBarManager* bar;

    // fillSpeed is in points per second on a bar of 100, so 10 fills it in ten seconds and 0
    // leaves it where SetProgress puts it.
    explicit Bar(float fillSpeed) {
        auto batch = h.engine().batch();
        SceneObject& canvas = h.engine().createObject("Canvas");
        canvas.addComponent<Canvas>();
        image = &h.engine().createObject("Fill", &canvas).addComponent<Image>();
        label = &h.engine().createObject("Percentage", &canvas).addComponent<Text>();
        bar = &h.engine().createObject("Bar").addComponent<LoadingBarManager>();
        bar->fillImage = image;
        bar->Percentage = label;
        bar->fillSpeed = fillSpeed;
    }
};

TEST(LoadingBarManager, FillsAtItsSpeedAndSaysWhenComplete) {
    Bar b(10.0f);
    b.h.runGameSeconds(5.0);
    // 5 s at 10 points per second is 50 of 100, a fill of 0.5; the tolerance absorbs the frame
    // steps.
    EXPECT_NEAR(b.image->fillAmount, 0.5f, 0.01f);
    b.h.runGameSeconds(5.2);
    EXPECT_EQ(b.label->text, "100%");
    EXPECT_FLOAT_EQ(b.image->fillAmount, 1.0f);
    // Runs on past the end to show that a full bar does not log its completion again.
    b.h.runGameSeconds(2.0);
    EXPECT_EQ(b.h.log().count(LogLevel::Info, "Loading complete!"), 1);
}

TEST(LoadingBarManager, ThePercentageIsTruncated) {
    Bar b(0.0f);
    // Lets the routine start, so that the next frame is an ordinary step of it.
    b.h.runFrames(1);
    b.bar->SetProgress(37.5f);
    EXPECT_EQ(b.label->text, "0%") << "the label waits for the routine";
    b.h.runFrames(1);
    EXPECT_EQ(b.label->text, "37%");
}

TEST(LoadingBarManager, SetProgressClampsToTheBar) {
    struct Case {
        float progress, value, fill;
    };
    // 150 and -5 are brought to the ends of the range; the fill is the clamped value divided by
    // 100, so 25 gives 0.25.
    const Case cases[] = {{150.0f, 100.0f, 1.0f}, {-5.0f, 0.0f, 0.0f}, {25.0f, 25.0f, 0.25f}};
    Bar b(0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        b.bar->SetProgress(c.progress);
        EXPECT_FLOAT_EQ(b.bar->currentValue, c.value);
        EXPECT_FLOAT_EQ(b.image->fillAmount, c.fill);
    }
}

TEST(LoadingBarManager, StartsOverWhenEnabledAgain) {
    Bar b(10.0f);
    b.h.runGameSeconds(3.0);
    EXPECT_GT(b.bar->currentValue, 25.0f);
    b.bar->object().setActive(false);
    b.h.runFrames(1);
    b.bar->object().setActive(true);
    // About 30 points had been reached, so a value below 0.5 shows that enabling resets the bar
    // rather than resuming it.
    EXPECT_LT(b.bar->currentValue, 0.5f) << "from empty, plus the routine's first step";
    b.h.runGameSeconds(1.0);
    EXPECT_NEAR(b.bar->currentValue, 10.0f, 0.5f);
}

TEST(DontDestroyOnLoad, KeepsOneObjectAcrossSceneLoads) {
    Harness h;
    h.engine().registerScene("Next", [](Engine& e) { e.createObject("next"); });
    SceneObject& first = h.engine().createObject("first");
    first.addComponent<DontDestroyOnLoad>();
    // The first object with the component is the one kept; this later one must be gone after a
    // frame.
    h.engine().createObject("second").addComponent<DontDestroyOnLoad>();
    h.runFrames(1);
    EXPECT_EQ(h.engine().findByName("second"), nullptr);
    h.engine().loadScene("Next");
    h.runFrames(1);
    EXPECT_NE(h.engine().findByName("first"), nullptr);
    EXPECT_NE(h.engine().findByName("next"), nullptr);
}

}  // namespace
}  // namespace tq
