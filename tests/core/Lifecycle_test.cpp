/*
 * Checks the order of the engine's calls into behaviours through the headless Harness, and how
 * many physics steps a frame gets. A table row registers scenes, starts one and runs frames, while
 * Recorder components and the row itself append strings to one shared event list that must match
 * the expected list entry for entry. A second table varies only the frame duration and counts the
 * physics entries frame by frame. Scenes must be registered before they are started or loaded, and
 * the event list must outlive the Harness that writes to it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/backends/headless/Harness.h"
#include "tests/support/Recorder.h"

namespace tq {
namespace {

using testing::Recorder;
using Events = std::vector<std::string>;

// The whole lifecycle order, pinned. Each case builds the smallest scene that shows one rule,
// runs it, and compares every call made with the expected list.
struct LifecycleCase {
    // Shown through SCOPED_TRACE when a row fails, so it states the rule that row pins.
    const char* name;
    // Length of one frame in seconds. Against the 0.02 s fixed step it decides which frames
    // contain physics entries, so changing it changes the expected list as well.
    float frameSeconds;
    // Drives the whole scenario on a fresh Harness. It also pushes its own marker lines, which
    // must appear in the expected list at the same places.
    std::function<void(Harness&, Events&)> run;
    Events expected;
};

// The label names both the object and its entries in the list. The returned reference lets a scene
// attach hooks or reach the object, and is good only while that component exists.
Recorder& addRecorder(Engine& engine, Events& events, const std::string& label,
                      SceneObject* parent = nullptr) {
    return engine.createObject(label, parent).addComponent<Recorder>(events, label);
}

// The build function is kept and runs when the scene is started or loaded, not here. Whatever it
// captures by reference must therefore still exist at that later time.
void registerScene(Harness& h, const std::string& name, std::function<void(Engine&)> build) {
    h.engine().registerScene(name, std::move(build));
}

const LifecycleCase kLifecycleCases[] = {
    {"creation and enable at load, in creation order, before any first frame",
     1.0f / 60.0f,
     [](Harness& h, Events& ev) {
         registerScene(h, "one", [&ev](Engine& e) {
             addRecorder(e, ev, "A");
             SceneObject& b = e.createObject("B");
             b.addComponent<Recorder>(ev, "B1");
             b.addComponent<Recorder>(ev, "B2");
         });
         // The create and enable entries come before the marker below although no frame has run,
         // so startScene builds the scene before it returns.
         h.engine().startScene("one");
         ev.push_back("-- loaded");
     },
     {"A:create", "A:enable", "B1:create", "B1:enable", "B2:create", "B2:enable", "-- loaded"}},

    {"first frame before the first every-frame call; no physics before the step has accumulated",
     0.01f,
     [](Harness& h, Events& ev) {
         registerScene(h, "one", [&ev](Engine& e) { addRecorder(e, ev, "A"); });
         h.engine().startScene("one");
         // With 0.01 s frames the accumulated time is 0.01, then 0.02, then 0.01 again after a
         // step is taken off, so only frame 2 has a physics entry.
         for (int f = 1; f <= 3; ++f) {
             ev.push_back("-- frame " + std::to_string(f));
             h.runFrames(1);
         }
     },
     {"A:create", "A:enable",
      "-- frame 1", "A:first", "A:frame",
      "-- frame 2", "A:physics", "A:frame",
      "-- frame 3", "A:frame"}},

    {"several physics steps in one long frame, all before the every-frame calls",
     0.05f,
     [](Harness& h, Events& ev) {
         registerScene(h, "one", [&ev](Engine& e) { addRecorder(e, ev, "A"); });
         h.engine().startScene("one");
         ev.push_back("-- frame 1");
         // 0.05 s pays for two steps of 0.02 and leaves 0.01. The next frame then has 0.06 and
         // pays for three.
         h.runFrames(1);
         ev.push_back("-- frame 2");
         h.runFrames(1);
     },
     {"A:create", "A:enable",
      "-- frame 1", "A:first", "A:physics", "A:physics", "A:frame",
      "-- frame 2", "A:physics", "A:physics", "A:physics", "A:frame"}},

    {"delayed calls, then routines, after every behaviour's every-frame call",
     0.01f,
     [](Harness& h, Events& ev) {
         registerScene(h, "one", [&ev](Engine& e) {
             Recorder& a = addRecorder(e, ev, "A");
             addRecorder(e, ev, "B");
             // The hook runs after the recorder has noted its own first-frame call, and before B
             // gets its turn, so what it records at once lands between A:first and B:first.
             a.atFirstFrame = [](Recorder& r) {
                 // A delay of zero does not run the call on the spot: Tick is noted in the same
                 // frame, but after both A and B have had their every-frame call.
                 r.invoke("Tick", 0.0, [&r] { r.note("Tick"); });
                 // The routine gets its recorder as a parameter and captures nothing. Captures
                 // live in the lambda object, which is gone once this statement ends, while
                 // parameters are kept with the suspended coroutine.
                 r.startRoutine([](Recorder& self) -> Routine {
                     self.note("routine step 1");
                     // Everything up to here runs inside startRoutine. The rest resumes in frame
                     // 2, after the every-frame calls of A and B.
                     co_await nextFrame();
                     self.note("routine step 2");
                 }(r));
             };
         });
         h.engine().startScene("one");
         h.runFrames(2);
     },
     {"A:create", "A:enable", "B:create", "B:enable",
      "A:first", "A:routine step 1", "B:first", "A:frame", "B:frame", "A:Tick",
      "A:physics", "B:physics", "A:frame", "B:frame", "A:routine step 2"}},

    {"a destroyed object gets no more calls and goes at the end of the frame; its handle reads empty",
     0.01f,
     [](Harness& h, Events& ev) {
         // Static, so the hooks can use it without a capture and it stays valid after run returns,
         // while the scene still exists. It must be emptied at the end because it outlives the
         // Harness.
         static Handle<SceneObject> victim;
         registerScene(h, "one", [&ev](Engine& e) {
             Recorder& a = addRecorder(e, ev, "A");
             Recorder& b = addRecorder(e, ev, "B");
             victim = &b.object();
             a.atFrame = [&ev](Recorder& r) {
                 // The hook runs in all three frames. The handle is empty from frame 2 on, so the
                 // request and its log entry happen once.
                 if (victim) {
                     // B comes after A in the frame, so its every-frame call is already missing
                     // from frame 1, while its disable and destroy entries follow at the end of
                     // that frame.
                     r.engine().destroy(*victim);
                     ev.push_back(std::string("handle after request: ") + (victim ? "set" : "empty"));
                 }
             };
             // Leaves a routine waiting when B is destroyed. Its note is absent from the expected
             // list, which shows that a waiting routine ends with its object.
             b.atFirstFrame = [](Recorder& r) {
                 r.startRoutine([](Recorder& self) -> Routine {
                     co_await nextFrame();
                     self.note("routine");
                 }(r));
             };
         });
         h.engine().startScene("one");
         h.runFrames(2);
         h.runFrames(1);
         ev.push_back(std::string("handle at the end: ") + (victim ? "set" : "empty"));
         victim.reset();
     },
     {"A:create", "A:enable", "B:create", "B:enable",
      "A:first", "B:first", "A:frame", "handle after request: set",
      "B:disable", "B:destroy",
      "A:physics", "A:frame",
      "A:frame",
      "handle at the end: empty"}},

    {"a scene load destroys all but persistent objects, then builds the new scene",
     0.02f,
     [](Harness& h, Events& ev) {
         static Handle<SceneObject> plain;
         static Handle<SceneObject> kept;
         registerScene(h, "one", [&ev](Engine& e) {
             Recorder& p = addRecorder(e, ev, "P");
             addRecorder(e, ev, "Pchild", &p.object());
             // Only P is marked. Its child survives the load as part of its subtree, while X, a
             // separate root, is destroyed.
             p.object().markPersistent();
             kept = &p.object();
             plain = &addRecorder(e, ev, "X").object();
         });
         registerScene(h, "two", [&ev](Engine& e) { addRecorder(e, ev, "Y"); });
         h.engine().startScene("one");
         h.runFrames(1);
         ev.push_back("-- load");
         // The load only takes effect at the end of the next frame. Until then the old scene runs
         // on, so X still gets its physics and every-frame calls.
         auto load = h.engine().loadScene("two");
         ev.push_back(std::string("done before the end of frame: ") + (load->isDone ? "yes" : "no"));
         h.runFrames(1);
         ev.push_back(std::string("X ") + (plain ? "set" : "empty") + ", P " + (kept ? "set" : "empty") +
                      ", scene " + h.engine().sceneName() + ", done " + (load->isDone ? "yes" : "no"));
         // Y was built at the end of the previous frame, so its first-frame call falls here, and
         // it takes its turns after the older P and Pchild.
         h.runFrames(1);
         plain.reset();
         kept.reset();
     },
     {"P:create", "P:enable", "Pchild:create", "Pchild:enable", "X:create", "X:enable",
      "P:first", "Pchild:first", "X:first", "P:physics", "Pchild:physics", "X:physics",
      "P:frame", "Pchild:frame", "X:frame",
      "-- load", "done before the end of frame: no",
      "P:physics", "Pchild:physics", "X:physics", "P:frame", "Pchild:frame", "X:frame",
      "X:disable", "X:destroy", "Y:create", "Y:enable",
      "X empty, P set, scene two, done yes",
      "Y:first", "P:physics", "Pchild:physics", "Y:physics", "P:frame", "Pchild:frame", "Y:frame"}},

    {"deactivation disables the subtree at once; reactivation enables without a second create",
     0.01f,
     [](Harness& h, Events& ev) {
         static Handle<SceneObject> parent;
         registerScene(h, "one", [&ev](Engine& e) {
             Recorder& p = addRecorder(e, ev, "P");
             addRecorder(e, ev, "C", &p.object());
             Recorder& hidden = addRecorder(e, ev, "H");
             // Switched off while the scene is still being built. H has no entry at all in the
             // expected list, so create is not called from addComponent but later, and only for
             // active objects.
             hidden.object().setActive(false);
             parent = &p.object();
         });
         h.engine().startScene("one");
         ev.push_back("-- off");
         // Switched off before any frame has run, so the first-frame calls are still owed. They
         // are made in the frame after reactivation, not skipped.
         parent->setActive(false);
         h.runFrames(1);
         ev.push_back("-- on");
         parent->setActive(true);
         h.runFrames(1);
         parent.reset();
     },
     {"P:create", "P:enable", "C:create", "C:enable",
      "-- off", "P:disable", "C:disable",
      "-- on", "P:enable", "C:enable",
      "P:first", "C:first", "P:physics", "C:physics", "P:frame", "C:frame"}},

    {"switched back on during the every-frame calls: called that frame only if it comes later",
     0.01f,
     [](Harness& h, Events& ev) {
         static Handle<SceneObject> early;
         static Handle<SceneObject> late;
         registerScene(h, "one", [&ev](Engine& e) {
             early = &addRecorder(e, ev, "A").object();
             Recorder& b = addRecorder(e, ev, "B");
             late = &addRecorder(e, ev, "C").object();
             // B sits between A and C in creation order. When it wakes both in frame 2, A's turn
             // has passed and C's is still to come, so only C gets an every-frame call then.
             b.atFrame = [](Recorder&) {
                 // In frames 1 and 3 A is already active, so the hook does nothing there.
                 if (early->activeSelf()) return;
                 early->setActive(true);
                 late->setActive(true);
             };
         });
         h.engine().startScene("one");
         h.runFrames(1);
         ev.push_back("-- off");
         early->setActive(false);
         late->setActive(false);
         h.runFrames(1);
         ev.push_back("-- next");
         h.runFrames(1);
         early.reset();
         late.reset();
     },
     {"A:create", "A:enable", "B:create", "B:enable", "C:create", "C:enable",
      "A:first", "B:first", "C:first", "A:frame", "B:frame", "C:frame",
      "-- off", "A:disable", "C:disable",
      "B:physics", "B:frame", "A:enable", "C:enable", "C:frame",
      "-- next", "A:frame", "B:frame", "C:frame"}},
};

TEST(Lifecycle, FollowsTheFrameOrder) {
    for (const LifecycleCase& c : kLifecycleCases) {
        SCOPED_TRACE(c.name);
        HarnessOptions options;
        options.frameSeconds = c.frameSeconds;
        Events events;  // outlives the run: the teardown records too
        Harness h(options);
        c.run(h, events);
        // Compared while the Harness is still alive, so the entries written by its teardown are
        // not part of the list.
        EXPECT_EQ(events, c.expected);
    }
}

// How many physics steps each frame gets for a frame duration against the 0.02 s fixed step.
struct StepCountCase {
    const char* name;
    float frameSeconds;
    // One entry for each frame to run; its length sets how many frames the test runs.
    std::vector<int> stepsPerFrame;
};

const StepCountCase kStepCountCases[] = {
    {"frames shorter than the step: none, then one", 0.01f, {0, 1, 0, 1}},
    {"frames of exactly one step", 0.02f, {1, 1, 1, 1}},
    {"60 Hz frames: one step skipped every sixth frame", 1.0f / 60.0f, {0, 1, 1, 1, 1, 1, 0, 1}},
    {"long frames: several steps", 0.05f, {2, 3, 2, 3}},
    {"a stalled frame is capped at a third of a second", 2.0f, {16, 17}},
};

TEST(Lifecycle, PhysicsStepsPerAccumulatedFixedStep) {
    for (const StepCountCase& c : kStepCountCases) {
        SCOPED_TRACE(c.name);
        HarnessOptions options;
        options.frameSeconds = c.frameSeconds;
        Events events;
        Harness h(options);
        h.engine().registerScene("one", [&events](Engine& e) { addRecorder(e, events, "A"); });
        h.engine().startScene("one");
        std::vector<int> steps;
        for (std::size_t f = 0; f < c.stepsPerFrame.size(); ++f) {
            // Drops the previous frame's entries, and before the first frame those from the scene
            // start, so the count below covers a single frame.
            events.clear();
            h.runFrames(1);
            steps.push_back(static_cast<int>(std::count(events.begin(), events.end(), "A:physics")));
        }
        EXPECT_EQ(steps, c.stepsPerFrame);
    }
}

}  // namespace
}  // namespace tq
