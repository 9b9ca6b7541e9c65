#include "platform/core/Animator.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/backends/headless/Harness.h"

namespace tq {
namespace {

struct Recorded {
    float weight = -1.0f;
    float activeSeconds = -1.0f;
    int calls = 0;
};

Animator& animatorWithTrack(Harness& h, Recorded& out, float transitionSeconds) {
    Animator& animator = h.engine().createObject("door").addComponent<Animator>();
    animator.addTrack({"open", transitionSeconds, [&out](float weight, float activeSeconds) {
                           out.weight = weight;
                           out.activeSeconds = activeSeconds;
                           ++out.calls;
                       }});
    return animator;
}

// Frames of 0.1 s, so weights move in tenths of the transition time.
struct WeightCase {
    const char* name;
    float transitionSeconds;
    bool open;
    int frames;
    float expectedWeight;
};

const WeightCase kWeightCases[] = {
    {"closed stays at rest", 1.0f, false, 5, 0.0f},
    {"halfway after half the transition", 1.0f, true, 5, 0.5f},
    {"fully open after the transition", 1.0f, true, 10, 1.0f},
    {"never beyond fully open", 1.0f, true, 30, 1.0f},
    {"no transition jumps at once", 0.0f, true, 1, 1.0f},
};

TEST(Animator, WeightFollowsItsParameterOverTheTransition) {
    for (const WeightCase& c : kWeightCases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.setFrameSeconds(0.1f);
        Recorded recorded;
        Animator& animator = animatorWithTrack(h, recorded, c.transitionSeconds);
        h.runFrames(1);  // the first frame shows the starting pose
        animator.setBool("open", c.open);
        h.runFrames(c.frames);
        EXPECT_NEAR(animator.weight("open"), c.expectedWeight, 1e-4f);
        EXPECT_NEAR(recorded.weight, c.expectedWeight, 1e-4f);
    }
}

TEST(Animator, ClosesBackAndRestsWithoutFurtherCalls) {
    Harness h;
    h.setFrameSeconds(0.1f);
    Recorded recorded;
    Animator& animator = animatorWithTrack(h, recorded, 0.5f);
    animator.setBool("open", true);
    h.runFrames(10);
    EXPECT_FLOAT_EQ(animator.weight("open"), 1.0f);
    EXPECT_GT(recorded.activeSeconds, 0.5f);  // pulses read the time spent open
    animator.setBool("open", false);
    h.runFrames(3);
    EXPECT_NEAR(animator.weight("open"), 0.4f, 1e-4f);
    h.runFrames(5);
    EXPECT_FLOAT_EQ(recorded.weight, 0.0f);
    EXPECT_FLOAT_EQ(recorded.activeSeconds, 0.0f);
    const int callsAtRest = recorded.calls;
    h.runFrames(5);
    EXPECT_EQ(recorded.calls, callsAtRest);
}

TEST(Animator, DisabledHoldsItsPoseAndUnscaledTimeIgnoresTheTimeScale) {
    Harness h;
    h.setFrameSeconds(0.1f);
    Recorded recorded;
    Animator& animator = animatorWithTrack(h, recorded, 1.0f);
    animator.setBool("open", true);
    h.runFrames(3);
    animator.setEnabled(false);
    h.runFrames(5);
    EXPECT_NEAR(recorded.weight, 0.3f, 1e-4f);

    animator.setEnabled(true);
    h.engine().setTimeScale(0.001f);
    h.runFrames(2);
    EXPECT_NEAR(recorded.weight, 0.3f, 1e-3f);
    animator.unscaledTime = true;
    h.runFrames(2);
    EXPECT_NEAR(recorded.weight, 0.5f, 1e-3f);
}

TEST(Animator, ParametersReadFalseUntilSet) {
    Harness h;
    Animator& animator = h.engine().createObject("a").addComponent<Animator>();
    EXPECT_FALSE(animator.getBool("pulse"));
    animator.setBool("pulse", true);
    EXPECT_TRUE(animator.getBool("pulse"));
    EXPECT_FLOAT_EQ(animator.weight("pulse"), 0.0f);  // no track follows it
}

}  // namespace
}  // namespace tq
