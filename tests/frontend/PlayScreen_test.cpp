/*
 * Runs the main menu in the headless harness and checks its panels, level list, ad timing, back
 * key and keyboard focus. Most tests put values in the progress store first and then open the
 * menu, since opening it is what repairs those values and draws the list from them. They go on by
 * clicking objects by name, pressing keys or calling PlayScreen directly, and read the result from
 * the store, the scene objects, the log or the scene name. readLevels turns the drawn list into
 * numbers that can be compared with the stored ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ads/InterstitialAdController.h"
#include "ads/MRECViewController.h"
#include "frontend/PlayScreen.h"
#include "level/endScreen.h"
#include "platform/core/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "progress/GameConstants.h"
#include "progress/ProgressKeys.h"
#include "tests/frontend/MenuRun.h"
#include "tests/support/KeyTap.h"

namespace tq {
namespace {

namespace K = ProgressKeys;
using testing::MenuRun;

// What the level list shows, read from the scene: open buttons, the highlighted ones, the
// "let's play" markers and the unlock-by-ad markers, as level numbers.
struct LevelList {
    int open = 0;  // levels 1..open interactable, the rest not
    // Set to false by a gap: with levels 1, 2 and 4 open, level 4 finds `open` at 2 instead of 3.
    bool openIsPrefix = true;
    bool locksMatch = true;  // a lock on every closed level and on no open one
    std::vector<int> highlighted, letsPlay, unlockMarkers;
};

// Needs the menu scene to be loaded, because the level objects are looked up by name and used
// without a null check. It reads each object's own state, so the list can be checked while the
// level panel itself is hidden.
LevelList readLevels(MenuRun& run) {
    LevelList list;
    for (int n = 1; n <= kLevelCount; ++n) {
        const std::string number = std::to_string(n);
        SceneObject* level = run.object("Level" + number);
        const bool open = level->getComponent<Button>()->interactable;
        if (open) {
            if (list.open != n - 1) list.openIsPrefix = false;
            // `open` ends as the highest open level, which equals the number of open levels when
            // openIsPrefix holds.
            list.open = n;
        }
        // The lock has to be the opposite of the button, so equal values mean either an open level
        // with a lock or a closed one without.
        if (run.activeSelf("Lock" + number) == open) list.locksMatch = false;
        if (level->getComponent<Animator>()->getBool(PlayScreen::kHighlightParameter)) list.highlighted.push_back(n);
        if (run.activeSelf("LetsPlay" + number)) list.letsPlay.push_back(n);
        if (run.activeSelf("LockRewardAd" + number)) list.unlockMarkers.push_back(n);
    }
    return list;
}

// Each case starts a new run, stores its values, opens the menu once and then checks the panel,
// the repaired store and the whole level list together.
TEST(PlayScreen, AMenuStartRepairsTheProgressChoosesThePanelAndDrawsTheLevelList) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string_view, int>> stored;
        bool endingBool;
        const char* panel;  // the one panel shown
        bool privacy;
        int lockAfter;
        int highlighted;  // 0: none
        std::vector<int> unlockMarkers;
        float slider;
    };
    // Winning level 7 leaves LevelNumber 8 with LockNumber 7, and the menu raises the latter to 8.
    // The next locked level carries the unlock marker, so 8 open gives {9}, while 19 or 20 open
    // gives none. Coins lead to the vehicle panel when EndingBool is set and the vehicle of the
    // reached step is not owned: 12000 without quad3 does, 16000 with quad4 does not. Counts of 25
    // and 23 both come down to 20.
    const Case cases[] = {
        {"first run", {}, false, "Menu", true, 1, 1, {2}, 0.0f},
        {"back from a win of level 7", {{K::onlyone, 1}, {K::LevelNumber, 8}, {K::LockNumber, 7}}, true, "Level", false,
         8, 8, {9}, 0.33f},
        {"the same with 12000 coins and vehicle 2 not owned",
         {{K::onlyone, 1}, {K::LevelNumber, 8}, {K::LockNumber, 7}, {K::coins, 12000}}, true, "VehiclePanel", false, 8, 8,
         {9}, 0.33f},
        {"12000 coins with vehicle 2 owned",
         {{K::onlyone, 1}, {K::LevelNumber, 8}, {K::LockNumber, 7}, {K::coins, 12000}, {K::quad3, 1}}, true, "Level",
         false, 8, 8, {9}, 0.33f},
        {"16000 coins, vehicle 3 owned, vehicle 1 not: only the reached step counts",
         {{K::onlyone, 1}, {K::LevelNumber, 8}, {K::LockNumber, 8}, {K::coins, 16000}, {K::quad4, 1}}, true, "Level",
         false, 8, 8, {9}, 0.33f},
        {"a rich player starting normally is not redirected", {{K::onlyone, 1}, {K::LockNumber, 3}, {K::coins, 25000}},
         false, "Menu", false, 3, 3, {4}, 0.0f},
        {"back from a free mode", {{K::onlyone, 1}, {K::Modes, 2}, {K::LockNumber, 12}}, true, "ModesPanel", false, 12,
         12, {13}, 0.65f},
        {"a free mode chosen, starting normally", {{K::onlyone, 1}, {K::Modes, 1}, {K::LockNumber, 12}}, false, "Menu",
         false, 12, 12, {13}, 0.65f},
        {"19 open: no unlock marker on the last level", {{K::onlyone, 1}, {K::LockNumber, 19}}, false, "Menu", false,
         19, 19, {}, 1.0f},
        {"all 20 open", {{K::onlyone, 1}, {K::LockNumber, 20}, {K::LevelNumber, 20}}, false, "Menu", false, 20, 20, {},
         1.0f},
        {"18 open: the marker on 19", {{K::onlyone, 1}, {K::LockNumber, 18}}, false, "Menu", false, 18, 18, {19}, 1.0f},
        {"counts above 20 are cut back", {{K::onlyone, 1}, {K::LockNumber, 25}, {K::LevelNumber, 23}}, false, "Menu",
         false, 20, 20, {}, 1.0f},
        {"a hand-edited store with no level open", {{K::onlyone, 1}, {K::LockNumber, 0}}, false, "Menu", false, 0, 0,
         {1}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRun run;
        // MenuRun::set takes an initializer list, which a vector cannot be turned into, so the
        // pairs are stored one by one.
        for (const auto& [key, value] : c.stored) run.store->setInt(key, value);
        // This flag is static and shared by all runs, so each case writes it, false included,
        // before the menu opens. The menu clears it, as checked below; otherwise a later normal
        // start would be treated as a return from a level.
        endScreen::EndingBool = c.endingBool;
        run.openMenu();

        // All four panels are checked, so a second panel left open fails as surely as the wrong
        // one.
        for (const char* panel : {"Menu", "Level", "ModesPanel", "VehiclePanel"})
            EXPECT_EQ(run.activeSelf(panel), std::string(panel) == c.panel) << panel;
        EXPECT_EQ(run.activeSelf("PrivacyPanel"), c.privacy);
        EXPECT_FALSE(endScreen::EndingBool);
        EXPECT_EQ(run.get(K::LockNumber), c.lockAfter);
        // The first run stores nothing and still ends with 1 here, which is what keeps the next
        // start from counting as a first run.
        EXPECT_EQ(run.get(K::onlyone), 1);
        EXPECT_TRUE(run.shown("Trucks"));

        const LevelList list = readLevels(run);
        EXPECT_EQ(list.open, c.lockAfter);
        EXPECT_TRUE(list.openIsPrefix);
        EXPECT_TRUE(list.locksMatch);
        // 0 stands for no highlight and has to become an empty list, not a list holding 0.
        EXPECT_EQ(list.highlighted, c.highlighted ? std::vector<int>{c.highlighted} : std::vector<int>{});
        EXPECT_EQ(list.letsPlay, c.highlighted ? std::vector<int>{c.highlighted} : std::vector<int>{});
        EXPECT_EQ(list.unlockMarkers, c.unlockMarkers);
        EXPECT_FLOAT_EQ(run.screen().LevelSlider->value(), c.slider);
    }
}

TEST(PlayScreen, TheFirstRunWritesItsStartingValuesOnce) {
    MenuRun run;
    // `onlyone` is left unset, so this start counts as a first run and the stored choice of 3 is
    // overwritten with 0.
    run.set({{K::player, 3}});
    run.openMenu();
    EXPECT_EQ(run.get(K::player), 0);
    EXPECT_EQ(run.get(K::LockNumber), 1);
    // A second start is no first run: the choice stays, the notice stays closed.
    run.set({{K::player, 2}, {K::LockNumber, 4}});
    run.openMenu();
    EXPECT_EQ(run.get(K::player), 2);
    EXPECT_EQ(run.get(K::LockNumber), 4);
    EXPECT_FALSE(run.activeSelf("PrivacyPanel"));
}

TEST(PlayScreen, TheUnlockRewardOpensOneMoreLevelUpToTwenty) {
    // 1 is the ordinary step, 19 opens the last level, and 20 has nothing left to open and must
    // stay at 20 without running past the list.
    for (int before : {1, 19, 20}) {
        SCOPED_TRACE(before);
        MenuRun run;
        run.set({{K::onlyone, 1}, {K::LockNumber, before}});
        run.openMenu();
        run.screen().UnlockOneLevel();
        const int after = std::min(before + 1, 20);
        EXPECT_EQ(run.get(K::LockNumber), after);
        const LevelList list = readLevels(run);
        // The list is read without opening the menu again, so the reward itself has to redraw it.
        EXPECT_EQ(list.open, after);
        EXPECT_EQ(list.letsPlay, std::vector<int>{after});
        // Only the newest open level is highlighted once the list is drawn again.
        EXPECT_EQ(list.highlighted, std::vector<int>{after});
        // The level just opened no longer offers "WATCH AD TO UNLOCK"; the next locked one does.
        EXPECT_EQ(list.unlockMarkers, after <= 18 ? std::vector<int>{after + 1} : std::vector<int>{});
    }
}

TEST(PlayScreen, ChoosingALevelMovesTheHighlightToIt) {
    MenuRun run;
    run.set({{K::onlyone, 1}, {K::LockNumber, 4}});
    run.openMenu();
    ASSERT_TRUE(run.h.click("PlayBtn"));
    ASSERT_TRUE(run.h.click("Mode0"));
    ASSERT_TRUE(run.h.click("ModesContinue"));
    EXPECT_TRUE(run.shown("Level"));
    EXPECT_FALSE(run.shown("ModesPanel"));
    ASSERT_TRUE(run.h.click("Level3"));
    EXPECT_EQ(run.get(K::LevelNumber), 3);
    EXPECT_EQ(readLevels(run).highlighted, std::vector<int>{3});
    // A locked level cannot be chosen: a player cannot press it, and the mouse on it does nothing.
    EXPECT_FALSE(run.h.click("Level5"));
    EXPECT_EQ(run.h.refusal(), "Level5 is not interactable");
    // click() refuses a button that is not interactable and so proves nothing about the menu's own
    // handling. Raw pointer events at the button's centre go through the input path instead.
    const glm::vec2 locked = run.h.engine().findByName("Level5")->getComponent<Widget>()->screenRect().centre();
    run.h.pointerMove(locked);
    run.h.pointerDown(locked);
    // A frame between press and release lets the menu see them as two separate events, as with a
    // real mouse.
    run.h.runFrames(1);
    run.h.pointerUp(locked);
    run.h.runFrames(1);
    EXPECT_EQ(run.get(K::LevelNumber), 3);
}

// A confirmation: the overlay at once, the medium rectangle at once when its switch allows, the
// interstitial placement after 0.5 s and the gameplay scene after 1 s.
TEST(PlayScreen, AConfirmationShowsTheOverlayThenThePlacementThenTheGameplayScene) {
    struct Case {
        const char* name;
        std::vector<const char*> clicks;
        // A pointer to member names the switch that guards this placement, so one loop body can
        // turn on a different switch in each case.
        bool FirebaseRemoteConfigController::*placementSwitch;
        int modes, levelNumber;
    };
    // The free modes are confirmed on the mode panel and use showAdOnMode; a level is confirmed
    // one panel later and uses showAdOnBeforeGameplay. LevelNumber starts at 5 below, so the
    // expected 0 shows that a free mode clears it, and 1 that the click on Level1 replaced it.
    const Case cases[] = {
        {"free snow", {"PlayBtn", "Mode2", "ModesContinue"}, &FirebaseRemoteConfigController::showAdOnMode, 2, 0},
        {"free mountain", {"PlayBtn", "Mode1", "ModesContinue"}, &FirebaseRemoteConfigController::showAdOnMode, 1, 0},
        {"level 1", {"PlayBtn", "Mode0", "ModesContinue", "Level1", "LevelContinue"},
         &FirebaseRemoteConfigController::showAdOnBeforeGameplay, 0, 1},
    };
    for (const Case& c : cases) {
        for (bool mrec : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (mrec ? ", medium rectangle on" : ""));
            MenuRun run;
            run.set({{K::onlyone, 1}, {K::LevelNumber, 5}});
            // Both interstitial units ready, the placement's switch on.
            run.h.runGameSeconds(InterstitialAdController::kStartDelaySeconds + 1.5);
            run.openMenu();
            run.switches().*(c.placementSwitch) = true;
            run.switches().showMRECAdsMenu = mrec;
            std::size_t from = 0;
            for (const char* name : c.clicks) {
                // Taken again before each click, so after the loop it marks the log just before
                // the confirming click. An interstitial line written earlier cannot be mistaken
                // for this placement.
                from = run.h.log().lines().size();
                ASSERT_TRUE(run.h.click(name)) << name;
            }
            EXPECT_EQ(run.get(K::Modes), c.modes);
            EXPECT_EQ(run.get(K::LevelNumber), c.levelNumber);
            EXPECT_TRUE(run.shown("loading"));

            auto logged = [&](const std::string& text) {
                const auto& lines = run.h.log().lines();
                for (std::size_t i = from; i < lines.size(); ++i) {
                    if (lines[i].text == text) return true;
                }
                return false;
            };
            // The medium rectangle shows from the confirmation on, and goes with the menu.
            const auto& mrecView = MRECViewController::instance->_bannerView;
            // The view may be null when the switch is off, so the pointer is tested before
            // visible() is asked.
            EXPECT_EQ(mrecView && mrecView->visible(), mrec);
            const double ad = run.secondsUntil([&] { return logged("Showing interstitial ad High."); });
            // A placement that does not show gives -1 from secondsUntil, which is far outside the
            // tolerance and fails here.
            EXPECT_NEAR(ad, 0.5, 0.05);
            const double scene = run.secondsUntil([&] { return run.h.engine().sceneName() == "demo"; });
            // The second wait starts counting where the first ended, so the two are added: about
            // 0.5 s to the ad and 0.5 s more to the scene make 1.0 s from the confirmation.
            EXPECT_NEAR(ad + scene, 1.0, 0.05);
            EXPECT_FALSE(mrecView && mrecView->visible());
        }
    }
}

// PLAY on the level list starts the stored level; back from the free mode none is stored, and
// it starts the highest open level, the one the list highlights.
TEST(PlayScreen, PlayAfterAFreeModeRunStartsTheHighestOpenLevel) {
    struct Case {
        const char* name;
        int storedLevel;
        int levelPlayed;
    };
    // With four levels open, a stored 0 plays level 4, while a stored 2 is kept even though higher
    // levels are open.
    for (const Case c : {Case{"after the free mode", 0, 4}, Case{"a level played before", 2, 2}}) {
        SCOPED_TRACE(c.name);
        MenuRun run;
        run.set({{K::onlyone, 1}, {K::Modes, 1}, {K::LockNumber, 4}, {K::LevelNumber, c.storedLevel}});
        // Together with the stored mode 1 this makes the menu open on the mode panel, where the
        // clicks below begin.
        endScreen::EndingBool = true;
        run.openMenu();
        ASSERT_TRUE(run.shown("ModesPanel"));
        // No level is clicked on the way, so LevelContinue has to work out the level from the
        // store.
        for (const char* name : {"Mode0", "ModesContinue", "LevelContinue"}) ASSERT_TRUE(run.h.click(name)) << name;
        // The returned time is not used: if the scene is not reached within the limit, the next
        // check fails on its name.
        run.secondsUntil([&] { return run.h.engine().sceneName() == "demo"; });
        EXPECT_EQ(run.h.engine().sceneName(), "demo");
        EXPECT_EQ(run.get(K::Modes), 0);
        EXPECT_EQ(run.get(K::LevelNumber), c.levelPlayed);
    }
}

TEST(PlayScreen, AModeOutsideTheThreeStartsNothing) {
    MenuRun run;
    run.set({{K::onlyone, 1}});
    run.openMenu();
    // The mode buttons clicked in these tests stand for 0, 1 and 2, so a value of 5 is passed by
    // calling the screen directly.
    run.screen().Modes(5);
    run.screen().ModesContinue();
    EXPECT_FALSE(run.shown("loading"));
    EXPECT_FALSE(run.shown("Level"));
    // A confirmation loads the gameplay scene after 1 s, so 1.5 s is long enough for a wrongly
    // started one to show.
    run.h.runGameSeconds(1.5);
    EXPECT_EQ(run.h.engine().sceneName(), kMainMenuScene);
}

TEST(PlayScreen, TheReviewPromptIsAskedForAtTwoFourAndSixOpenLevels) {
    // The range takes in the odd counts between and on both sides of 2, 4 and 6, so a prompt at a
    // neighbouring count fails too.
    for (int lock = 1; lock <= 7; ++lock) {
        SCOPED_TRACE(lock);
        MenuRun run;
        run.set({{K::onlyone, 1}, {K::LockNumber, lock}});
        run.openMenu();
        // The prompt does not have to appear in the frame that opens the menu, so it is given a
        // second before being counted.
        run.h.runGameSeconds(1.0);
        const bool asked = lock == 2 || lock == 4 || lock == 6;
        EXPECT_EQ(run.h.services().review().promptsShown(), asked ? 1 : 0);
    }
}

TEST(PlayScreen, HoldingEscapeOpensTheQuitConfirmation) {
    MenuRun run;
    run.set({{K::onlyone, 1}});
    run.openMenu();
    EXPECT_FALSE(run.shown("QuitSetting"));
    testing::tapKey(run.h, Key::Escape);
    EXPECT_TRUE(run.shown("QuitSetting"));
    ASSERT_TRUE(run.h.click("QuitNo"));
    EXPECT_FALSE(run.shown("QuitSetting"));
    EXPECT_FALSE(run.h.engine().app().quitRequested());
    // The key is held for one frame and then released, and the question must still be open
    // afterwards for QuitYes to be clickable.
    run.h.pressKey(Key::Escape);
    run.h.runFrames(1);
    run.h.releaseKey(Key::Escape);
    ASSERT_TRUE(run.h.click("QuitYes"));
    EXPECT_TRUE(run.h.engine().app().quitRequested());
}

// The back key goes one panel back from every panel below the first; only on the first panel
// does it ask to quit, and a second press closes the question. The panel that comes on top has
// its first button focused for the keyboard and the pad.
TEST(PlayScreen, EscapeGoesBackOnePanelAndAsksToQuitOnlyOnTheFirst) {
    struct BackCase {
        const char* name;
        std::vector<const char*> clicks;  // from the first panel
        std::vector<const char*> shownAfterEachEscape;
    };
    // Each list gives the panel expected on top after one more Escape. From the level panel the
    // presses lead to the mode panel, the first panel, the quit question and back to the first
    // panel.
    const BackCase cases[] = {
        {"the shop", {"VehiclesBtn"}, {"Menu", "QuitSetting", "Menu"}},
        {"the settings", {"SettingsBtn"}, {"Menu"}},
        {"more games", {"MoreGamesBtn"}, {"Menu"}},
        {"the level panel, by way of the mode panel", {"PlayBtn", "Mode0", "ModesContinue"},
         {"ModesPanel", "Menu", "QuitSetting", "Menu"}},
        {"the privacy notice over the first panel", {"PrivacyBtn"}, {"Menu", "QuitSetting"}},
    };
    // The full set is checked after each press, so a panel that stays open behind the expected one
    // is found as well.
    const char* const panels[] = {"Menu", "ModesPanel", "Level", "VehiclePanel", "SettingsPanel", "MoreGamesPanel",
                                  "PrivacyPanel", "QuitSetting"};
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRun run;
        run.set({{K::onlyone, 1}});
        run.openMenu();
        for (const char* click : c.clicks) ASSERT_TRUE(run.h.click(click)) << click;
        for (const char* expected : c.shownAfterEachEscape) {
            SCOPED_TRACE(std::string("then Escape: ") + expected);
            testing::tapKey(run.h, Key::Escape);
            for (const char* panel : panels) {
                // The quit question lies over the first panel, which stays shown under it.
                const bool onTop = std::string_view(panel) == expected ||
                                   (std::string_view(panel) == "Menu" && std::string_view(expected) == "QuitSetting");
                EXPECT_EQ(run.shown(panel), onTop) << panel;
            }
            const Selectable* focused = run.h.engine().findObjectOfType<EventSystem>()->selected();
            ASSERT_NE(focused, nullptr);
            bool inside = false;
            // The focused button lies somewhere below its panel, so the walk goes up through the
            // parents to the root and looks for the panel's name on the way.
            for (const SceneObject* o = &focused->object(); o != nullptr; o = o->parent()) inside = inside || o->name() == expected;
            EXPECT_TRUE(inside) << focused->object().name() << " is focused";
        }
        // Escape may open and close the question, but no number of presses in these cases may quit
        // the game.
        EXPECT_FALSE(run.h.engine().app().quitRequested());
    }
}

// A panel that opens takes the focus: Enter presses its first button without a move first.
TEST(PlayScreen, APanelThatOpensFocusesItsFirstButton) {
    MenuRun run;
    run.set({{K::onlyone, 1}});
    run.openMenu();
    const EventSystem* events = run.h.engine().findObjectOfType<EventSystem>();
    ASSERT_NE(events->selected(), nullptr);
    EXPECT_EQ(events->selected()->object().name(), "PlayBtn");
    ASSERT_TRUE(run.h.click("SettingsBtn"));
    // The focus is read one frame after the click, giving the newly opened panel time to take it.
    run.h.runFrames(1);
    ASSERT_NE(events->selected(), nullptr);
    EXPECT_EQ(events->selected()->object().name(), "GhostBtn");
    // The shop opens on its choice, not on the ad offer that comes first in reading order.
    ASSERT_TRUE(run.h.click("SettingsBack"));
    ASSERT_TRUE(run.h.click("VehiclesBtn"));
    run.h.runFrames(1);
    ASSERT_NE(events->selected(), nullptr);
    EXPECT_EQ(events->selected()->object().name(), "SelectBtn");
}

// A locked level still shows its number: the label is drawn over the lock's shade.
TEST(PlayScreen, ALockedLevelsNumberIsDrawnOverItsLock) {
    MenuRun run;
    run.set({{K::onlyone, 1}, {K::LockNumber, 1}});
    run.openMenu();
    // The level panel has to be open, since the lock must really be shown for the drawing order to
    // mean anything.
    ASSERT_TRUE(run.h.click("PlayBtn"));
    ASSERT_TRUE(run.h.click("Mode0"));
    ASSERT_TRUE(run.h.click("ModesContinue"));
    ASSERT_TRUE(run.shown("Lock2"));
    int shade = -1, number = -1;
    // A widget's place in this list is taken as its drawing order, a later one covering an earlier
    // one.
    const auto widgets = layOutWidgets(run.h.engine());
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const std::string& name = widgets[i].widget->object().name();
        if (name == "Lock2") shade = static_cast<int>(i);
        if (name == "Level2Label") number = static_cast<int>(i);
    }
    // Both must have been found before they are compared: a missing lock would stay at -1, and any
    // label index would then pass as lying above it.
    ASSERT_GE(shade, 0);
    ASSERT_GE(number, 0);
    EXPECT_GT(number, shade);
}

}  // namespace
}  // namespace tq
