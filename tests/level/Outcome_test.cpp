/*
 * Plays short runs on a headless engine to fix how a run ends: by its checkpoints, the finish, a
 * fall, leaving the play volume or running out of time. `RunFixture` builds the scene; a test runs
 * one frame so the scripts start, raises a trigger and lets game time pass until "Ending" loads.
 * Panels react at once, while coins and level are written late in the delay. `Player::winlose` and
 * `RunOutcome::last()` are static and outlive a run, whereas the run's objects go with their
 * scene. A separate test at the end covers the arrow to the nearest checkpoint.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "cameras/JSFollowCamera.h"
#include "level/Game.h"
#include "level/Player.h"
#include "level/arrow.h"
#include "level/loser.h"
#include "level/ResultTexts.h"
#include "level/RunOutcome.h"
#include "platform/audio/AudioSource.h"
#include "tests/level/LevelFixture.h"

namespace tq {
namespace {

using testing::LevelRun;

// The vehicle's run scripts with their panels, a level of checkpoints and the other volumes;
// the trigger steps are fed as the physics would raise them.
struct RunFixture : LevelRun {
    // Level and coins are stored first, so the run's scripts find them when they start. The 200
    // coins make a payment easy to tell: a paid win ends at 1700.
    explicit RunFixture(int levelNumber, int checkpoints = 3) {
        store->setInt(ProgressKeys::LevelNumber, levelNumber);
        store->setInt(ProgressKeys::coins, 200);
        // Runs a frame of its own, so it comes before the run's objects exist. Their first frame
        // is then the one the test runs.
        withAds();
        Engine& e = h.engine();
        auto batch = e.batch();
        for (int i = 0; i < checkpoints; ++i) {
            SceneObject& cube = object("Checkpoint" + std::to_string(i));
            cube.setTag("cube");
            cubes.push_back(&cube);
        }
        // Has the checkpoint tag but is inactive, so it must not count: with 12 checkpoints the
        // expected total is 12, not 13.
        SceneObject& hidden = object("CollectedEarlier", false);
        hidden.setTag("cube");
        finish = &object("Finish");
        finish->setTag("win");
        bounds = &object("Bounds");
        bounds->setTag("WorldBounds");
        box = &object("PlayVolume");
        box->setTag("box");
        camera = &add<JSFollowCamera>("FollowCamera");
        vehicle = &object("Quad");
        player = &vehicle->addComponent<Player>();
        fail = &vehicle->addComponent<loser>();
        player->JSPlayer = *camera;
        // The chained assignments give the script and the fixture the same object, so a test reads
        // exactly what the script writes to.
        player->RemainCk = collected = &label("RemainCk");
        player->TotalCk = total = &label("TotalCk");
        player->WinPanel = winPanel = &object("WinPanel", false);
        player->LosePanel = losePanel = &object("LosePanel", false);
        player->CubeAud = sound = &add<AudioSource>("CubeSound");
        player->loadingPanel = loading = &canvas("Loading");
        fail->Winfailtxt = failText = &label("Winfailtxt");
        // Hidden at the start, so a visible text later means the run failed by leaving the play
        // volume.
        failText->object().setActive(false);
    }
    // Nothing has to touch in the scene: the engine is told directly that the vehicle met the
    // other object, and positions play no part.
    void enter(SceneObject& other) { h.engine().raiseTriggerEnter(*vehicle, other); }
    void exit(SceneObject& other) { h.engine().raiseTriggerExit(*vehicle, other); }
    // Runs frames until "Ending" has loaded (at most `limit` s); the game seconds it took. The
    // fixture's objects go with the scene: `loadingShown` records the loading screen before.
    double untilEnding(double limit = 6.0) {
        const double from = h.engine().time().timeSeconds;
        while (h.engine().sceneName() != "Ending" && h.engine().time().timeSeconds < from + limit) {
            // Read before the frame is run, because that frame may load "Ending" and take the
            // canvas with it. Once true it stays true.
            loadingShown = loadingShown || loading->enabled();
            h.runFrames(1);
        }
        // Reaching the limit returns in the same way as loading the scene, so callers check the
        // scene's name themselves.
        return h.engine().time().timeSeconds - from;
    }
    bool loadingShown = false;

    std::vector<SceneObject*> cubes;
    // These pointers are valid only until "Ending" loads; checks after that use the store, the log
    // and the static results.
    SceneObject *finish, *bounds, *box, *vehicle, *winPanel, *losePanel;
    JSFollowCamera* camera;
    Player* player;
    loser* fail;
    Text *collected, *total, *failText;
    AudioSource* sound;
    Canvas* loading;
};

TEST(CheckpointRun, CountsTheActiveCheckpointsAndCollectsEach) {
    RunFixture r(4, 12);
    // Stands for a win left over from an earlier run; the first frame must clear it.
    Player::winlose = 1;
    r.h.runFrames(1);
    EXPECT_EQ(Player::winlose, 0);
    EXPECT_EQ(r.player->totalcubes, 12);
    EXPECT_EQ(r.total->text, "12");
    // Stops one short of the total, to show that 11 of 12 checkpoints do not win yet.
    for (int i = 0; i < 11; ++i) r.enter(*r.cubes[static_cast<std::size_t>(i)]);
    EXPECT_EQ(r.collected->text, "11");
    EXPECT_FALSE(r.winPanel->activeSelf());
    EXPECT_FALSE(r.cubes[0]->activeSelf());
    EXPECT_EQ(r.sound->playCount(), 11);
    r.enter(*r.cubes[11]);
    EXPECT_EQ(r.collected->text, "12");
    EXPECT_TRUE(r.winPanel->activeSelf());
    // The camera keeps following on this path.
    EXPECT_TRUE(r.camera->enabled());
}

// Every way a run ends: its panel, its delay, what it writes and what it asks of the ads.
TEST(CheckpointRun, OutcomeTable) {
    enum class Way { AllCheckpoints, Finish, Fall, LeaveBox };
    struct Case {
        const char* name;
        Way way;
        int level;
        bool adSwitch;
        // 1 for a win and 0 for a failure, as `Player::winlose` must read at the end.
        int winlose;
        int coins;
        int levelAfter;
        double delay;  // from the start of the outcome to "Ending"
        bool loadingShown;
        // Counted by the log line for an interstitial that is not ready, since `withAds` loads
        // only the banner and the medium rectangle.
        int interstitials;
        int bannerHides;
        bool cameraFollows;
    };
    // A paid win adds 1500 coins and moves the level on by one, from 4 to 5 or from 19 to 20.
    // Level 20 and free mode, level 0, win without changing either. The ad switches affect the
    // interstitial alone: the banner is hidden with them on or off. Leaving the play volume stands
    // apart, with a shorter delay, no loading screen and no ad requests.
    const Case cases[] = {
        {"all checkpoints, level 4", Way::AllCheckpoints, 4, true, 1, 1700, 5, 3.2, true, 1, 1, true},
        {"all checkpoints, switch off", Way::AllCheckpoints, 4, false, 1, 1700, 5, 3.2, true, 0, 1, true},
        {"finish with checkpoints left", Way::Finish, 7, true, 1, 1700, 8, 3.2, true, 1, 1, false},
        {"level 19 opens 20", Way::Finish, 19, true, 1, 1700, 20, 3.2, true, 1, 1, false},
        {"level 20 changes nothing", Way::Finish, 20, true, 1, 200, 20, 3.2, true, 1, 1, false},
        {"free mode changes nothing", Way::AllCheckpoints, 0, true, 1, 200, 0, 3.2, true, 1, 1, true},
        {"fall", Way::Fall, 4, true, 0, 200, 4, 3.2, true, 1, 1, false},
        {"fall, switch off", Way::Fall, 4, false, 0, 200, 4, 3.2, true, 0, 1, false},
        {"leaving the play volume", Way::LeaveBox, 4, true, 0, 200, 4, 2.0, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture r(c.level);
        r.switches->showAdOnLevelWin = c.adSwitch;
        r.switches->showAdOnLevelFail = c.adSwitch;
        r.h.runFrames(1);
        // Starts from the opposite of the expected result, so the final check passes only if the
        // outcome wrote it. This must follow the first frame, which resets the value to 0.
        Player::winlose = c.winlose == 1 ? 0 : 1;
        // Only log lines from here on count, which keeps those of the setup out of the totals.
        const std::size_t start = r.mark();
        switch (c.way) {
            case Way::AllCheckpoints:
                for (SceneObject* cube : r.cubes) r.enter(*cube);
                break;
            case Way::Finish: r.enter(*r.finish); break;
            case Way::Fall: r.enter(*r.bounds); break;
            case Way::LeaveBox: r.exit(*r.box); break;
        }
        const bool won = c.winlose == 1;
        EXPECT_EQ(r.winPanel->activeSelf(), won);
        // Only a fall opens this panel; leaving the play volume fails the run as well but shows
        // just the text.
        EXPECT_EQ(r.losePanel->activeSelf(), c.way == Way::Fall);
        EXPECT_EQ(r.camera->enabled(), c.cameraFollows);
        if (c.way == Way::LeaveBox) {
            EXPECT_TRUE(r.failText->object().activeSelf());
            EXPECT_EQ(r.failText->text, "OPPS! Level Failed. You\nbetter Luck next time.");
            EXPECT_EQ(r.failText->colour, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
        }
        // Stops 0.3 s early, 2.9 s into a delay of 3.2 s, to show that by then neither the scene
        // has changed nor the coins have been paid.
        r.h.runGameSeconds(c.delay - 0.3);
        EXPECT_NE(r.h.engine().sceneName(), "Ending");
        EXPECT_EQ(r.store->getInt(ProgressKeys::coins), 200);
        // Adds the part of the delay already run, so the sum is measured from the outcome itself.
        const double took = r.untilEnding() + c.delay - 0.3;
        EXPECT_EQ(r.h.engine().sceneName(), "Ending");
        // Allows about two frames of 0.02 s, since a delay can only end on a frame.
        EXPECT_NEAR(took, c.delay, 0.045);
        EXPECT_EQ(Player::winlose, c.winlose);
        EXPECT_EQ(r.store->getInt(ProgressKeys::coins), c.coins);
        EXPECT_EQ(r.store->getInt(ProgressKeys::LevelNumber), c.levelAfter);
        EXPECT_EQ(r.count("Interstitial ad is not ready yet.", start), c.interstitials);
        EXPECT_EQ(r.bannerHides(start), c.bannerHides);
        EXPECT_EQ(r.loadingShown, c.loadingShown);
    }
}

TEST(CheckpointRun, TheLoadingScreenShowsWhenTheResultIsWritten) {
    RunFixture r(4);
    r.h.runFrames(1);
    r.enter(*r.finish);
    // The two steps look at 2.95 s and 3.05 s, on either side of the moment at 3 s when the result
    // is written. The scene follows at 3.2 s, which is why "Ending" is not yet loaded at the end.
    r.h.runGameSeconds(2.95);
    EXPECT_FALSE(r.loading->enabled());
    r.h.runGameSeconds(0.1);
    EXPECT_TRUE(r.loading->enabled());
    EXPECT_EQ(Player::winlose, 1);
    EXPECT_NE(r.h.engine().sceneName(), "Ending");
}

TEST(CheckpointRun, OneOutcomeGuardsTheNext) {
    struct Case {
        const char* name;
        bool fallFirst;
    };
    for (const Case c : {Case{"fall, then finish", true}, Case{"finish, then fall", false}}) {
        SCOPED_TRACE(c.name);
        RunFixture r(4);
        r.h.runFrames(1);
        // Both triggers are raised with no frame between them, so the first must block the second
        // at once and not from the next frame.
        r.enter(c.fallFirst ? *r.bounds : *r.finish);
        r.enter(c.fallFirst ? *r.finish : *r.bounds);
        EXPECT_EQ(r.winPanel->activeSelf(), !c.fallFirst);
        EXPECT_EQ(r.losePanel->activeSelf(), c.fallFirst);
        r.untilEnding();
        EXPECT_EQ(Player::winlose, c.fallFirst ? 0 : 1);
        EXPECT_EQ(r.store->getInt(ProgressKeys::coins), c.fallFirst ? 200 : 1700);
    }
}

TEST(CheckpointRun, TheLastCheckpointDuringAFallCountsButDoesNotWin) {
    RunFixture r(4);
    r.h.runFrames(1);
    // The fall has already decided the run. The checkpoints entered afterwards are still counted,
    // hidden and heard, but the third of three no longer opens the win panel.
    r.enter(*r.bounds);
    for (SceneObject* cube : r.cubes) r.enter(*cube);
    EXPECT_EQ(r.collected->text, "3");
    EXPECT_FALSE(r.cubes[2]->activeSelf());
    EXPECT_EQ(r.sound->playCount(), 3);
    EXPECT_FALSE(r.winPanel->activeSelf());
    r.untilEnding();
    EXPECT_EQ(Player::winlose, 0);
    // The level stays at 4, so no win was written during the delay either.
    EXPECT_EQ(r.store->getInt(ProgressKeys::LevelNumber), 4);
}

// Two outcomes of one run, the second `gap` seconds after the first: the first decides the run
// (its panel, its delay, its result and payment) and the second does nothing, so a win that is
// paid is never reported as a failure, and a win is never paid twice.
TEST(CheckpointRun, TheFirstOutcomeDecidesTheRun) {
    enum class Way { LastCheckpoint, Finish, Fall, LeaveBox, TimeUp };
    // What a way must lead to when it comes first. As the second outcome, the same way must leave
    // no trace.
    struct WayFacts {
        const char* name;
        bool win;
        double delay;  // from its start to "Ending"
        RunOutcome::Way recorded;
    };
    const auto facts = [](Way w) -> WayFacts {
        switch (w) {
            case Way::LastCheckpoint: return {"last checkpoint", true, 3.2, RunOutcome::Way::Won};
            case Way::Finish: return {"finish", true, 3.2, RunOutcome::Way::Won};
            case Way::Fall: return {"fall", false, 3.2, RunOutcome::Way::OutOfBounds};
            case Way::LeaveBox: return {"leaving the trail area", false, 2.0, RunOutcome::Way::LeftTrailArea};
            case Way::TimeUp: return {"time-out", false, 3.2, RunOutcome::Way::TimeUp};
        }
        // Not reached for the five ways above; it gives the lambda a value on the path after the
        // switch.
        return {};
    };
    const Way kWays[] = {Way::LastCheckpoint, Way::Finish, Way::Fall, Way::LeaveBox, Way::TimeUp};
    // 1.1 s: a later fail's own delay ends after the win has paid and before the result screen.
    const double kGaps[] = {0.0, 0.1, 1.1, 1.9};
    for (Way first : kWays) {
        for (Way second : kWays) {
            // A way is not paired with itself, which leaves 20 ordered pairs, each tried with four
            // gaps.
            if (first == second) continue;
            for (double gap : kGaps) {
                const WayFacts f = facts(first);
                const WayFacts s = facts(second);
                SCOPED_TRACE(std::string(f.name) + ", then " + s.name + " " + std::to_string(gap) + " s later");
                RunFixture r(4);
                Game& game = r.add<Game>("Game");
                game.LosePanel = r.object("TimeUpPanel", false);
                game.timer = r.label("Timer");
                // A countdown of 0.3 s lets the time-out come first; otherwise a million seconds
                // keep it from ending by itself during the run.
                game.totalTime = first == Way::TimeUp ? 0.3f : 1e6f;
                r.h.runFrames(1);
                // The checkpoints but the last are collected before anything happens.
                for (std::size_t c = 0; c + 1 < r.cubes.size(); ++c) r.enter(*r.cubes[c]);
                // Triggers take effect at once, but `TimeUp` only sets the countdown, so its
                // caller still has to run the time for it to expire.
                const auto happen = [&](Way w) {
                    switch (w) {
                        case Way::LastCheckpoint: r.enter(*r.cubes.back()); break;
                        case Way::Finish: r.enter(*r.finish); break;
                        case Way::Fall: r.enter(*r.bounds); break;
                        case Way::LeaveBox: r.exit(*r.box); break;
                        // The countdown runs out `gap` seconds from now (on the next frame past it).
                        case Way::TimeUp: game.totalTime = static_cast<float>(gap); break;
                    }
                };
                if (first == Way::TimeUp) {
                    // Up to 50 frames, or 1 s, for a countdown of 0.3 s. `RunOutcome::last()` is
                    // static, so this relies on the new run having cleared the outcome of the one
                    // before; otherwise the loop would end at once.
                    for (int frame = 0; frame < 50 && RunOutcome::last().way == RunOutcome::Way::None; ++frame) {
                        r.h.runFrames(1);
                    }
                } else {
                    // Lets the run go on for a while first, so the outcome comes about as late as
                    // the time-out does in the other branch.
                    r.h.runGameSeconds(0.3);
                    happen(first);
                }
                // Stops here if the wrong outcome came first, as the checks below would then say
                // nothing about the pair.
                ASSERT_EQ(RunOutcome::last().way, f.recorded);
                const double firstStarted = r.h.engine().time().timeSeconds;
                if (second == Way::TimeUp) {
                    happen(second);
                    // The extra 0.03 s is more than one frame, so the countdown has surely run
                    // out. With the longest gap this is 1.93 s, still inside the shortest delay of
                    // 2.0 s, so the panels checked next exist.
                    r.h.runGameSeconds(gap + 0.03);
                } else {
                    r.h.runGameSeconds(gap);
                    happen(second);
                    // Gives the second outcome a frame in which it could show something or replace
                    // the first.
                    r.h.runFrames(1);
                }

                // Only the first outcome's own sign may be visible: win panel, fall panel, time-up
                // panel or fail text.
                EXPECT_EQ(r.winPanel->activeSelf(), f.win);
                EXPECT_EQ(r.losePanel->activeSelf(), first == Way::Fall);
                EXPECT_EQ(game.LosePanel->activeSelf(), first == Way::TimeUp);
                EXPECT_EQ(r.failText->object().activeSelf(), first == Way::LeaveBox);
                EXPECT_EQ(RunOutcome::last().way, f.recorded);
                r.untilEnding(8.0);
                EXPECT_EQ(r.h.engine().sceneName(), "Ending");
                // Measured from the first outcome, so a second one that restarted or shortened the
                // delay would show. The tolerance is about three frames, since the time-out is
                // noticed only on a frame.
                EXPECT_NEAR(r.h.engine().time().timeSeconds - firstStarted, f.delay, 0.065);
                EXPECT_EQ(Player::winlose, f.win ? 1 : 0);
                // A win paid twice would end at 3200 coins.
                EXPECT_EQ(r.store->getInt(ProgressKeys::coins), f.win ? 1700 : 200);
                // In the same way, a win counted twice would open level 6 and not 5.
                EXPECT_EQ(r.store->getInt(ProgressKeys::LevelNumber), f.win ? 5 : 4);
            }
        }
    }
}

// The result screen says what the run recorded: what comes after a win, what it paid, the balance and the countdown
// left at the finish, or why the run failed.
TEST(CheckpointRun, TheResultScreenSaysWhatTheRunRecorded) {
    enum class Way { Finish, Fall, LeaveBox, TimeUp };
    struct Case {
        const char* name;
        Way way;
        int level;
        // Only this text keeps its placeholder after a failure; the other win texts are expected
        // to be emptied.
        const char* winLine;  // "not set": a failed run leaves the win panel's line alone
        const char* earned;
        const char* total;
        const char* timeLeft;
        const char* reason;
    };
    // Levels 4 and 19 lead on to another level and pay, level 20 does neither, and free mode is
    // thanked without a word about a next level. Free mode also leaves the time empty although the
    // game's countdown is set.
    const Case kCases[] = {
        {"a paid win", Way::Finish, 4, "Well driven. The next level is open.", "+1500 coins", "Total: 1700 coins",
         "Time left: 01:40", ""},
        {"the last level that moves on", Way::Finish, 19, "Well driven. The next level is open.", "+1500 coins",
         "Total: 1700 coins", "Time left: 01:40", ""},
        {"the last level pays nothing", Way::Finish, 20, "Well driven. That was the last level.",
         "No coins for this run", "Total: 200 coins", "Time left: 01:40", ""},
        {"the free mode has no countdown", Way::Finish, 0, "Well driven.", "No coins for this run",
         "Total: 200 coins", "", ""},
        {"a fall", Way::Fall, 4, "not set", "", "", "", "You drove out of bounds."},
        {"leaving the trail area", Way::LeaveBox, 4, "not set", "", "", "", "You left the trail area."},
        {"the time-out", Way::TimeUp, 4, "not set", "", "", "", "The time is up."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RunFixture r(c.level);
        Game& game = r.add<Game>("Game");
        // The finish comes one frame after the start, with about 100.38 s left, which shows as
        // 01:40 in whole seconds. For the time-out, 0.1 s runs out within a few frames.
        game.totalTime = c.way == Way::TimeUp ? 0.1f : 100.4f;
        r.h.runFrames(1);
        switch (c.way) {
            case Way::Finish: r.enter(*r.finish); break;
            case Way::Fall: r.enter(*r.bounds); break;
            case Way::LeaveBox: r.exit(*r.box); break;
            // Nothing to raise here: the countdown ends the run while `untilEnding` runs the
            // frames.
            case Way::TimeUp: break;
        }
        r.untilEnding(8.0);
        ASSERT_EQ(r.h.engine().sceneName(), "Ending");
        // Created only after "Ending" has loaded, since objects made earlier would have gone with
        // the run's scene. What the texts say must therefore come from what outlived that scene.
        ResultTexts& texts = r.add<ResultTexts>("ResultTexts");
        texts.WinLine = r.label("winpanelLine");
        texts.CoinsEarned = r.label("WinCoinsEarned");
        texts.CoinsTotal = r.label("WinCoinsTotal");
        texts.TimeLeft = r.label("WinTimeLeft");
        texts.FailReason = r.label("LoseReason");
        // The placeholder tells a text that was never written from one that was set to empty. It
        // has to be in place before the frame in which the texts are filled.
        for (Text* label : {texts.WinLine.get(), texts.CoinsEarned.get(), texts.CoinsTotal.get(), texts.TimeLeft.get(), texts.FailReason.get()}) {
            label->text = "not set";
        }
        r.h.runFrames(1);
        EXPECT_EQ(texts.WinLine->text, c.winLine);
        EXPECT_EQ(texts.CoinsEarned->text, c.earned);
        EXPECT_EQ(texts.CoinsTotal->text, c.total);
        EXPECT_EQ(texts.TimeLeft->text, c.timeLeft);
        EXPECT_EQ(texts.FailReason->text, c.reason);
    }
}

TEST(Arrow, PointsAtTheNearestRemainingCheckpoint) {
    LevelRun r;
    SceneObject& pointer = r.object("Arrow");
    pointer.addComponent<arrow>();
    // At the same height as the checkpoints, so the expected directions are level.
    pointer.node().setPosition({0.0f, 2.0f, 0.0f});
    struct Spot {
        const char* name;
        glm::vec3 at;
    };
    // The distances are 50, 10, 10 and 20 m. With two at 10 m, the one found first wins, so the
    // arrow starts towards `NearA`.
    const Spot spots[] = {{"Far", {0.0f, 2.0f, 50.0f}},
                          {"NearA", {10.0f, 2.0f, 0.0f}},
                          {"NearB", {-10.0f, 2.0f, 0.0f}},  // as near as NearA, found later
                          {"Middle", {0.0f, 2.0f, -20.0f}}};
    std::vector<SceneObject*> cubes;
    for (const Spot& s : spots) {
        SceneObject& cube = r.object(s.name);
        cube.setTag("cube");
        cube.node().setPosition(s.at);
        cubes.push_back(&cube);
    }
    // Only 1 m away, nearer than the others, but inactive. An arrow that did not skip it would
    // point north from the start.
    SceneObject& gone = r.object("Collected", false);
    gone.setTag("cube");
    gone.node().setPosition({0.0f, 2.0f, 1.0f});
    auto facing = [&] { return pointer.node().forward(); };
    struct Step {
        const char* collect;  // taken away before the frame
        glm::vec3 expected;
    };
    // Taking away the nearest each time turns the arrow to `NearB`, then `Middle`, then `Far`.
    // After the last one is gone nothing is left to point at, and it keeps its direction.
    const Step steps[] = {{nullptr, {1, 0, 0}}, {"NearA", {-1, 0, 0}}, {"NearB", {0, 0, -1}},
                          {"Middle", {0, 0, 1}}, {"Far", {0, 0, 1}}};
    for (const Step& s : steps) {
        if (s.collect != nullptr) r.h.engine().findByName(s.collect)->setActive(false);
        r.h.runFrames(1);
        // Both vectors have length 1, so a dot product above 0.999 means within about 2.6 degrees.
        EXPECT_GT(glm::dot(facing(), s.expected), 0.999f) << (s.collect ? s.collect : "start");
        // The arrow may turn about the vertical only, also in the half turn from `NearA` to
        // `NearB`.
        EXPECT_NEAR(pointer.node().up().y, 1.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace tq
