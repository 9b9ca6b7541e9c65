/*
 * Drives the result screen and the pause menu in a simulated engine and reads back what they did.
 * Two fixtures store the progress and ad switches first, then build the component in a batch, so
 * it starts with its references in place. A test then steps the clock, presses buttons or keys,
 * and compares panels, time scale, stored values and scene name. Ad and banner calls are counted
 * from a mark, so where the mark is taken decides which calls count. Player::winlose and
 * endScreen::EndingBool are static and outlive a fixture, so the tests set them before relying on
 * them.
 */
#include <gtest/gtest.h>

#include <string>

#include "level/Player.h"
#include "level/Pause.h"
#include "level/endScreen.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/Analytics.h"
#include "tests/level/LevelFixture.h"

namespace tq {
namespace {

using testing::LevelRun;

struct EndingFixture : LevelRun {
    EndingFixture(int levelNumber, int winlose, bool adSwitches = true) {
        store->setInt(ProgressKeys::LevelNumber, levelNumber);
        store->setFloat(ProgressKeys::BkMusic, 0.3f);
        h.engine().require<Analytics>().setAnalyticsCollectionEnabled(true);
        withAds();
        switches->showBannerAdsEnding = adSwitches;
        switches->showMRECAdsEnding = adSwitches;
        Player::winlose = winlose;
        // Taken before the screen exists, so banners requested while it starts are counted too.
        start = mark();
        // Slowed to the scale the pause menu uses. The first test expects 1.0 after one frame,
        // which holds only if the screen resets the scale itself.
        h.engine().setTimeScale(0.001f);
        // The batch lasts until the constructor returns, so the panels below are assigned before
        // the screen starts.
        auto batch = h.engine().batch();
        screen = &add<endScreen>("EndScreen");
        screen->Loading = loadingOverlay = &object("Loading", false);
        screen->winpanel = win = &object("winpanel", false);
        screen->losepanel = lose = &object("losepanel", false);
        screen->QuitSetting = quit = &object("QuitSetting", false);
        screen->BkMusic = music = &add<AudioSource>("BkMusic");
    }
    std::size_t start;
    endScreen* screen;
    SceneObject *loadingOverlay, *win, *lose, *quit;
    AudioSource* music;
};

TEST(ResultScreen, ShowsThePanelOfTheResultAfterASecondAndReportsIt) {
    struct Case {
        int winlose;
        int levelNumber;
        const char* parameter;
    };
    // Level 0 is among the cases to show that a zero level number is still reported.
    for (const Case c : {Case{1, 5, "Success"}, Case{0, 4, "Crashed"}, Case{1, 0, "Success"}}) {
        SCOPED_TRACE(c.parameter);
        EndingFixture r(c.levelNumber, c.winlose);
        r.h.runFrames(1);
        EXPECT_EQ(r.h.engine().time().timeScale, 1.0f);
        EXPECT_FLOAT_EQ(r.music->volume, 0.3f);
        EXPECT_TRUE(r.loadingOverlay->activeSelf());
        EXPECT_EQ(r.count("Showing banner view.", r.start), 2);  // banner and medium rectangle
        // One frame of 0.02 s plus 0.95 s stays just short of the one-second delay. The 0.1 s step
        // further down brings the clock to about 1.07 s, past it.
        r.h.runGameSeconds(0.95);
        EXPECT_TRUE(r.loadingOverlay->activeSelf());
        EXPECT_FALSE(r.win->activeSelf() || r.lose->activeSelf());
        r.h.runGameSeconds(0.1);
        EXPECT_FALSE(r.loadingOverlay->activeSelf());
        EXPECT_EQ(r.win->activeSelf(), c.winlose == 1);
        EXPECT_EQ(r.lose->activeSelf(), c.winlose == 0);
        const auto& events = r.h.engine().require<Analytics>().events();
        // Ends the test on a wrong count, because events[0] must not be read from an empty list.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, "Level_Number");
        EXPECT_EQ(events[0].parameter, c.parameter);
        EXPECT_EQ(events[0].value, c.levelNumber);
    }
}

// Whatever the scene left shown, the result shows only its own panel.
TEST(ResultScreen, TheResultHidesTheOtherPanel) {
    for (int winlose : {1, 0}) {
        SCOPED_TRACE(winlose);
        EndingFixture r(4, winlose);
        // With both panels on, a screen that merely activated its own panel would leave the other
        // one visible and fail.
        r.win->setActive(true);
        r.lose->setActive(true);
        r.h.runGameSeconds(1.1);
        EXPECT_EQ(r.win->activeSelf(), winlose == 1);
        EXPECT_EQ(r.lose->activeSelf(), winlose == 0);
    }
}

TEST(ResultScreen, SwitchesOffShowNoBannerOrMediumRectangle) {
    EndingFixture r(4, 0, false);
    r.h.runGameSeconds(1.5);
    EXPECT_EQ(r.count("Showing banner view.", r.start), 0);
    // A fresh mark limits the count to the button press. Leaving hides both ad views even though
    // neither was shown.
    const std::size_t before = r.mark();
    r.screen->MenuBtn();
    EXPECT_EQ(r.bannerHides(before), 2);
}

TEST(ResultScreen, EscapeHeldOpensTheQuitConfirmation) {
    EndingFixture r(4, 0);
    r.h.runFrames(2);
    // Two frames without a key show that the panel does not open by itself; the key then works
    // well inside the one-second wait for the result.
    EXPECT_FALSE(r.quit->activeSelf());
    r.h.pressKey(Key::Escape);
    r.h.runFrames(1);
    EXPECT_TRUE(r.quit->activeSelf());
}

TEST(ResultScreen, ButtonTable) {
    struct Case {
        const char* name;
        // A member pointer lets one loop body press a different button for each row.
        void (endScreen::*button)();
        int level;
        int mode;
        int levelAfter;
        bool overlay;
        bool endingBool;
    };
    // Skipping raises the stored level in mode 0 and stops at 20: 19 becomes 20 and 20 stays. In
    // modes 1 and 2 the number is left alone, so 6 stays 6. The next-level button does not change
    // it either.
    const Case cases[] = {
        {"retry", &endScreen::RestartBtn, 4, 0, 4, true, true},
        {"next level", &endScreen::NextLevelBtn, 5, 0, 5, true, true},
        {"menu", &endScreen::MenuBtn, 5, 0, 5, true, false},
        {"skip at 19", &endScreen::SkipLevelReward, 19, 0, 20, false, true},
        {"skip at 20", &endScreen::SkipLevelReward, 20, 0, 20, false, true},
        {"skip in the mountains", &endScreen::SkipLevelReward, 0, 1, 0, false, true},
        {"skip in the snow", &endScreen::SkipLevelReward, 6, 2, 6, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndingFixture r(c.level, 1);
        // Stored after the screen is built, so a mode remembered from its construction would fail
        // the rows for modes 1 and 2.
        r.store->setInt(ProgressKeys::Modes, c.mode);
        r.h.runGameSeconds(1.5);
        // Preset to the opposite of the expected value, so a button that forgets to write the flag
        // fails.
        endScreen::EndingBool = !c.endingBool;
        const std::size_t before = r.mark();
        (r.screen->*c.button)();
        EXPECT_EQ(r.store->getInt(ProgressKeys::LevelNumber), c.levelAfter);
        EXPECT_EQ(r.loadingOverlay->activeSelf(), c.overlay);
        EXPECT_EQ(endScreen::EndingBool, c.endingBool);
        EXPECT_EQ(r.bannerHides(before), 2);
        r.h.runFrames(1);
        EXPECT_EQ(r.h.engine().sceneName(), "MainMenu");
    }
}

struct PauseFixture : LevelRun {
    explicit PauseFixture(int levelNumber = 7, int coins = 0) {
        store->setInt(ProgressKeys::LevelNumber, levelNumber);
        store->setInt(ProgressKeys::coins, coins);
        withAds();
        switches->showAdOnPauseButton = true;
        switches->showAdOnPauseMenuRestart = true;
        switches->showBannerAdsGameplay = true;
        // Half speed here makes the later check for 1.0 prove that the menu sets the scale when it
        // starts.
        h.engine().setTimeScale(0.5f);
        auto batch = h.engine().batch();
        pause = &add<Pause>("Pause");
        pause->PauseMenu = menu = &canvas("PauseMenu");
    }
    Pause* pause;
    Canvas* menu;
};

TEST(PauseMenu, StartsAtFullSpeedAndShowsTheGameplayBanner) {
    PauseFixture r;
    // No frame has run yet: the menu has started by the time the fixture's batch closes. The
    // banner comes with the first frame.
    EXPECT_EQ(r.h.engine().time().timeScale, 1.0f);
    const std::size_t before = r.mark();
    r.h.runFrames(1);
    EXPECT_EQ(r.count("Showing banner view.", before), 1);
}

TEST(PauseMenu, TheBackKeyPausesWithoutAnAdAndResumeGoesOn) {
    PauseFixture r;
    r.h.runFrames(1);
    const std::size_t before = r.mark();
    r.h.pressKey(Key::Escape);
    r.h.runFrames(1);
    EXPECT_TRUE(r.menu->enabled());
    // The pause scale is a thousandth, not zero, so game time still creeps forward while paused.
    EXPECT_EQ(r.h.engine().time().timeScale, 0.001f);
    r.h.releaseKey(Key::Escape);
    r.h.runFrames(3);
    // The key never resumes.
    EXPECT_EQ(r.h.engine().time().timeScale, 0.001f);
    r.pause->ResumeBtn();
    EXPECT_FALSE(r.menu->enabled());
    EXPECT_EQ(r.h.engine().time().timeScale, 1.0f);
    EXPECT_EQ(r.interstitialRequests(before), 0);
}

TEST(PauseMenu, ThePauseButtonAsksForAnInterstitialWhenItsSwitchIsOn) {
    for (bool on : {true, false}) {
        PauseFixture r;
        r.switches->showAdOnPauseButton = on;
        r.h.runFrames(1);
        const std::size_t before = r.mark();
        r.pause->PauseBtn();
        EXPECT_TRUE(r.menu->enabled());
        EXPECT_EQ(r.h.engine().time().timeScale, 0.001f);
        EXPECT_EQ(r.interstitialRequests(before), on ? 1 : 0);
        r.pause->NoBtn();
        EXPECT_FALSE(r.menu->enabled());
        EXPECT_EQ(r.h.engine().time().timeScale, 1.0f);
    }
}

TEST(PauseMenu, LeavingTable) {
    struct Case {
        const char* name;
        void (Pause::*button)();
        int level;
        int coins;
        bool leaves;
        const char* scene;
        int coinsAfter;
        int levelAfter;
    };
    // A skip costs 2500 coins: 3000 leaves 500, 2500 leaves 0, and 2499 is refused. Level 20 and
    // level 0 are refused whatever the coins, and a refused skip changes neither coins nor level.
    const Case cases[] = {
        {"restart", &Pause::RestartBtn, 7, 3000, true, "demo", 3000, 7},
        {"menu", &Pause::MenuBtn, 7, 3000, true, "MainMenu", 3000, 7},
        {"yes", &Pause::YesBtn, 7, 3000, true, "MainMenu", 3000, 7},
        {"skip with 3000", &Pause::SkipBtn, 7, 3000, true, "MainMenu", 500, 8},
        {"skip with 2500", &Pause::SkipBtn, 19, 2500, true, "MainMenu", 0, 20},
        {"skip with 2499", &Pause::SkipBtn, 7, 2499, false, "", 2499, 7},
        {"skip on level 20", &Pause::SkipBtn, 20, 9000, false, "", 9000, 20},
        {"skip in the free mode", &Pause::SkipBtn, 0, 9000, false, "", 9000, 0},
    };
    for (const Case& c : cases) {
        // Restart, skip and both ways back ask for an interstitial only while their one switch is on.
        for (bool adSwitch : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (adSwitch ? "" : ", switch off"));
            PauseFixture r(c.level, c.coins);
            r.h.runFrames(1);
            // Pausing may request an interstitial of its own, so it happens before the mark and is
            // not counted against the button under test.
            r.pause->PauseBtn();
            r.switches->showAdOnPauseMenuRestart = adSwitch;
            endScreen::EndingBool = false;
            const std::size_t before = r.mark();
            (r.pause->*c.button)();
            EXPECT_EQ(r.store->getInt(ProgressKeys::coins), c.coinsAfter);
            EXPECT_EQ(r.store->getInt(ProgressKeys::LevelNumber), c.levelAfter);
            // Among these buttons only a skip that goes through sets the flag; a refused one
            // leaves it false.
            EXPECT_EQ(endScreen::EndingBool, c.leaves && c.button == &Pause::SkipBtn);
            EXPECT_EQ(r.h.engine().time().timeScale, c.leaves ? 1.0f : 0.001f);
            EXPECT_EQ(r.interstitialRequests(before), c.leaves && adSwitch ? 1 : 0);
            // The scene change is delayed: at 0.08 s nothing has loaded and the banner is still
            // up. By 0.14 s both have changed, while a refused skip shows no change after 5 more
            // seconds.
            r.h.runGameSeconds(0.08);
            EXPECT_EQ(r.h.engine().sceneName(), "");
            EXPECT_EQ(r.bannerHides(before), 0);
            r.h.runGameSeconds(c.leaves ? 0.06 : 5.0);
            EXPECT_EQ(r.h.engine().sceneName(), c.scene);
            EXPECT_EQ(r.bannerHides(before), c.leaves ? 1 : 0);
        }
    }
}

}  // namespace
}  // namespace tq
