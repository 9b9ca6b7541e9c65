#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress/ProgressKeys.h"
#include "rewards/BonusScript.h"
#include "tests/frontend/MenuRun.h"
#include "tests/support/GameStart.h"
#include "tests/support/KeyTap.h"

namespace tq {
namespace {

namespace K = ProgressKeys;

// The way from a fresh install to a level as a player takes it: the consent form, the loading
// screen, the privacy notice, then the menu's buttons, closing every ad the menu shows on the way.
struct Road {
    Harness h;
    ProgressStore* store = nullptr;

    Road() : store(&testing::startGame(h)) {}
    bool waitFor(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += h.frameSeconds()) {
            if (done()) return true;
            h.runFrames(1);
        }
        return done();
    }
    bool logged(const std::string& text) const {
        for (const auto& line : const_cast<Harness&>(h).log().lines()) {
            if (line.text == text) return true;
        }
        return false;
    }
    void click(const char* name) {
        h.closeShownAd();
        ASSERT_TRUE(h.click(name)) << name;
        h.closeShownAd();
    }
    // The bonus panel opens by itself at the run's first menu start when an ad is ready; the
    // player closes it (its placement's interstitial too).
    void closeTheBonus() {
        const SceneObject* panel = h.engine().findByName("BonusPanel");
        ASSERT_TRUE(panel != nullptr && panel->activeInHierarchy());
        click("BonusClose");
        h.runGameSeconds(1.5);
    }
    void toTheMenu() {
        ASSERT_TRUE(waitFor([&] { return h.answerConsent(true); }, 5.0)) << "the consent form of the first start";
        ASSERT_TRUE(waitFor([&] { return h.engine().sceneName() == kMainMenuScene; }, 11.0));
        EXPECT_TRUE(logged("Loading complete!"));
        h.runFrames(2);
    }
};

bool shown(Engine& e, const char* name) {
    SceneObject* o = e.findByName(name);
    return o != nullptr && o->activeInHierarchy();
}

TEST(Road, AFirstRunReachesLevelOneThroughTheMenu) {
    Road road;
    road.toTheMenu();
    Engine& e = road.h.engine();
    EXPECT_TRUE(shown(e, "PrivacyPanel"));
    EXPECT_EQ(road.store->getInt(K::LockNumber), 1);
    road.click("PrivacyOk");
    road.closeTheBonus();
    road.click("PlayBtn");
    EXPECT_TRUE(shown(e, "ModesPanel"));
    road.click("Mode0");
    road.click("ModesContinue");
    EXPECT_TRUE(shown(e, "Level"));
    road.click("Level1");
    road.click("LevelContinue");
    EXPECT_TRUE(road.waitFor([&] { return e.sceneName() == "demo"; }, 1.5));
    EXPECT_EQ(road.store->getInt(K::Modes), 0);
    EXPECT_EQ(road.store->getInt(K::LevelNumber), 1);
}

TEST(Road, TheFreeSnowModeStartsFromTheModePanel) {
    Road road;
    road.toTheMenu();
    Engine& e = road.h.engine();
    road.click("PrivacyOk");
    road.closeTheBonus();
    road.click("PlayBtn");
    road.click("Mode2");
    road.click("ModesContinue");
    EXPECT_TRUE(shown(e, "loading"));
    EXPECT_TRUE(road.waitFor([&] { return e.sceneName() == "demo"; }, 1.5));
    EXPECT_EQ(road.store->getInt(K::Modes), 2);
    EXPECT_EQ(road.store->getInt(K::LevelNumber), 0);
}

// The keyboard alone: Tab and the arrows reach the buttons, Enter presses them, and the level
// list scrolls to show the level the selection moves to.
TEST(Road, TheKeyboardAloneReachesALevelFarDownTheList) {
    Road road;
    road.store->setInt(K::onlyone, 1);
    road.store->setInt(K::LockNumber, 12);
    // The bonus panel has opened in this run already, so the menu starts clear of it.
    BonusScript::OpenBonus = true;
    road.toTheMenu();
    Engine& e = road.h.engine();
    auto tap = [&](Key key) {
        road.h.closeShownAd();
        testing::tapKey(road.h, key);
    };
    // Each panel opens with its first control framed: PLAY, then the first card, the levels.
    tap(Key::Return);
    ASSERT_TRUE(shown(e, "ModesPanel"));
    tap(Key::Return);
    for (int i = 0; i < 3; ++i) tap(Key::Tab);  // the other cards, then PLAY
    tap(Key::Return);
    ASSERT_TRUE(shown(e, "Level"));
    auto inView = [&](const char* name) {
        const UiRect view = e.findByName("LevelScroll")->getComponent<Widget>()->screenRect();
        return view.contains(e.findByName(name)->getComponent<Widget>()->screenRect().centre());
    };
    EXPECT_FALSE(inView("Level1")) << "the list opens at levels 11 to 15";
    // Framed first is the first level shown, 11; back from it to the first, scrolled into view.
    for (int i = 0; i < 10; ++i) tap(Key::LeftArrow);
    EXPECT_TRUE(inView("Level1"));
    for (int i = 0; i < 6; ++i) tap(Key::RightArrow);
    tap(Key::Return);
    EXPECT_EQ(road.store->getInt(K::LevelNumber), 7);
    EXPECT_TRUE(inView("Level7"));
    // On to the last open one (the next, locked, offers its unlock by ad as a control of its own).
    for (int i = 0; i < 5; ++i) tap(Key::RightArrow);
    tap(Key::Return);
    EXPECT_EQ(road.store->getInt(K::LevelNumber), 12);
    EXPECT_TRUE(inView("Level12"));
}

}  // namespace
}  // namespace tq
