/*
 * Checks the figures a benchmark reports, first from made-up frame times and then from real runs
 * in a hidden window. Frame times, draw calls and triangles are condensed into one set of figures,
 * to which lamp and driver figures may be added before it is written as a line of JSON. The added
 * parts appear in the text only when they were supplied. The last test lets the SDL backend
 * produce such a line itself and reads the frame count back out of it.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/backends/headless/Harness.h"
#include "platform/backends/sdl/SdlBackend.h"

namespace tq {
namespace {

TEST(BenchmarkFigures, MedianPercentileAndRateOfTheFrames) {
    struct Case {
        const char* name;
        std::vector<double> ms;
        std::vector<int> calls;
        double median, p99, fps;
        int medianCalls, maxCalls;
    };
    // Sorted, the 99th percentile lies at rank 0.99 * 99 = 98.01, a hundredth of the way from 10
    // to 100, hence 10.9. The rate is frames over total time: 100 frames in 1.09 s. A single stall
    // thus leaves the median at 10 but shows in the other two.
    std::vector<double> stall(99, 10.0);
    stall.push_back(100.0);
    const Case cases[] = {
        {"steady", {16, 16, 16, 16}, {20, 20, 20, 20}, 16, 16, 62.5, 20, 20},
        {"one stall in a hundred", stall, std::vector<int>(100, 25), 10, 10.9, 100.0 / 1.09, 25, 25},
        {"unsorted input", {30, 10, 20}, {5, 9, 7}, 20, 29.8, 50, 7, 9},
        {"no frames", {}, {}, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case without frames passes three empty lists and expects zeros, so neither the rate
        // nor the percentile may divide by, or index into, nothing.
        const BenchmarkFigures f = summariseFrames(c.ms, c.calls, std::vector<long>(c.ms.size(), 1000));
        EXPECT_EQ(f.frames, static_cast<long>(c.ms.size()));
        EXPECT_NEAR(f.medianMilliseconds, c.median, 1e-9);
        EXPECT_NEAR(f.p99Milliseconds, c.p99, 1e-9);
        EXPECT_NEAR(f.framesPerSecond, c.fps, 1e-6);
        EXPECT_EQ(f.medianDrawCalls, c.medianCalls);
        EXPECT_EQ(f.maxDrawCalls, c.maxCalls);
    }
}

TEST(BenchmarkFigures, OneJsonLineWithTheNamedFigures) {
    const std::string json = summariseFrames({16, 17, 18}, {21, 22, 23}, {100, 200, 300}).toJson();
    // The times add up to 51 ms, printed as 0.05 s, and 3 / 0.051 is 58.82. The percentile has
    // rank 1.98 and so lies at 17.98. The triangles are the median, not the sum.
    EXPECT_EQ(json,
              "{\"seconds\":0.05,\"frames\":3,\"median_ms\":17.00,\"p99_ms\":17.98,\"fps\":58.82,"
              "\"draw_calls\":22,\"draw_calls_max\":23,\"triangles\":200}");
}

TEST(BenchmarkFigures, FramesWithLampsAndWithoutAreMedianedApartWhenBothOccur) {
    // Lists of draw calls and triangles may be empty even when there are frame times.
    BenchmarkFigures mixed = summariseFrames({10, 30, 12, 31, 11, 29}, {}, {});
    // The flags match the times by position: 30, 31 and 29 are lit with median 30, and 10, 12 and
    // 11 are dark with median 11. One median over all six would be 20.5, which fits neither kind.
    splitByLamps(mixed, {10, 30, 12, 31, 11, 29}, {false, true, false, true, false, true});
    // Both figures are optional, so they must be present before they are dereferenced below.
    ASSERT_TRUE(mixed.medianMillisecondsLampsOn && mixed.medianMillisecondsLampsOff);
    EXPECT_DOUBLE_EQ(*mixed.medianMillisecondsLampsOn, 30.0);
    EXPECT_DOUBLE_EQ(*mixed.medianMillisecondsLampsOff, 11.0);
    EXPECT_NE(mixed.toJson().find("\"median_ms_lamps_on\":30.00,\"median_ms_lamps_off\":11.00}"), std::string::npos);

    BenchmarkFigures dark = summariseFrames({10, 12}, {}, {});
    splitByLamps(dark, {10, 12}, {false, false});
    EXPECT_FALSE(dark.medianMillisecondsLampsOn);
    EXPECT_EQ(dark.toJson().find("lamps"), std::string::npos);
}

TEST(BenchmarkFigures, DriverWorkIsTheMedianFrameOfTheSceneAndOfTheUi) {
    BenchmarkFigures f = summariseFrames({10, 11, 12}, {}, {});
    EXPECT_EQ(f.toJson().find("\"scene\""), std::string::npos) << "no driver figures until added";
    auto work = [](int uploads, long bytes, int calls, int programs, int textures, int states) {
        DriverWork w;
        w.uploads = uploads;
        w.uploadBytes = bytes;
        w.drawCalls = calls;
        w.programSwitches = programs;
        w.textureBinds = textures;
        w.stateChanges = states;
        return w;
    };
    // Each figure is its own median: one frame's large upload does not set the others.
    addDriverWork(f, {work(40, 9000, 50, 6, 3, 30), work(2, 128, 48, 6, 3, 31), work(3, 192, 47, 7, 4, 30)},
                  {work(2, 4000, 3, 1, 2, 12), work(0, 0, 3, 1, 2, 12), work(0, 0, 4, 1, 3, 13)});
    // The uploads 40, 2 and 3 give 3 and their bytes give 192, both from the third frame, while
    // the 48 draw calls come from the second.
    EXPECT_NE(f.toJson().find(",\"scene\":{\"draw_calls\":48,\"uploads\":3,\"upload_bytes\":192,"
                              "\"program_switches\":6,\"texture_binds\":3,\"state_changes\":30}"
                              ",\"ui\":{\"draw_calls\":3,\"uploads\":0,\"upload_bytes\":0,"
                              "\"program_switches\":1,\"texture_binds\":2,\"state_changes\":12}}"),
              std::string::npos)
        << f.toJson();
}

// A benchmark plays its warm-up first and measures only the frames after it: frames of 1/60 s
// of game time, so the counts are known.
TEST(Benchmark, MeasuresTheFramesAfterTheWarmUp) {
    struct Case {
        const char* name;
        double warmUp, seconds;
    };
    const Case cases[] = {{"the default second", 1.0, 0.25}, {"a longer warm-up", 2.0, 0.25}, {"none", 0.0, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case starts the game time at zero. It is declared before the
        // backend, so the backend is destroyed first, while the engine it was opened on still
        // exists.
        Harness h;
        SdlBackend backend;
        WindowedOptions windowed;
        windowed.window.width = 160;
        windowed.window.height = 90;
        windowed.window.hidden = true;
        windowed.audio = false;
        windowed.fixedFrameSeconds = 1.0f / 60.0f;
        windowed.benchmarkSeconds = c.seconds;
        windowed.warmUpSeconds = c.warmUp;
        std::string error;
        ASSERT_TRUE(backend.open(h.engine(), windowed, error)) << error;
        std::ostringstream out;
        EXPECT_EQ(backend.run(h.engine(), out), 0);
        // The clock covers the warm-up as well, whereas the frame count below must not: after a
        // warm-up of 1 s, 0.25 s of measuring is 15 frames, not 75.
        EXPECT_NEAR(h.engine().time().timeSeconds, c.warmUp + c.seconds, 1.5 / 60.0);
        const std::string json = out.str();
        const std::size_t at = json.find("\"frames\":");
        ASSERT_NE(at, std::string::npos) << json;
        // The searched text is nine characters long, so the number starts right behind it, and
        // stol stops at the comma that follows.
        EXPECT_NEAR(std::stol(json.substr(at + 9)), std::lround(c.seconds * 60.0), 1) << json;
    }
}

}  // namespace
}  // namespace tq
