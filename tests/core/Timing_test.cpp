/*
 * Checks in which frame delayed calls, repeating calls and routines run. A Probe component carries
 * out its plan at its first frame and notes the frame number of each hit, and the tests compare
 * those numbers after running a fixed count of frames. The plan must be set before the first frame
 * runs. Delays count in game time, so the engine's time scale stretches them, while waiting for a
 * frame does not depend on it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backends/headless/Harness.h"
#include "platform/core/Behaviour.h"

namespace tq {
namespace {

// Records the frame numbers at which its calls happen. Its plan runs on its first frame (frame 1).
class Probe : public Behaviour {
public:
    // Must be set before frame 1, since it is called without a check and an empty std::function
    // throws.
    std::function<void(Probe&)> plan;
    std::vector<std::pair<std::string, std::int64_t>> hits;

    void hit(const std::string& what) { hits.emplace_back(what, time().frameCount); }
    void onFirstFrame() override { plan(*this); }
    // Gives the frames in the order of the hits, and an empty list for a name that was never hit.
    std::vector<std::int64_t> framesOf(const std::string& what) const {
        std::vector<std::int64_t> frames;
        for (const auto& [name, frame] : hits) {
            if (name == what) frames.push_back(frame);
        }
        return frames;
    }
};

// The time scale belongs to the engine, so it applies to everything in that Harness and not just
// to this probe.
Probe& makeProbe(Harness& h, float timeScale) {
    Probe& probe = h.engine().createObject("probe").addComponent<Probe>();
    h.engine().setTimeScale(timeScale);
    return probe;
}

// Frame durations of 1/60 s; the plans start in frame 1, at game time 1/60 s times the scale.
struct DelayCase {
    const char* name;
    double delaySeconds;
    float timeScale;
    std::int64_t expectedFrame;
};

// At 60 frames a second, 0.5 s is 30 frames after the start in frame 1, so frame 31. At a scale of
// 0.001 a frame adds a thousandth as much game time, so the same delay takes 30000 frames and ends
// in frame 30001.
const DelayCase kDelayCases[] = {
    {"delay 0 runs in the same frame, after the every-frame calls", 0.0, 1.0f, 1},
    {"half a second", 0.5, 1.0f, 31},
    {"one second", 1.0, 1.0f, 61},
    {"delay 0 under slow motion", 0.0, 0.001f, 1},
    {"half a second of game time under slow motion", 0.5, 0.001f, 30001},
    {"a hundredth of a second under slow motion", 0.01, 0.001f, 601},
};

TEST(DelayedCall, RunsOnceAtTheFirstProcessingAfterItsDelay) {
    for (const DelayCase& c : kDelayCases) {
        SCOPED_TRACE(c.name);
        Harness h;
        Probe& probe = makeProbe(h, c.timeScale);
        probe.plan = [&](Probe& p) { p.invoke("Lose", c.delaySeconds, [&p] { p.hit("Lose"); }); };
        // The 200 frames past the expected one would show a second call, which must not happen.
        h.runFrames(c.expectedFrame + 200);
        EXPECT_EQ(probe.framesOf("Lose"), std::vector<std::int64_t>{c.expectedFrame});
    }
}

struct RepeatCase {
    const char* name;
    double delaySeconds;
    double periodSeconds;
    float timeScale;
    std::vector<std::int64_t> expectedFrames;  // the first calls
};

// A period of 0.25 s is 15 frames, hence 1, 16, 31, 46. With a period shorter than a frame the
// call still runs once per frame; the periods missed in between are not made up.
const RepeatCase kRepeatCases[] = {
    {"delay 0: at the next processing, then every period", 0.0, 0.25, 1.0f, {1, 16, 31, 46}},
    {"a first delay, then the period", 0.5, 0.5, 1.0f, {31, 61, 91}},
    {"a period shorter than a frame: once per frame", 0.0, 0.001, 1.0f, {1, 2, 3, 4}},
    {"under slow motion in game time", 0.0, 0.25, 0.001f, {1, 15001, 30001}},
};

TEST(RepeatingCall, RunsAfterItsDelayAndThenEveryPeriod) {
    for (const RepeatCase& c : kRepeatCases) {
        SCOPED_TRACE(c.name);
        Harness h;
        Probe& probe = makeProbe(h, c.timeScale);
        probe.plan = [&](Probe& p) {
            p.invokeRepeating("FlickerLights", c.delaySeconds, c.periodSeconds,
                              [&p] { p.hit("FlickerLights"); });
        };
        // Stops exactly at the last expected frame, because one more call would make the lists
        // differ.
        h.runFrames(c.expectedFrames.back());
        EXPECT_EQ(probe.framesOf("FlickerLights"), c.expectedFrames);
    }
}

TEST(DelayedCall, CancelByNameStopsOnlyThatNameOfThatScript) {
    Harness h;
    Probe& probe = makeProbe(h, 1.0f);
    Probe& other = h.engine().createObject("other").addComponent<Probe>();
    // Uses the same name in another script. It must still run in frame 31 after the first probe
    // cancels its own.
    other.plan = [](Probe& p) { p.invoke("Lose", 0.5, [&p] { p.hit("other Lose"); }); };
    probe.plan = [](Probe& p) {
        p.invoke("Lose", 0.5, [&p] { p.hit("Lose"); });
        p.invoke("Win", 0.5, [&p] { p.hit("Win"); });
        p.invokeRepeating("FlickerLights", 0.0, 0.1, [&p] { p.hit("FlickerLights"); });
        // Cancelled in the same plan that asked for it, before it could run. Win, with the same
        // delay, is left alone.
        p.cancelInvoke("Lose");
    };
    h.runFrames(13);  // FlickerLights ran at frames 1, 7 and 13
    EXPECT_TRUE(probe.isInvoking("FlickerLights"));
    probe.cancelInvoke("FlickerLights");
    EXPECT_FALSE(probe.isInvoking("FlickerLights"));
    // Goes on to frame 73, well past frame 31 where Lose would have run and past frame 19, the
    // next turn of FlickerLights.
    h.runFrames(60);
    EXPECT_EQ(probe.framesOf("Lose"), std::vector<std::int64_t>{});
    EXPECT_EQ(probe.framesOf("Win"), std::vector<std::int64_t>{31});
    EXPECT_EQ(probe.framesOf("FlickerLights"), (std::vector<std::int64_t>{1, 7, 13}));
    EXPECT_EQ(other.framesOf("other Lose"), std::vector<std::int64_t>{31});
}

struct WaitCase {
    const char* name;
    bool waitFrame;  // else waitSeconds
    // Read only when waitFrame is false.
    double seconds;
    float timeScale;
    std::int64_t expectedResumeFrame;
};

// Waiting zero seconds resumes in frame 2, unlike a delayed call of zero, which still runs in
// frame 1. Two seconds are 120 frames, so that wait resumes in frame 121.
const WaitCase kWaitCases[] = {
    {"one frame", true, 0.0, 1.0f, 2},
    {"one frame under slow motion", true, 0.0, 0.001f, 2},
    {"zero seconds still waits for the next frame", false, 0.0, 1.0f, 2},
    {"half a second", false, 0.5, 1.0f, 31},
    {"two seconds", false, 2.0, 1.0f, 121},
    {"half a second of game time under slow motion", false, 0.5, 0.001f, 30001},
};

TEST(Routine, WaitsResumeAtTheRoutinesTurnOfTheRightFrame) {
    for (const WaitCase& c : kWaitCases) {
        SCOPED_TRACE(c.name);
        Harness h;
        Probe& probe = makeProbe(h, c.timeScale);
        probe.plan = [&](Probe& p) {
            // The values come in as parameters because the coroutine keeps its own copies of them.
            // Captures would be lost with the lambda object when the plan's statement ends.
            p.startRoutine([](Probe& self, bool frame, double seconds) -> Routine {
                self.hit("begin");
                if (frame) {
                    co_await nextFrame();
                } else {
                    co_await waitSeconds(seconds);
                }
                self.hit("resume");
            }(p, c.waitFrame, c.seconds));
        };
        h.runFrames(c.expectedResumeFrame + 100);
        EXPECT_EQ(probe.framesOf("begin"), std::vector<std::int64_t>{1});
        EXPECT_EQ(probe.framesOf("resume"), std::vector<std::int64_t>{c.expectedResumeFrame});
    }
}

// Takes the name by value so that the text is kept with the coroutine; a reference to the caller's
// temporary string would dangle after the first wait. It never ends by itself and runs until
// stopped or until its object is switched off or goes.
Routine ticker(Probe& self, std::string name) {
    for (;;) {
        self.hit(name);
        co_await nextFrame();
    }
}

TEST(Routine, StoppingOneLeavesTheOthers) {
    Harness h;
    Probe& probe = makeProbe(h, 1.0f);
    RoutineId first, second;
    probe.plan = [&](Probe& p) {
        first = p.startRoutine(ticker(p, "first"));
        second = p.startRoutine(ticker(p, "second"));
    };
    h.runFrames(3);
    // Called between frames 3 and 4, so the first ticker has no hit in frame 4 while the second
    // carries on.
    probe.stopRoutine(first);
    h.runFrames(2);
    EXPECT_FALSE(probe.isRoutineRunning(first));
    EXPECT_TRUE(probe.isRoutineRunning(second));
    EXPECT_EQ(probe.framesOf("first"), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(probe.framesOf("second"), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    probe.stopAllRoutines();
    h.runFrames(2);
    // Still five hits after two more frames, so stopping all of them reached the second ticker
    // too.
    EXPECT_EQ(probe.framesOf("second").size(), 5u);
}

TEST(Routine, StopsItselfAndStopsWithItsObject) {
    Harness h;
    Probe& probe = makeProbe(h, 1.0f);
    Probe& holder = h.engine().createObject("holder").addComponent<Probe>();
    holder.plan = [](Probe& p) { p.startRoutine(ticker(p, "holder")); };
    probe.plan = [](Probe& p) {
        p.startRoutine([](Probe& self) -> Routine {
            self.hit("self");
            co_await nextFrame();
            // Stopping from inside does not cut off the step in progress. The next line still
            // records in frame 2, and the wait after it is never resumed.
            self.stopAllRoutines();
            self.hit("after stop");  // the step runs to its next wait
            co_await nextFrame();
            self.hit("never");
        }(p));
    };
    h.runFrames(2);
    // Off and on again between two frames is enough to end the routine. Reactivation does not
    // repeat the first-frame call, so the plan does not start a new one and the hits stay at
    // frames 1 and 2.
    holder.object().setActive(false);
    holder.object().setActive(true);
    h.runFrames(3);
    EXPECT_EQ(probe.framesOf("self"), std::vector<std::int64_t>{1});
    EXPECT_EQ(probe.framesOf("after stop"), std::vector<std::int64_t>{2});
    EXPECT_TRUE(probe.framesOf("never").empty());
    EXPECT_EQ(holder.framesOf("holder"), (std::vector<std::int64_t>{1, 2}));
}

}  // namespace
}  // namespace tq
