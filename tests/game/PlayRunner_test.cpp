/*
 * Runs short play scripts against a small scene and checks the status and the exact failure line
 * of PlayRunner. The scene has buttons in different states, and objects that write to the log, the
 * store or their own position, so that the scripts have something to observe. For each run the
 * scenes are registered, Fixture is started, the script is parsed and a runner steps the engine
 * through a headless host. Further tests compare the Harness's own clicks with those of a script,
 * and count the frames that waits and listed frame lengths take.
 */
#include <gtest/gtest.h>

#include <limits>

#include <memory>
#include <string>

#include "game/PlayRunner.h"
#include "platform/backends/headless/Harness.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"

namespace tq {
namespace {

// Logs the W and Up keys as they go down and up, as a script reads them.
class KeyLogger : public Behaviour {
public:
    void onFrame() override {
        // Down is asked before up for each key, so a key that did both in one frame would still be
        // logged in the order a script expects.
        for (Key key : {Key::W, Key::UpArrow}) {
            if (input().getKeyDown(key)) log().info("key down " + std::string(keyName(key)));
            if (input().getKeyUp(key)) log().info("key up " + std::string(keyName(key)));
        }
    }
};

// Moves along +x at one metre per game second.
class Mover : public Behaviour {
public:
    void onFrame() override {
        // Following game time makes the distance predictable: "wait 1" moves it 1.00 m, the figure
        // in the failure line of the case that asks for 2 m.
        object().node().setPosition(object().node().position() + glm::vec3(time().deltaSeconds, 0.0f, 0.0f));
    }
};

// Returns the button so that the caller can add a listener or change its state. The size is fixed
// at 120 by 60, and the callers' positions are at least 100 apart, so the buttons do not overlap
// each other.
Button& addButton(Engine& e, SceneObject& canvas, const char* name, glm::vec2 position) {
    Button& b = e.createObject(name, &canvas).addComponent<Button>();
    b.place({0.5f, 0.5f}, {0.5f, 0.5f}, position, {120.0f, 60.0f});
    return b;
}

// A screen of buttons in every state a click can find, a label, a key logger and a mover.
void buildFixture(Engine& e) {
    auto batch = e.batch();
    EventSystem::ensure(e);
    // These two lines come first and in this order. After "expect-log second" the search goes on
    // from that line, so a following "expect-log first" must fail.
    e.log().info("first");
    e.log().info("second");
    SceneObject& screen = e.createObject("Screen");
    screen.addComponent<Canvas>();
    // The store is looked up at the click, not when the scene is built, so a test that clicks Go
    // must have provided a ProgressStore by then. Each click adds one coin, so a script can tell
    // one click from two: coins go from 0 to 1 with "click Go", and to 2 with press and release.
    addButton(e, screen, "Go", {0.0f, 0.0f}).onClick.addListener([&e] {
        e.log().info("Go clicked");
        ProgressStore& store = e.require<ProgressStore>();
        store.setInt(ProgressKeys::coins, store.getInt(ProgressKeys::coins) + 1);
    });
    // Hidden is an inactive object, while Locked below stays active and shown but refuses clicks.
    // The two must give different reasons.
    addButton(e, screen, "Hidden", {0.0f, 100.0f}).object().setActive(false);
    addButton(e, screen, "Locked", {0.0f, 200.0f}).interactable = false;
    // The panel Cover is made after this button at the same position and is larger, 200 by 100
    // against 120 by 60, so it hides the button entirely. It reaches neither Go, 100 above, nor
    // the other buttons.
    addButton(e, screen, "Under", {0.0f, -100.0f});
    e.createObject("Cover", &screen).addComponent<Panel>().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -100.0f},
                                                                 {200.0f, 100.0f});
    // Active and interactable, but so far to the side that it lies off the screen, which is the
    // only reason to refuse it.
    addButton(e, screen, "Away", {2000.0f, 0.0f});
    // A card on a canvas that is not shown, as the pause menu's while the game runs.
    SceneObject& hiddenCanvas = e.createObject("HiddenCanvas");
    // Only the canvas is disabled; Card itself stays active. That is why "expect-hidden Card" and
    // "expect-active Card" both pass in one script.
    hiddenCanvas.addComponent<Canvas>().setEnabled(false);
    e.createObject("Card", &hiddenCanvas).addComponent<Panel>().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
    // Needs a scene registered as Other, so only a test that registers it may click this button.
    addButton(e, screen, "Next", {200.0f, 0.0f}).onClick.addListener([&e] { e.loadScene("Other"); });
    addButton(e, screen, "Quit", {-200.0f, 0.0f}).onClick.addListener([&e] { e.app().quit(); });
    addButton(e, screen, "LoadAd", {400.0f, 0.0f}).onClick.addListener([&e] {
        MobileAds& ads = e.require<MobileAds>();
        // The order matters: consent is stored first, then the ads are initialized, and the ad is
        // requested only from the callback of that initialization.
        e.require<ConsentInformation>().storeGrantedChoice();  // ads start only with consent
        ads.initialize([&e, &ads](const InitializationStatus*) {
            ads.loadInterstitialAd(e.require<Services>().config().ads.units.interstitialHigh, AdRequest{},
                                   [&e](std::shared_ptr<InterstitialAd>, std::optional<AdError> error) {
                                       // Both outcomes are logged, so a script can wait for
                                       // either. After "ad fail interstitialHigh 2" the line
                                       // begins "ad failed: Code: 2".
                                       e.log().info(error ? "ad failed: " + error->text() : "ad loaded");
                                   });
        });
    });
    Text& label = e.createObject("Label", &screen).addComponent<Text>();
    label.place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -40.0f}, {300.0f, 40.0f});
    label.text = "Ready";
    e.createObject("Keys").addComponent<KeyLogger>();
    // Mover travels with no input at all, which lets a script test expect-moved without driving.
    // The object after it has NaN as its x: comparisons with NaN are false, so a plain "moved less
    // than asked" test would let it pass, and the cases with 0 and with 100 both demand a failure.
    e.createObject("Mover").addComponent<Mover>();
    // Somewhere no player could see it: it has not moved, however little is asked.
    e.createObject("Lost").node().setPosition({std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f});
}

// One script with the result it must give. The script is parsed under the name t.play, so a
// failure starts with "play t.play:" and the number of the line that failed, counted from 1.
struct RunCase {
    const char* name;
    // Escapes are read twice. In the case of the name with a line break, C++ leaves a backslash
    // and an n, which the script reads as a line break; the failure shows it as \n again and so
    // stays on one line.
    const char* script;
    // 0 when the script passes, 1 when a step fails. A script that ends early through its own quit
    // step also passes.
    int status;
    const char* failure;  // the whole line, "" when it passes
};

const RunCase kRuns[] = {
    {"the steps a player takes pass",
     "expect-scene Fixture\n"
     "expect-text Label Ready\n"
     "expect-visible Go\n"
     "expect-hidden Hidden\n"
     "click Go\n"
     "expect-log \"Go clicked\"\n"
     "expect-store coins 1\n"
     "press Go\n"
     "expect-no-log \"Go clicked\"\n"
     "release Go\n"
     "expect-log \"Go clicked\"\n"
     "expect-store coins 2\n"
     "key W tap\n"
     "expect-log \"key down W\"\n"
     "expect-log \"key up W\"\n"
     "key Up down\n"
     "wait 0.1\n"
     "expect-log \"key down UpArrow\"\n"
     "drive throttle:0.5\n"
     "expect-log \"key down W\"\n"
     "expect-log \"key up W\"\n"
     "wait 1\n"
     "expect-moved Mover 1.5\n"
     "ad fail interstitialHigh 2\n"
     "click LoadAd\n"
     "wait-until-log \"ad failed\" 5\n"
     "expect-log \"ad failed: Code: 2\"\n"
     "click Next\n"
     "wait-until-scene Other 1\n"
     "expect-visible OtherThing\n"
     "quit\n"
     "expect-scene Never\n",
     0, ""},
    {"a missing control", "click Nope\n", 1, "play t.play:1: click Nope: there is no control named Nope"},
    {"a hidden control", "wait 0\nclick Hidden\n", 1, "play t.play:2: click Hidden: Hidden is hidden"},
    {"a control that is not interactable", "click Locked\n", 1,
     "play t.play:1: click Locked: Locked is not interactable"},
    {"a control under another", "click Under\n", 1, "play t.play:1: click Under: Under is covered by Cover"},
    {"an object that is no control", "click Mover\n", 1,
     "play t.play:1: click Mover: Mover is not a control (it has nothing to click)"},
    {"a release without a press", "release Go\n", 1, "play t.play:1: release Go: Go is not held (press it first)"},
    {"log lines in the wrong order", "expect-log second\nexpect-log first\n", 1,
     "play t.play:2: expect-log first: no log line contains \"first\" since the line found by the expect-log of "
     "line 1"},
    {"a line that must not be there", "expect-no-log sec\n", 1, "play t.play:1: expect-no-log sec: the log has \"second\""},
    {"a log line that never comes", "wait-until-log never 0.5\n", 1,
     "play t.play:1: wait-until-log never 0.5: no log line contains \"never\" after 0.5 s"},
    {"a scene that never comes", "wait-until-scene Other 0.25\n", 1,
     "play t.play:1: wait-until-scene Other 0.25: the scene is still Fixture, not Other after 0.25 s"},
    {"a control that never shows", "wait-until-visible Hidden 0.25\n", 1,
     "play t.play:1: wait-until-visible Hidden 0.25: Hidden is not shown after 0.25 s"},
    {"another scene", "expect-scene Other\n", 1, "play t.play:1: expect-scene Other: the scene is Fixture"},
    {"a visible control expected hidden", "expect-hidden Go\n", 1, "play t.play:1: expect-hidden Go: Go is shown"},
    {"a hidden control expected visible", "expect-visible Hidden\n", 1,
     "play t.play:1: expect-visible Hidden: Hidden is hidden"},
    {"a name no object has", "expect-hidden Gone\n", 1, "play t.play:1: expect-hidden Gone: there is no object named Gone"},
    {"what a player cannot see is hidden, though active",
     "expect-hidden Card\nexpect-active Card\nexpect-hidden Under\nexpect-hidden Away\nexpect-inactive Hidden\n"
     "expect-visible Go\nexpect-active Go\nquit\n",
     0, ""},
    {"a card on a hidden canvas expected visible", "expect-visible Card\n", 1,
     "play t.play:1: expect-visible Card: Card is on a hidden canvas"},
    {"a covered control expected visible", "expect-visible Under\n", 1,
     "play t.play:1: expect-visible Under: Under is covered by Cover"},
    {"a control off the screen expected visible", "expect-visible Away\n", 1,
     "play t.play:1: expect-visible Away: Away is off the screen"},
    {"a card on a hidden canvas expected inactive", "expect-inactive Card\n", 1,
     "play t.play:1: expect-inactive Card: Card is active"},
    {"an inactive control expected active", "expect-active Hidden\n", 1,
     "play t.play:1: expect-active Hidden: Hidden is not active"},
    {"a control off the screen", "click Away\n", 1, "play t.play:1: click Away: Away is off the screen"},
    {"a card on a hidden canvas", "click Card\n", 1, "play t.play:1: click Card: Card is hidden"},
    {"another value in the store", "expect-store coins 5\n", 1,
     "play t.play:1: expect-store coins 5: the store holds 0 under coins"},
    {"another float in the store", "expect-store BkMusic 0.5\n", 1,
     "play t.play:1: expect-store BkMusic 0.5: the store holds 0 under BkMusic"},
    {"another text", "expect-text Label \"Go!\"\n", 1, "play t.play:1: expect-text Label \"Go!\": Label reads \"Ready\""},
    {"a label that is not there", "expect-text Go Ready\n", 1,
     "play t.play:1: expect-text Go Ready: there is no text label named Go"},
    {"not far enough", "wait 1\nexpect-moved Mover 2\n", 1,
     "play t.play:2: expect-moved Mover 2: Mover moved 1.00 m since it was first seen, less than 2.00 m"},
    {"a position that is not a number", "wait 1\nexpect-moved Lost 0\n", 1,
     "play t.play:2: expect-moved Lost 0: Lost is at no finite position"},
    {"a position that is not a number, far", "expect-moved Lost 100\n", 1,
     "play t.play:1: expect-moved Lost 100: Lost is at no finite position"},
    {"a name with a line break", "click \"No\\nPe\"\n", 1,
     "play t.play:1: click \"No\\\\nPe\": there is no control named No\\nPe"},
    {"no autopilot", "autopilot on\n", 1, "play t.play:1: autopilot on: there is no autopilot in this scene"},
    {"no ad to close", "ad close\n", 1, "play t.play:1: ad close: no ad is shown"},
    {"no consent form", "consent accept\n", 1, "play t.play:1: consent accept: no consent form is shown"},
    {"an unknown ad unit", "ad fill splash\n", 1,
     "play t.play:1: ad fill splash: 'splash' is not an ad unit (interstitialHigh, interstitialLow, rewardedHigh, "
     "rewardedLow, banner, mrec, appOpen, or a unit id of the services file)"},
    {"the game quits before the end", "click Quit\nexpect-scene Fixture\n", 1,
     "play t.play:2: expect-scene Fixture: the game quit before this step"},
    {"the game quits at the end", "click Quit\n", 0, ""},
};

// Each case starts from a new Harness, so coins begin at 0 and the log search begins afresh,
// whatever the case before it did.
TEST(PlayRunner, StepsActAsAPlayerAndFailuresNameTheirLine) {
    for (const RunCase& c : kRuns) {
        SCOPED_TRACE(c.name);
        Harness h;
        Engine& e = h.engine();
        // Has to be in place before a script clicks Go or reads the store, as both need it.
        e.provide(std::make_unique<ProgressStore>(h.dataDir() / "progress.json", h.log()));
        e.registerScene("Fixture", buildFixture);
        // Gives "click Next" somewhere to go; OtherThing is the object the script then expects to
        // be visible.
        e.registerScene("Other", [](Engine& en) { en.createObject("OtherThing"); });
        ASSERT_TRUE(e.startScene("Fixture"));
        PlayScript script;
        std::string error;
        ASSERT_TRUE(parsePlayScript(c.script, "t.play", script, error)) << error;
        PlayRunner runner(e, script, headlessPlayHost(e, h.frameSeconds()));
        // The run must come first, as it is what fills in the failure compared on the next line.
        // The text is compared whole, so a change to the wording in PlayRunner has to be made in
        // the table too.
        EXPECT_EQ(runner.run(), c.status);
        EXPECT_EQ(runner.failure(), c.failure);
    }
}

// The tests' own clicks find and refuse controls as a play file's do, with the same reasons.
TEST(PlayRunner, TheHarnessClicksOnlyWhatAPlayFileCouldClick) {
    // Of these eight names only Go can be clicked; the others each stand for a reason to refuse,
    // from an inactive object to a name that does not exist.
    for (const char* name : {"Go", "Hidden", "Locked", "Under", "Away", "Card", "Mover", "Nope"}) {
        SCOPED_TRACE(name);
        Harness h;
        Engine& e = h.engine();
        e.provide(std::make_unique<ProgressStore>(h.dataDir() / "progress.json", h.log()));
        e.registerScene("Fixture", buildFixture);
        ASSERT_TRUE(e.startScene("Fixture"));
        PlayScript script;
        std::string error;
        ASSERT_TRUE(parsePlayScript(std::string("click ") + name + "\n", "t.play", script, error)) << error;
        PlayRunner runner(e, script, headlessPlayHost(e, h.frameSeconds()));
        const bool playClicked = runner.run() == 0;
        // A script's failure is this prefix and then the reason. For Hidden it is "play t.play:1:
        // click Hidden: " followed by "Hidden is hidden", and the Harness must give that last part
        // by itself.
        const std::string prefix = std::string("play t.play:1: click ") + name + ": ";
        // A second Harness with the same scene, so that the script's click cannot change what the
        // direct click finds.
        Harness fresh;
        Engine& f = fresh.engine();
        f.provide(std::make_unique<ProgressStore>(fresh.dataDir() / "progress.json", fresh.log()));
        f.registerScene("Fixture", buildFixture);
        ASSERT_TRUE(f.startScene("Fixture"));
        // The click has to come before refusal() is read on the next line. When the click
        // succeeds, the runner's failure must be empty instead.
        EXPECT_EQ(fresh.click(name), playClicked);
        EXPECT_EQ(playClicked ? std::string() : prefix + fresh.refusal(), runner.failure());
    }
}

// With frames of 0.1 s, the waits take 20 and 5 frames, 25 in all and 2.5 s. The screenshot step
// between them must take no frame, or the count would be higher.
TEST(PlayRunner, AWaitTakesItsGameSecondsAndAScreenshotWithoutAWindowIsANote) {
    Harness h;
    Engine& e = h.engine();
    e.registerScene("Fixture", [](Engine&) {});
    ASSERT_TRUE(e.startScene("Fixture"));
    PlayScript script;
    std::string error;
    ASSERT_TRUE(parsePlayScript("wait 2\nscreenshot shot.png\nwait 0.5\n", "t.play", script, error)) << error;
    PlayRunner runner(e, script, headlessPlayHost(e, 0.1f));
    EXPECT_EQ(runner.run(), 0);
    // Compared with a tolerance because 0.1f is slightly more than 0.1; over 25 frames that adds
    // up to about 0.00000004 s, well inside the limit.
    EXPECT_NEAR(e.time().unscaledTimeSeconds, 2.5, 1e-6);
    EXPECT_EQ(e.time().frameCount, 25);
    EXPECT_TRUE(h.log().contains("Play: no screenshot shot.png in a run without a window"));
    // The script gives a bare file name, so this looks in the working directory of the test.
    EXPECT_FALSE(std::filesystem::exists("shot.png"));
}

// A recorded window's frames: the listed lengths first, in order, then the run's own again.
TEST(PlayRunner, FrameTimesGiveTheNextFramesTheirLengths) {
    Harness h;
    Engine& e = h.engine();
    e.registerScene("Fixture", [](Engine&) {});
    ASSERT_TRUE(e.startScene("Fixture"));
    std::vector<float> lengths;
    // Records the length of every frame from here on. It is set before the runner starts, and the
    // vector it refers to must outlive the frames.
    e.setFrameObserver([&lengths](float seconds) { lengths.push_back(seconds); });
    PlayScript script;
    std::string error;
    ASSERT_TRUE(parsePlayScript("frame-times 0.02 0.03\nframe-times 0.05\nwait 0.2\n", "t.play", script, error)) << error;
    PlayRunner runner(e, script, headlessPlayHost(e, 0.1f));
    EXPECT_EQ(runner.run(), 0);
    // The second frame-times adds to the first instead of replacing it, and the listed frames
    // count towards the wait: 0.02, 0.03 and 0.05 make 0.1 s, so one ordinary frame of 0.1 s
    // completes the 0.2 s.
    EXPECT_EQ(lengths, (std::vector<float>{0.02f, 0.03f, 0.05f, 0.1f}));
}

}  // namespace
}  // namespace tq
