/*
 * Plays level runs in a headless engine and follows a run's time from the clock to the best times
 * and on to the result screen. The first test runs a level for three seconds, raises a win or a
 * fall by hand, then compares the clock's label, its seconds, the static result and the stored
 * best. The second skips the run, writes that static result itself and reads the end screen's
 * labels. `RunClock::lastRun` and `Player::winlose` are static and outlive a fixture, so each
 * result case sets both afresh.
 */
#include <gtest/gtest.h>

#include <optional>

#include "level/Player.h"
#include "level/RunClock.h"
#include "level/endScreen.h"
#include "progress/RunRecords.h"
#include "tests/level/LevelFixture.h"

namespace tq {
namespace {

using testing::LevelRun;

// A quad's checkpoint run with the HUD's run clock and the best times, on level `levelNumber`
// with quad `quad`; `stored` is a best time of that pair from an earlier run.
struct ClockFixture : LevelRun {
    // Order matters here: the level and quad go into the store and an older best into the records
    // before the clock exists, because the best label is already checked after the first frame.
    ClockFixture(int levelNumber, int quad, std::optional<double> stored) {
        store->setInt(ProgressKeys::LevelNumber, levelNumber);
        store->setInt(ProgressKeys::player, quad);
        records = &h.engine().provide(std::make_unique<RunRecords>(h.dataDir() / RunRecords::kFileName, h.log()));
        if (stored) records->recordWin(levelNumber, quad, *stored);
        // Lives to the end of the constructor, so it spans the creation of the objects and the
        // wiring of their references.
        auto batch = h.engine().batch();
        finish = &object("Finish");
        finish->setTag("win");
        bounds = &object("Bounds");
        bounds->setTag("WorldBounds");
        clock = &add<RunClock>("Hud");
        clock->RunTime = runTime = &label("RunTime");
        clock->BestTime = bestTime = &label("BestTime");
        vehicle = &object("Quad");
        player = &vehicle->addComponent<Player>();
        player->RunTimer = *clock;
        player->WinPanel = &object("WinPanel", false);
    }
    RunRecords* records;
    SceneObject *finish, *bounds, *vehicle;
    RunClock* clock;
    Player* player;
    Text *runTime, *bestTime;
};

TEST(RunClock, AWinsTimeIsTheGameTimeToItsFrameAndGoesToTheBestTimes) {
    struct Case {
        const char* name;
        int level, quad;
        std::optional<double> stored;
        bool fall;
        bool newBest;
        bool recorded;  // the pair's best after the run is this run's time
        const char* bestLabel;  // at the start; "" hidden
    };
    const Case cases[] = {
        {"first win", 4, 0, {}, false, true, true, ""},
        {"slower than the best", 4, 2, 1.5, false, false, false, "BEST 00:01.50"},
        {"faster than the best", 20, 4, 75.0, false, true, true, "BEST 01:15.00"},
        {"a fall counts nothing", 4, 0, 75.0, true, false, false, "BEST 01:15.00"},
        {"free mode: a time, no best", 0, 0, {}, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockFixture r(c.level, c.quad, c.stored);
        r.h.runFrames(1);
        // One frame has passed, so taking its delta off gives the time at which the run began. The
        // first frame thus counts: 1 + 149 frames of 0.02 s make the 3.0 s expected below.
        const double start = r.h.engine().time().timeSeconds - r.h.engine().time().deltaSeconds;
        EXPECT_EQ(r.bestTime->text, c.bestLabel);
        EXPECT_EQ(r.bestTime->object().activeSelf(), *c.bestLabel != '\0');
        r.h.runFrames(149);
        // Raised directly, with no frame in between, so the outcome falls on the time of the frame
        // just run.
        r.h.engine().raiseTriggerEnter(*r.vehicle, c.fall ? *r.bounds : *r.finish);
        const double seconds = r.h.engine().time().timeSeconds - start;
        EXPECT_NEAR(seconds, 3.0, 1e-6);
        r.h.runGameSeconds(1.0);
        // Stopped at the outcome's frame while the panel shows.
        EXPECT_EQ(r.runTime->text, "00:03.00");
        // Compared exactly: the clock must hold the same double as the engine's time minus the
        // start, and one more second of game time must not have moved it.
        EXPECT_EQ(r.clock->elapsedSeconds(), seconds);
        r.h.runGameSeconds(2.5);
        const RunClock::Result& run = RunClock::lastRun;
        EXPECT_EQ(run.won, !c.fall);
        EXPECT_EQ(run.newBest, c.newBest);
        if (!c.fall) {
            EXPECT_EQ(run.seconds, seconds);
        }
        const std::optional<double> best = r.records->best(c.level, c.quad);
        // With a stored 1.5 the 3.0 s run leaves 1.5 in place; with 75.0 it replaces it. Free mode
        // has nothing stored and must still have nothing afterwards.
        EXPECT_EQ(best, c.recorded ? std::optional<double>(seconds) : c.stored);
        // A fall reports no best at all, although the pair's 75.0 stays in the records.
        EXPECT_EQ(run.bestSeconds, c.fall ? std::nullopt : best);
    }
}

struct ResultFixture : LevelRun {
    // Both statics are written before the screen is created, since they are its input.
    ResultFixture(int winlose, RunClock::Result run) {
        Player::winlose = winlose;
        RunClock::lastRun = run;
        auto batch = h.engine().batch();
        screen = &add<endScreen>("EndScreen");
        screen->winpanel = win = &object("winpanel", false);
        screen->losepanel = &object("losepanel", false);
        screen->RunTimeText = runTime = &label("RunTimeText");
        screen->BestTimeText = bestTime = &label("BestTimeText");
        screen->NewBestText = newBest = &object("NewBestText", false);
    }
    endScreen* screen;
    SceneObject *win, *newBest;
    Text *runTime, *bestTime;
};

TEST(ResultScreen, AWonRunShowsItsTimeTheBestAndANewBest) {
    struct Case {
        const char* name;
        int winlose;
        RunClock::Result run;
        const char *time, *best;
        bool newBest;
    };
    // 61.254 s is one minute and 1.254 s, shown to the hundredth as 01:01.25. A run without a best
    // expects an empty label.
    const Case cases[] = {
        {"new best", 1, {true, 3, 61.254, 61.254, true}, "TIME 01:01.25", "BEST 01:01.25", true},
        {"slower", 1, {true, 3, 70.0, 61.254, false}, "TIME 01:10.00", "BEST 01:01.25", false},
        {"free mode", 1, {true, 0, 42.0, std::nullopt, false}, "TIME 00:42.00", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultFixture r(c.winlose, c.run);
        r.h.runGameSeconds(1.1);
        // The panel was created inactive, so finding it active proves that the screen took the won
        // branch before its labels are compared.
        ASSERT_TRUE(r.win->activeSelf());
        EXPECT_EQ(r.runTime->text, c.time);
        EXPECT_EQ(r.bestTime->text, c.best);
        EXPECT_EQ(r.newBest->activeSelf(), c.newBest);
    }
}

}  // namespace
}  // namespace tq
