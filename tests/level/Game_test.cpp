/*
 * Checks how a level is set up, how its countdown ends, and two helpers: one reveals an object
 * after a delay, the other places the chosen quad. Most of the work goes through CountdownRun,
 * which stores level number and mode, builds the scene objects in a batch and lets Game start when
 * the batch closes. The chosen levels, title and environment can therefore be read without running
 * a frame. Timer tests then advance the clock in small steps and follow the time-out through the
 * lose panel and the stored result to the next scene.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>

#include <memory>

#include "level/Game.h"
#include "level/OpenObj.h"
#include "level/Player.h"
#include "level/SpawnTruck.h"
#include "platform/core/Node.h"
#include "platform/render/Light.h"
#include "platform/render/Sky.h"
#include "tests/level/LevelFixture.h"

namespace tq {
namespace {

using testing::LevelRun;

TEST(GameTimer, LabelTable) {
    struct Case {
        float seconds;
        const char* label;
    };
    // Seconds are rounded to the nearest whole number, with halves going to the even one: 57.5 and
    // 58.5 both give 58, while 59.5 gives 60 and carries to 01:00. For 125 s the split is 2
    // minutes and 5 seconds.
    const Case cases[] = {
        {299.98f, "05:00"},  // 59.98 s rounds to 60 and carries into the minutes
        {125.0f, "02:05"}, {59.5f, "01:00"}, {58.5f, "00:58"}, {57.5f, "00:58"}, {0.4f, "00:00"},
    };
    for (const Case& c : cases) {
        LevelRun r;
        Game& game = r.add<Game>("Game");
        Text& timer = r.label("Timer");
        SceneObject& lose = r.object("LosePanel", false);
        game.timer = timer;
        game.LosePanel = lose;
        game.totalTime = c.seconds;
        game.UpdateLevelTimer(c.seconds);
        EXPECT_EQ(timer.text, c.label) << c.seconds;
        // Even 0.4 s, shown as 00:00, is not a time-out: the label may read zero before the clock
        // drops below it.
        EXPECT_FALSE(game.Ads) << c.seconds;
        EXPECT_FALSE(lose.activeSelf()) << c.seconds;
    }
}

// The object it hides at the start comes back once, `time` seconds later, and stays.
TEST(OpenObj, HidesItsObjectAtTheStartAndShowsItAfterItsDelayOnce) {
    LevelRun r;
    SceneObject& shown = r.object("PauseButton");
    OpenObj& reveal = r.add<OpenObj>("Reveal");
    reveal.time = 2;
    reveal.NameObj = shown;
    r.h.runFrames(1);
    EXPECT_FALSE(shown.activeSelf());
    // The first frame and 1.9 s make about 1.92 s, short of the 2 s delay; 0.2 s more passes it.
    r.h.runGameSeconds(1.9);
    EXPECT_FALSE(shown.activeSelf());
    r.h.runGameSeconds(0.2);
    EXPECT_TRUE(shown.activeSelf());
    // Hidden again by someone else, it is not shown a second time.
    shown.setActive(false);
    r.h.runGameSeconds(5.0);
    EXPECT_FALSE(shown.activeSelf());
}

// A numbered level with the countdown's pieces and the level objects it may show.
struct CountdownRun : LevelRun {
    // The seed is handed to LevelRun and decides the random level picks of free mode, so a given
    // seed repeats the same picks.
    explicit CountdownRun(int levelNumber, int mode = 0, std::uint64_t seed = 1) : LevelRun(seed) {
        store->setInt(ProgressKeys::LevelNumber, levelNumber);
        store->setInt(ProgressKeys::Modes, mode);
        Engine& e = h.engine();
        // Closes at the end of the constructor. Game must not start earlier, since its setup uses
        // the levels, lights and skies assigned below.
        auto batch = e.batch();
        // Level n sits at index n - 1, and all twenty begin hidden, so an active one was switched
        // on by Game.
        for (int n = 1; n <= 20; ++n) levels.push_back(&object("Level" + std::to_string(n), false));
        // Mountain on and snow off is the scene's own state, which a numbered level outside mode 0
        // keeps.
        mountain = &object("MountainEnv");
        snow = &object("SnowEnv", false);
        particles = &object("SnowParticle", false);
        sun = &add<Light>("Sun");
        fill = &add<Light>("Fill");
        sky = &add<Sky>("Sky");
        game = &add<Game>("Game");
        for (SceneObject* l : levels) game->level.emplace_back(l);
        game->MountainEnv = mountain;
        game->SnowEnv = snow;
        game->SnowParticle = particles;
        game->light1 = sun->object();
        game->light2 = fill->object();
        // Two separate materials, so comparing pointers tells which sky was applied.
        game->skyMountain = std::make_shared<SkyMaterial>();
        game->skySnow = std::make_shared<SkyMaterial>();
        game->timer = timer = &label("Timer");
        game->timerImg = timerFrame = &object("TimerFrame");
        game->LosePanel = losePanel = &object("LosePanel", false);
        game->loadingPanel = loading = &canvas("Loading");
        game->levelNumb = title = &label("LevelTitle");
        game->InstructionPanel = instructions = &object("Instructions", false);
    }
    // Keeps the order of the level list, so in free mode entry 0 belongs to the lowest stretch and
    // entry 2 to the highest. The tests index the result on that basis.
    std::vector<SceneObject*> activeLevels() const {
        std::vector<SceneObject*> active;
        for (SceneObject* l : levels) {
            if (l->activeSelf()) active.push_back(l);
        }
        return active;
    }
    // True only when objects, particles, both lights and sky all agree. A half-dressed scene is
    // neither snowy nor mountainous, which is why the tests check both predicates.
    bool snowy() const {
        return snow->activeSelf() && !mountain->activeSelf() && particles->activeSelf() && sun->intensity == 1.2f &&
               fill->intensity == 1.2f && sky->material == game->skySnow;
    }
    // Not the negation of snowy(): the untouched scene has mountain objects but lights at 1.0, so
    // it fails this check as well.
    bool mountainous() const {
        return !snow->activeSelf() && mountain->activeSelf() && !particles->activeSelf() && sun->intensity == 1.75f &&
               fill->intensity == 1.75f && sky->material == game->skyMountain;
    }

    std::vector<SceneObject*> levels;
    SceneObject *mountain, *snow, *particles, *timerFrame, *losePanel, *instructions;
    Light *sun, *fill;
    Sky* sky;
    Game* game;
    Text *timer, *title;
    Canvas* loading;
};

TEST(GameSetUp, NumberedLevelsShowTheirObjectTitleAndEnvironment) {
    struct Case {
        int level;
        int mode;
        bool snow;
        bool dressed;  // the level table applies (mode 0)
    };
    // Level 9 appears twice: in mode 0 the level table makes it snowy, in mode 1 the same level
    // keeps the scene as built.
    const Case cases[] = {{9, 0, true, true}, {11, 0, false, true}, {2, 0, true, true}, {20, 0, false, true},
                          {9, 1, false, false}};
    for (const Case& c : cases) {
        CountdownRun r(c.level, c.mode);
        // Compares the whole list, so a second active level fails as much as a wrong one. Level 9
        // is expected at index 8.
        ASSERT_EQ(r.activeLevels(), std::vector<SceneObject*>{r.levels[static_cast<std::size_t>(c.level - 1)]});
        EXPECT_EQ(r.title->text, "LEVEL " + std::to_string(c.level));
        EXPECT_TRUE(r.instructions->activeSelf());
        EXPECT_FALSE(r.game->timeroff);
        EXPECT_TRUE(r.timerFrame->activeSelf());
        if (!c.dressed) {
            // Left as the scene has it: mountain objects, the lights untouched.
            EXPECT_TRUE(r.mountain->activeSelf());
            EXPECT_EQ(r.sun->intensity, 1.0f);
        } else {
            EXPECT_EQ(r.snowy(), c.snow) << c.level;
            EXPECT_EQ(r.mountainous(), !c.snow) << c.level;
        }
    }
}

TEST(GameSetUp, EveryNumberedLevelGetsTheEnvironmentOfTheLevelTable) {
    // Nine snow levels; the other eleven must be fully mountainous. A change to the environment of
    // a level has to be repeated here.
    const std::set<int> snowLevels = {2, 3, 6, 9, 10, 12, 14, 17, 18};
    for (int level = 1; level <= 20; ++level) {
        CountdownRun r(level);
        const bool snow = snowLevels.count(level) != 0;
        EXPECT_EQ(r.snowy(), snow) << "level " << level;
        EXPECT_EQ(r.mountainous(), !snow) << "level " << level;
    }
}

TEST(GameSetUp, FreeModeDrawsEachOfItsThreeStretchesWholeAndNothingElse) {
    // Levels 3-6, 8-12 and 14-18: each index of each stretch turns up over enough runs, and
    // none outside it.
    const std::array<std::pair<int, int>, 3> stretches = {{{2, 5}, {7, 11}, {13, 17}}};
    std::array<std::set<int>, 3> seen;
    // Fixed seeds make the outcome repeatable, and 120 of them give each index of a stretch of at
    // most five many chances to come up.
    for (std::uint64_t seed = 1; seed <= 120; ++seed) {
        CountdownRun r(0, 1, seed);
        const auto active = r.activeLevels();
        // Guards the active[k] reads below, which need three entries.
        ASSERT_EQ(active.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            const int index = static_cast<int>(std::find(r.levels.begin(), r.levels.end(), active[k]) - r.levels.begin());
            ASSERT_GE(index, stretches[k].first) << "seed " << seed;
            ASSERT_LE(index, stretches[k].second) << "seed " << seed;
            seen[k].insert(index);
        }
    }
    for (std::size_t k = 0; k < 3; ++k) {
        // The bounds were checked above, so a set of full size holds every index of its stretch.
        // For indices 2 to 5 that is 5 - 2 + 1 = 4.
        EXPECT_EQ(seen[k].size(), static_cast<std::size_t>(stretches[k].second - stretches[k].first + 1)) << "stretch " << k;
    }
}

TEST(GameSetUp, FreeModePicksOneLevelOfEachStretchAndNeverTimesOut) {
    // Mode 2 is the snowy one; 1 and 5 both get the mountains, here with the lights set to 1.75
    // too, unlike a numbered level in mode 1.
    for (int mode : {1, 2, 5}) {
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            CountdownRun r(0, mode, seed);
            const auto active = r.activeLevels();
            ASSERT_EQ(active.size(), 3u);
            auto index = [&](SceneObject* o) {
                return static_cast<int>(std::find(r.levels.begin(), r.levels.end(), o) - r.levels.begin());
            };
            EXPECT_GE(index(active[0]), 2);
            EXPECT_LE(index(active[0]), 5);
            EXPECT_GE(index(active[1]), 7);
            EXPECT_LE(index(active[1]), 11);
            EXPECT_GE(index(active[2]), 13);
            EXPECT_LE(index(active[2]), 17);
            EXPECT_EQ(r.title->text, "Open World");
            EXPECT_EQ(r.snowy(), mode == 2);
            EXPECT_EQ(r.mountainous(), mode != 2);
            EXPECT_TRUE(r.game->timeroff);
            EXPECT_FALSE(r.timerFrame->activeSelf());
            // Runs past the 300 s a countdown starts with, so a timer that was still armed would
            // have ended the level.
            r.h.runGameSeconds(310.0);
            // Confirms the clock really got that far; otherwise the missing lose panel would prove
            // nothing.
            ASSERT_GE(r.h.engine().time().timeSeconds, 310.0);
            EXPECT_EQ(r.timer->text, "00:00");
            EXPECT_FALSE(r.losePanel->activeSelf());
            EXPECT_FALSE(r.game->Ads);
        }
    }
}

TEST(GameTimer, TimeOutAtTheFirstFrameBelowZeroThenLoseThenTheResultScene) {
    CountdownRun r(4);
    r.withAds();
    // Three frames of 0.02 s take this to 0.03, 0.01 and then -0.01. The second frame shows that a
    // small positive rest does not end the level.
    r.game->totalTime = 0.05f;
    // Starts as a win, so the later 0 must have been written by the time-out.
    Player::winlose = 1;
    const std::size_t start = r.mark();
    // 0.03 s left after the first frame (the ads' frame), then 0.01 s, then below 0.
    r.h.runFrames(1);
    EXPECT_EQ(r.timer->text, "00:00");
    EXPECT_FALSE(r.losePanel->activeSelf());
    r.h.runFrames(1);
    EXPECT_FALSE(r.losePanel->activeSelf());
    r.h.runFrames(1);
    EXPECT_TRUE(r.losePanel->activeSelf());
    EXPECT_TRUE(r.game->Ads);
    EXPECT_EQ(r.timer->text, "00:00");
    const double timedOut = r.h.engine().time().timeSeconds;

    // Together with the 0.1 s step below, this brackets a delay of three seconds: the result, the
    // loading canvas and the interstitial come at its end, not with the lose panel.
    r.h.runGameSeconds(2.95);
    EXPECT_EQ(Player::winlose, 1);
    EXPECT_FALSE(r.loading->enabled());
    r.h.runGameSeconds(0.1);
    EXPECT_EQ(Player::winlose, 0);
    EXPECT_TRUE(r.loading->enabled());
    EXPECT_EQ(r.interstitialRequests(start), 1);
    EXPECT_EQ(r.bannerHides(start), 0);
    EXPECT_EQ(r.h.engine().sceneName(), "");

    while (r.h.engine().sceneName() != "Ending" && r.h.engine().time().timeSeconds < timedOut + 4.0) r.h.runFrames(1);
    // The loop above gives up 4 s after the time-out, so a scene that never loads fails here
    // instead of hanging.
    EXPECT_EQ(r.h.engine().sceneName(), "Ending");
    // Each delay ends at the first frame past it: within two frames of 3.2 s.
    EXPECT_NEAR(r.h.engine().time().timeSeconds - timedOut, 3.2, 0.045);
    // The banner stays up through the interstitial and is hidden only around the scene change, so
    // the count was still 0 above.
    EXPECT_EQ(r.bannerHides(start), 1);
}

TEST(GameTimer, PauseStretchesTheCountdown) {
    CountdownRun r(4);
    r.h.runFrames(1);
    r.h.engine().setTimeScale(0.001f);
    r.h.runRealSeconds(10.0);
    // About 299.97 s remain: 4 minutes and 59.97 s, which rounds up to 05:00.
    EXPECT_EQ(r.timer->text, "05:00");
    // 10 s of frames at a thousandth: 0.01 s off the clock (float steps near 300 are 3e-5 s).
    EXPECT_NEAR(r.game->totalTime, 300.0f - 0.02f - 0.01f, 0.008f);
}

// The spawn point puts the stored choice's quad on itself and leaves the others parked; a choice
// the scene has no quad for places none.
TEST(SpawnTruck, PlacesTheChosenQuadWhereTheSpawnPointStands) {
    struct Case {
        const char* name;
        int stored;
        int quads;   // in the scene's list
        int placed;  // -1: none
    };
    // A stored choice outside 0 to 4 falls back to the first quad. Choice 2 is within that range,
    // but a list of two has only indices 0 and 1, so none is placed.
    const Case cases[] = {
        {"first", 0, 5, 0}, {"last", 4, 5, 4}, {"outside the five: the first", 9, 5, 0},
        {"negative: the first", -1, 5, 0}, {"a list shorter than the choice", 2, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRun r;
        r.store->setInt(ProgressKeys::player, c.stored);
        std::vector<SceneObject*> quads;
        SceneObject* spawnObject = nullptr;
        {
            // As a scene builds: the list is filled before the spawn point starts.
            auto batch = r.h.engine().batch();
            for (int i = 0; i < c.quads; ++i) quads.push_back(&r.object("Quad" + std::to_string(i), false));
            spawnObject = &r.h.engine().createObject("Spawn");
            // A position and turn away from the defaults make a quad that was not moved
            // distinguishable from a placed one.
            spawnObject->node().setPosition({12.0f, 3.0f, -40.0f});
            spawnObject->node().setRotation(glm::angleAxis(1.2f, glm::vec3(0.0f, 1.0f, 0.0f)));
            SpawnTruck& s = spawnObject->addComponent<SpawnTruck>();
            for (SceneObject* q : quads) s.Truck.emplace_back(*q);
        }
        const SceneObject& spawn = *spawnObject;
        for (int i = 0; i < c.quads; ++i) {
            SCOPED_TRACE(i);
            const SceneObject& q = *quads[static_cast<std::size_t>(i)];
            EXPECT_EQ(q.activeSelf(), i == c.placed);
            const float gap = glm::length(q.node().position() - spawn.node().position());
            EXPECT_EQ(gap < 1e-4f, i == c.placed);
            if (i == c.placed) {
                // The dot product of two unit quaternions is 1 when they are equal, so this checks
                // that the quad took over the spawn point's rotation as well.
                EXPECT_NEAR(glm::dot(q.node().rotation(), spawn.node().rotation()), 1.0f, 1e-5f);
            }
        }
        // The message must appear once in the row that places nothing and not at all in the
        // others, including the two that fall back to the first quad.
        EXPECT_EQ(r.count("SpawnTruck: no vehicle"), c.placed < 0 ? 1 : 0);
    }
}

}  // namespace
}  // namespace tq
