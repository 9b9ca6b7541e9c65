/*
 * Runs the registered game scenes without a window and checks what a player would meet in the
 * gameplay scene: the chosen quad, camera, minimap, instructions, pausing, ads and winning. Each
 * test builds a DemoRun, which fills the progress store before starting the scene, then advances
 * frames and reads scene objects by name. Input goes through the harness as keys and clicks, and
 * effects are read from the time scale, the countdown and the store. Scene changes asked for by a
 * test are followed by frames before the new scene is examined, and pointers to scene objects are
 * looked up again afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

#include "ads/BannerViewController.h"
#include "ads/FirebaseRemoteConfigController.h"
#include "ads/InterstitialAdController.h"
#include "ads/MRECViewController.h"
#include "ads/RewardedAdController.h"
#include "scenes/SceneOptions.h"
#include "level/Game.h"
#include "level/LevelAutopilot.h"
#include "level/Player.h"
#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/backends/headless/Harness.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "scenes/Scenes.h"
#include "tests/support/KeyTap.h"

namespace tq {
namespace {

// The game's own scenes in a headless run that starts in the gameplay scene, as
// `--scene demo` does.
struct DemoRun {
    // The order matters: the store and the physics are installed and the level and vehicle written
    // before startScene, so the scene is built from these values.
    explicit DemoRun(int levelNumber, int vehicle = 0, bool autopilot = false, float frameSeconds = 0.02f,
                     bool automaticServices = true)
        : h(options(frameSeconds, automaticServices)) {
        Engine& e = h.engine();
        // The engine takes ownership; the plain pointer kept in store is good only as long as this
        // run's harness lives.
        store = &e.provide(std::make_unique<ProgressStore>(h.dataDir() / "progress.json", e.log()));
        store->setInt(ProgressKeys::LevelNumber, levelNumber);
        store->setInt(ProgressKeys::player, vehicle);
        installPhysics(e);
        SceneOptions o;
        o.autopilot = autopilot;
        registerScenes(e, o, std::cout);
        e.startScene("demo");
    }
    // Static because it is called while h is being initialised, before the rest of the object
    // exists.
    static HarnessOptions options(float frameSeconds, bool automaticServices) {
        HarnessOptions o;
        o.frameSeconds = frameSeconds;
        o.automaticServices = automaticServices;
        return o;
    }
    // Frames until the consent form is up (a first run asks at the start); false after 10 s.
    bool untilConsentForm() {
        // The limit counts frames: 500 frames of the default 0.02 s make the 10 s. A run with 0.01
        // s frames would give up after 5 s.
        for (int i = 0; i < 500 && h.services().consent().shownForm() == ConsentFormKind::None; ++i) h.runFrames(1);
        return h.services().consent().shownForm() != ConsentFormKind::None;
    }
    // Frames until the scene is `name` or `limitSeconds` of game time have passed; the game
    // seconds it took.
    double until(const std::string& name, double limitSeconds) {
        // Returning does not mean the scene was reached, so callers check sceneName themselves
        // afterwards.
        const double from = h.engine().time().timeSeconds;
        while (h.engine().sceneName() != name && h.engine().time().timeSeconds - from < limitSeconds) h.runFrames(1);
        return h.engine().time().timeSeconds - from;
    }
    // Active or not (the engine's look-up finds active objects only).
    SceneObject* named(const std::string& name) const {
        for (const auto& o : h.engine().objects()) {
            // Objects already marked for destruction are passed over, so that after a reload a
            // leftover of the old scene is not taken for the new object of the same name.
            if (o->name() == name && !o->destroyRequested()) return o.get();
        }
        return nullptr;
    }
    // The quads are named Quad0 to Quad4. The first active one is returned, or null when none is,
    // so callers assert before using it.
    SceneObject* activeQuad() const {
        for (int v = 0; v < 5; ++v) {
            SceneObject* q = named("Quad" + std::to_string(v));
            if (q != nullptr && q->activeInHierarchy()) return q;
        }
        return nullptr;
    }

    // Mutable so that the const look-ups named and activeQuad can still reach the engine through
    // it.
    mutable Harness h;
    ProgressStore* store = nullptr;
};

TEST(DemoScene, StartingThereMakesThePersistentControllers) {
    DemoRun r(3);
    // Checked before any frame has run: starting the scene must be enough to create this one,
    // while the ad controllers are given a frame first.
    EXPECT_TRUE(FirebaseRemoteConfigController::Instance);
    r.h.runFrames(1);
    EXPECT_TRUE(InterstitialAdController::instance);
    EXPECT_TRUE(RewardedAdController::instance);
    EXPECT_TRUE(BannerViewController::instance);
    EXPECT_TRUE(MRECViewController::instance);
    // A later scene change keeps them and makes no copies.
    r.h.engine().loadScene("Ending");
    r.h.runFrames(2);
    EXPECT_EQ(r.h.engine().findObjectsOfType<InterstitialAdController>().size(), 1u);
    EXPECT_EQ(r.h.engine().findObjectsOfType<FirebaseRemoteConfigController>().size(), 1u);
}

// Both ends of the range are tried: 7 lies above the last quad and -1 below the first. Each must
// fall back to Quad0 and leave a log line, and a valid choice must log nothing of the kind.
TEST(DemoScene, TheStoredQuadIsPlacedAndAStrayChoiceDrivesTheFirst) {
    struct Case {
        int stored;
        const char* active;
    };
    for (const Case c : {Case{3, "Quad3"}, Case{7, "Quad0"}, Case{-1, "Quad0"}}) {
        DemoRun r(1, c.stored);
        r.h.runFrames(1);
        ASSERT_NE(r.activeQuad(), nullptr);
        EXPECT_EQ(r.activeQuad()->name(), c.active);
        int active = 0;
        // Adds each bool as 0 or 1, so a sum of 1 means that exactly one of the five quads is
        // switched on.
        for (int v = 0; v < 5; ++v) active += r.named("Quad" + std::to_string(v))->activeSelf();
        EXPECT_EQ(active, 1);
        bool logged = false;
        for (const auto& line : r.h.log().lines()) logged = logged || line.text.find("is not a vehicle") != std::string::npos;
        EXPECT_EQ(logged, c.stored != 3);
    }
}

TEST(DemoScene, TheCameraStartsBehindTheQuadAndTheDustTakesTheWorldsColour) {
    struct Case {
        int level;
        bool snow;
    };
    for (const Case c : {Case{7, false}, Case{9, true}}) {
        SCOPED_TRACE(c.level);
        DemoRun r(c.level);
        r.h.runFrames(1);
        SceneObject* quad = r.activeQuad();
        ASSERT_NE(quad, nullptr);
        // Behind the quad (against its heading) and above it, not over its seat.
        const glm::vec3 toCamera = r.named("FollowCamera")->node().position() - quad->node().position();
        // The dot product is the camera's offset along the heading, negative when behind. An
        // offset of (0, 3, -8) with a heading of (0, 0, 1) gives -8, which passes.
        EXPECT_LT(glm::dot(toCamera, quad->node().forward()), -5.0f);
        EXPECT_GT(toCamera.y, 2.0f);
        for (ParticleEmitter* dust : quad->getComponentsInChildren<ParticleEmitter>()) {
            // Compares two truths, so it fails both when snow dust is not bright in blue and when
            // the other world's dust is.
            EXPECT_EQ(dust->colour.b > 0.9f, c.snow) << "dust " << dust->colour.r << "," << dust->colour.b;
        }
    }
}

// The minimap shows the world the level is in: green ground on the mountain, white in the snow.
TEST(DemoScene, TheMiniMapShowsTheGroundOfTheWorldItIsIn) {
    // In mode 0 the level decides the world, with 7 green and 9 snowy. The last two rows keep
    // level 0 and change only the mode, which must then switch the ground.
    struct Case {
        int level;
        int mode;
        bool snow;
    };
    // One run: each case loads the level again, in its own level and world.
    DemoRun r(0);
    for (const Case c : {Case{7, 0, false}, Case{9, 0, true}, Case{0, 2, true}, Case{0, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.level) + " in mode " + std::to_string(c.mode));
        // Both keys must be written before loadScene, because the reloaded scene reads its level
        // and world from the store.
        r.store->setInt(ProgressKeys::LevelNumber, c.level);
        r.store->setInt(ProgressKeys::Modes, c.mode);
        r.h.engine().loadScene("demo");
        r.h.runFrames(2);
        const Image* picture = r.named("MiniMapPicture")->getComponent<Image>();
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(picture->texture);
        glm::dvec3 sum(0.0);
        const auto& rgba = picture->texture->rgba;
        // Steps over four bytes per pixel and leaves out alpha; the i + 3 bound keeps the last
        // read inside the data.
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) sum += glm::dvec3(rgba[i], rgba[i + 1], rgba[i + 2]);
        // Scales each channel's mean to 0 to 1. Two pixels with green 255 and 51 sum to 306, and
        // 306 / (2 * 255) is 0.6.
        const glm::dvec3 mean = sum / (static_cast<double>(rgba.size() / 4) * 255.0);
        if (c.snow) {
            // Taking the smallest channel demands that all three are bright, so a strongly tinted
            // picture does not pass as white.
            EXPECT_GT(std::min({mean.r, mean.g, mean.b}), 0.6) << mean.r << " " << mean.g << " " << mean.b;
        } else {
            EXPECT_GT(mean.g, mean.b + 0.1) << mean.r << " " << mean.g << " " << mean.b;
        }
    }
}

TEST(DemoScene, TheInstructionsShowAtStartUntilClosed) {
    DemoRun r(2);
    r.h.runFrames(1);
    EXPECT_TRUE(r.named("InstructionPanel")->activeSelf());
    EXPECT_TRUE(r.h.click("InstructionOk"));
    // No frame runs between the click and this check, so the button has to hide the panel at once.
    EXPECT_FALSE(r.named("InstructionPanel")->activeSelf());
}

// Level 0 is the case without a countdown. Each phrase is checked for presence in one case and
// absence in the other, so a text containing both would fail.
TEST(DemoScene, TheInstructionsNameTheKeysAndSpeakOfACountdownOnlyWhereThereIsOne) {
    struct Case {
        int level;
        bool countdown;
    };
    for (const Case c : {Case{2, true}, Case{0, false}}) {
        SCOPED_TRACE(c.level);
        DemoRun r(c.level);
        r.h.runFrames(1);
        const Text* text = r.named("InstructionText")->getComponent<Text>();
        ASSERT_NE(text, nullptr);
        for (const char* words : {"Space brakes", "R rights the quad", "W / GAS drives", "Escape or II pauses"})
            EXPECT_NE(text->text.find(words), std::string::npos) << words;
        EXPECT_EQ(text->text.find("before the countdown runs out") != std::string::npos, c.countdown);
        EXPECT_EQ(text->text.find("no countdown") != std::string::npos, !c.countdown);
    }
}

TEST(DemoScene, RestartFromThePauseMenuStartsAFullCountdown) {
    DemoRun r(2);
    r.h.runGameSeconds(20.0);
    // The countdown starts from 300, so 20 s of play leave about 280; the margin of 1 allows for
    // frame rounding.
    EXPECT_LT(r.h.engine().findObjectOfType<Game>()->totalTime, 281.0f);
    r.h.pressKey(Key::Escape);
    r.h.runFrames(1);
    r.h.releaseKey(Key::Escape);
    EXPECT_EQ(r.h.engine().time().timeScale, 0.001f);
    EXPECT_TRUE(r.h.click("RestartButton"));
    r.h.runGameSeconds(0.15);
    // Looked up again because the restart replaced the scene and its Game. After 0.15 s a fresh
    // countdown stands near 299.85, while one carried over would still be about 280.
    const Game* game = r.h.engine().findObjectOfType<Game>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(r.h.engine().sceneName(), "demo");
    EXPECT_GT(game->totalTime, 299.8f);
    EXPECT_EQ(r.h.engine().time().timeScale, 1.0f);
}

TEST(DemoScene, NoToLeavingClosesTheQuestionAndTheNextPauseOpensOnTheCard) {
    DemoRun r(2);
    r.h.runFrames(1);
    ASSERT_TRUE(r.h.click("InstructionOk"));
    const auto pauseWithEscape = [&r] {
        testing::tapKey(r.h, Key::Escape);
    };
    pauseWithEscape();
    ASSERT_TRUE(r.h.click("QuitButton"));
    EXPECT_TRUE(r.named("LeaveConfirm")->activeSelf());
    // While the question is asked, the card's buttons cannot be pressed through it.
    EXPECT_FALSE(r.h.click("ResumeButton"));
    EXPECT_FALSE(r.h.click("RestartButton"));
    ASSERT_TRUE(r.h.click("NoButton"));
    EXPECT_FALSE(r.named("LeaveConfirm")->activeSelf());
    // Answering No ends the pause altogether instead of going back to the card: the canvas is off
    // and time runs at full speed.
    EXPECT_FALSE(r.named("PauseCanvas")->getComponent<Canvas>()->enabled());
    EXPECT_EQ(r.h.engine().time().timeScale, 1.0f);

    pauseWithEscape();
    EXPECT_FALSE(r.named("LeaveConfirm")->activeSelf());
    EXPECT_TRUE(r.named("PausePanel")->activeInHierarchy());
    EXPECT_TRUE(r.h.click("ResumeButton"));
    EXPECT_EQ(r.h.engine().time().timeScale, 1.0f);
}

// A full-screen ad or the consent form over the level holds it as the pause menu does, and its
// closing gives back what the player had: a running level runs on, a paused one stays paused.
TEST(DemoScene, AnAdOrTheConsentFormOverTheLevelHoldsItUntilItCloses) {
    struct Case {
        const char* name;
        bool pausedByThePlayer;
        float timeScaleAfter;
    };
    for (const Case& c : {Case{"running", false, 1.0f}, Case{"paused by the player", true, 0.001f}}) {
        SCOPED_TRACE(c.name);
        // The last argument turns the automatic services off, so the form and the ad stay up until
        // the test answers or closes them.
        DemoRun r(2, 0, false, 0.02f, false);
        Engine& e = r.h.engine();
        // A first run: the consent form comes up as the level starts.
        ASSERT_TRUE(r.untilConsentForm());
        const Game* game = e.findObjectOfType<Game>();
        ASSERT_NE(game, nullptr);
        const float beforeForm = game->totalTime;
        // Real seconds, because game time barely moves while held: at a scale of 0.001 these 20 s
        // are only 0.02 s of play.
        r.h.runRealSeconds(20.0);
        EXPECT_EQ(e.time().timeScale, 0.001f);
        EXPECT_NEAR(game->totalTime, beforeForm, 0.1f) << "the countdown holds under the form";
        ASSERT_TRUE(r.h.answerConsent(true));
        r.h.runFrames(2);
        EXPECT_EQ(e.time().timeScale, 1.0f);
        r.h.runGameSeconds(8.0);  // the interstitials load
        // Pausing before the ad means time is already slowed when the ad opens. The holds must not
        // multiply, so the scale stays 0.001 under the ad, and closing it must not resume the
        // level.
        if (c.pausedByThePlayer) {
            r.h.pressKey(Key::Escape);
            r.h.runFrames(1);
            r.h.releaseKey(Key::Escape);
        }
        const SceneObject* quad = r.activeQuad();
        ASSERT_NE(quad, nullptr);
        const glm::vec3 at = quad->node().position();
        const float left = game->totalTime;
        InterstitialAdController::instance->ShowAd();
        ASSERT_NE(r.h.services().ads().shownAd(), nullptr);
        r.h.runRealSeconds(20.0);
        EXPECT_EQ(e.time().timeScale, 0.001f);
        // A thousandth of the 20 s, and the frame that showed it.
        EXPECT_NEAR(game->totalTime, left, 0.1f) << "the countdown holds under the ad";
        // Not an exact match, since 0.02 s of play still passes: a quad rolling at 1 m/s would
        // move 0.02 m.
        EXPECT_LT(glm::length(quad->node().position() - at), 0.05f) << "and so does the quad";
        ASSERT_TRUE(r.h.closeShownAd());
        r.h.runFrames(2);
        EXPECT_EQ(e.time().timeScale, c.timeScaleAfter);
    }
}

TEST(DemoScene, ALevelLoadedUnderAnAdStartsHeld) {
    DemoRun r(2, 0, false, 0.02f, false);
    ASSERT_TRUE(r.untilConsentForm());
    ASSERT_TRUE(r.h.answerConsent(true));
    r.h.runGameSeconds(8.0);
    InterstitialAdController::instance->ShowAd();
    ASSERT_NE(r.h.services().ads().shownAd(), nullptr);
    r.h.engine().loadScene("demo");
    r.h.runRealSeconds(10.0);
    // Fetched after the load, since the Game from before it belongs to the replaced scene. Ten
    // real seconds held cost 0.01 s, leaving about 299.99; the two game seconds after closing
    // bring it to about 298.
    const Game* game = r.h.engine().findObjectOfType<Game>();
    ASSERT_NE(game, nullptr);
    EXPECT_GT(game->totalTime, 299.9f);
    ASSERT_TRUE(r.h.closeShownAd());
    r.h.runGameSeconds(2.0);
    EXPECT_EQ(r.h.engine().time().timeScale, 1.0f);
    EXPECT_LT(game->totalTime, 298.5f);
}

TEST(DemoScene, TheAutopilotIsSwitchedWhereThereIsOne) {
    DemoRun r(1);
    r.h.runFrames(1);
    ASSERT_TRUE(setAutopilot(r.h.engine(), true));
    EXPECT_TRUE(r.h.engine().findObjectOfType<LevelAutopilot>()->enabled());
    ASSERT_TRUE(setAutopilot(r.h.engine(), false));
    EXPECT_FALSE(r.h.engine().findObjectOfType<LevelAutopilot>()->enabled());
    r.h.engine().loadScene("Ending");
    r.h.runFrames(1);
    // The Ending scene has no autopilot, and the false return is how a caller learns that nothing
    // was switched.
    EXPECT_FALSE(setAutopilot(r.h.engine(), true));
}

// The play file data/play/level-win.play asserts the same from the command line.
TEST(DemoScene, WinningLevel3PaysAndOpensLevel4) {
    DemoRun r(3, 0, true);
    // The limit lies beyond the 300 s countdown, so a level that runs out of time can still reach
    // its ending and fail on the result below.
    r.until("Ending", 320.0);
    ASSERT_EQ(r.h.engine().sceneName(), "Ending");
    EXPECT_EQ(Player::winlose, 1);
    EXPECT_EQ(r.store->getInt(ProgressKeys::coins), 1500);
    EXPECT_EQ(r.store->getInt(ProgressKeys::LevelNumber), 4);
}

class AutopilotWins : public ::testing::TestWithParam<int> {};

TEST_P(AutopilotWins, EveryLevelWithTheFirstQuadWithinItsTime) {
#if defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers the world alone takes seconds to build; the plain build runs the
    // table, and the level 3 run above covers the same path here.
    GTEST_SKIP() << "the level table runs in the plain build";
#endif
    const int level = GetParam();
    DemoRun r(level, 0, true);
    double wonAt = -1.0;
    while (r.h.engine().sceneName() == "demo" && r.h.engine().time().timeSeconds < 305.0) {
        r.h.runFrames(1);
        // The scene name is tested again because the frame just run may have moved on to Ending.
        // The check on wonAt keeps the first sighting of the panel, so later frames do not
        // overwrite the time.
        if (wonAt < 0.0 && r.h.engine().sceneName() == "demo") {
            SceneObject* panel = r.h.engine().findByName("WinPanel");
            if (panel != nullptr && panel->activeSelf()) wonAt = r.h.engine().time().timeSeconds;
        }
    }
    EXPECT_EQ(r.h.engine().sceneName(), "Ending") << "level " << level;
    EXPECT_EQ(Player::winlose, 1) << "level " << level;
    EXPECT_GT(wonAt, 0.0) << "level " << level;
    // Separates winning in time from merely reaching the ending: the loop itself would allow up to
    // 305 s, and wonAt stays at -1 if the panel was never seen.
    EXPECT_LT(wonAt, 300.0) << "level " << level;
}

// Range leaves out its end, so this runs levels 1 to 20. GoogleTest numbers the cases from 0 by
// default, so the case ending in /0 is level 1.
INSTANTIATE_TEST_SUITE_P(Levels, AutopilotWins, ::testing::Range(1, 21));

}  // namespace
}  // namespace tq
