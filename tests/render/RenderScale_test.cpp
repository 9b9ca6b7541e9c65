/*
 * Checks the render scale from three sides: the text that names it, the setting that holds it, and
 * the governor that moves it by frame times. The setting is static state, so its test opens one
 * harness after another to see it start afresh. The governor is a plain object fed with durations,
 * which lets its test run without a harness or a real clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/backends/headless/Harness.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderScale.h"

namespace tq {
namespace {

TEST(RenderScale, WhatTheCommandLineAndTheMenuMayName) {
    struct Case {
        const char* text;
        bool valid;
        bool automatic;
        int percent;
    };
    // The whole text has to match: a whole number from 50 to 100 with an optional percent sign, or
    // "auto" in lower case. A trailing space is enough to refuse it.
    const Case cases[] = {
        {"auto", true, true, 100}, {"50", true, false, 50},  {"100", true, false, 100}, {"85%", true, false, 85},
        {"49", false, false, 0},   {"101", false, false, 0}, {"", false, false, 0},     {"%", false, false, 0},
        {"70.5", false, false, 0}, {"-60", false, false, 0}, {"Auto", false, false, 0}, {"60 ", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto choice = parseRenderScale(c.text);
        ASSERT_EQ(choice.has_value(), c.valid);
        // Refused texts end here, as there is no value to look into.
        if (!choice) continue;
        EXPECT_EQ(choice->automatic, c.automatic);
        EXPECT_EQ(choice->percent, c.percent);
    }
}

TEST(RenderScale, SettingIsHeldToItsRangeAndEachRunStartsAtFullSize) {
    {
        Harness h;
        EXPECT_EQ(QualitySettings::renderScale(), 1.0f);
        EXPECT_FALSE(QualitySettings::automaticRenderScale());
        QualitySettings::setRenderScale(0.2f);
        EXPECT_EQ(QualitySettings::renderScale(), QualitySettings::kMinRenderScale);
        QualitySettings::setRenderScale(0.7f);
        // A NaN is false in every ordered comparison, so a plain clamp would let it through. It
        // must leave the earlier 0.7 in place.
        QualitySettings::setRenderScale(std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(QualitySettings::renderScale(), 0.7f);
        QualitySettings::setRenderScale(3.0f);
        EXPECT_EQ(QualitySettings::renderScale(), 1.0f);
        // Leaves both settings away from their defaults, so the checks on `next` can tell a fresh
        // start from values carried over.
        QualitySettings::setRenderScale(0.5f);
        QualitySettings::setAutomaticRenderScale(true);
    }
    Harness next;
    EXPECT_EQ(QualitySettings::renderScale(), 1.0f);
    EXPECT_FALSE(QualitySettings::automaticRenderScale());
}

// Runs of frames of one duration each, fed in order; the scale after each run.
TEST(RenderScale, AutomaticStepsHoldTheFrameBudgetWithoutSwinging) {
    struct Run {
        int frames;
        double milliseconds;
    };
    struct Case {
        const char* name;
        std::vector<Run> runs;
        std::vector<float> scales;
    };
    // Decisions fall once per 30 frames and move one step along 1.0, 0.85, 0.7, 0.5, so 90 slow
    // frames go all the way down. The row with a few slow frames averages (20 * 10 + 10 * 80) / 30
    // = 33 ms in a window and still must not step down, so a plain mean would fail it. Between 14
    // ms, which stays, and 9 ms, which steps up, lies the gap that prevents swinging.
    const Case cases[] = {
        {"within the budget it stays at full size", {{100, 15.0}}, {1.0f}},
        {"frames paced by the display, a hair over the budget, keep full size", {{300, 16.9}}, {1.0f}},
        {"fewer frames than the window decide nothing", {{29, 40.0}}, {1.0f}},
        {"slow frames step down once per window", {{30, 25.0}, {29, 25.0}, {1, 25.0}}, {0.85f, 0.85f, 0.7f}},
        {"it goes no lower than half", {{300, 60.0}}, {0.5f}},
        {"a few slow frames among fast ones move nothing", {{20, 10.0}, {10, 80.0}, {20, 10.0}, {10, 80.0}}, {1.0f, 1.0f, 1.0f, 1.0f}},
        {"just under the budget after a step down it stays", {{30, 20.0}, {200, 14.0}}, {0.85f, 0.85f}},
        {"well under the budget it steps back up", {{30, 20.0}, {30, 9.0}}, {0.85f, 1.0f}},
        {"it climbs back one step at a time", {{90, 30.0}, {30, 5.0}, {30, 5.0}, {30, 5.0}}, {0.5f, 0.7f, 0.85f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new governor for each case, so no half-filled window carries over.
        RenderScaleGovernor governor;
        ASSERT_EQ(c.runs.size(), c.scales.size());
        for (std::size_t i = 0; i < c.runs.size(); ++i) {
            float scale = governor.scale();
            for (int f = 0; f < c.runs[i].frames; ++f) scale = governor.addFrame(c.runs[i].milliseconds);
            EXPECT_EQ(scale, c.scales[i]) << "after run " << i;
            EXPECT_EQ(governor.scale(), scale);
        }
    }
}

}  // namespace
}  // namespace tq
