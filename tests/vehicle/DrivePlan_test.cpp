/*
 * Checks the scripted side of a drive: reading a text plan into timed steps, holding each step's
 * keys as game time advances, and reporting the quad's state as lines of JSON. A parsed plan is
 * handed to DriveRun, so the later tests only run the harness and then look at the input state or
 * the report stream.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/vehicle/DriveFixture.h"

namespace tq {
namespace {

// The step count is compared only for plans that parse and errorPart only for those that fail, so
// the other field is a filler.
struct PlanCase {
    const char* text;
    bool ok;
    std::size_t steps;
    const char* errorPart;
};
const PlanCase kPlans[] = {
    {"throttle:8,coast:2,brake:4,left:2,throttle+right:3", true, 5, ""},
    {"throttle:0.5", true, 1, ""},
    {"lights+siren:0.1,signal+extra:0.1,coast:5", true, 3, ""},
    {"throttle", false, 0, "is not CONTROLS:SECONDS"},
    {"fly:3", false, 0, "'fly' is not a control"},
    {"brake:-1", false, 0, "is not a number of seconds above 0"},
    {"brake:2s", false, 0, "is not a number of seconds above 0"},
    {"", false, 0, "no steps"},
};

TEST(DrivePlan, ReadsStepsAndSaysWhatIsWrong) {
    for (const PlanCase& c : kPlans) {
        SCOPED_TRACE(c.text);
        DrivePlan plan;
        std::string error;
        EXPECT_EQ(parseDrivePlan(c.text, plan, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(plan.steps.size(), c.steps);
        } else {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
}

TEST(DrivePlan, HoldsEachStepsKeysForItsSeconds) {
    DrivePlan plan;
    std::string error;
    ASSERT_TRUE(parseDrivePlan("throttle:1,coast:1,reverse+left:1", plan, error));
    DriveRun run(0, 1.0f / 50.0f, nullptr, plan);
    const Input& in = run.harness.engine().input();
    struct Moment {
        double at;
        bool w, s, a;
    };
    // Each moment lies in the middle of a second, well away from the step edges where one 0.02 s
    // frame could decide the result; 3.5 s is past the plan's end, when the keys must be up.
    for (const Moment m : {Moment{0.5, true, false, false}, Moment{1.5, false, false, false},
                           Moment{2.5, false, true, true}, Moment{3.5, false, false, false}}) {
        SCOPED_TRACE(m.at);
        // runGameSeconds takes a duration, so the clock's reading is subtracted; this keeps frame
        // rounding at one moment from adding to the next.
        run.harness.runGameSeconds(m.at - run.harness.engine().time().timeSeconds);
        EXPECT_EQ(in.getKey(Key::W), m.w);
        EXPECT_EQ(in.getKey(Key::S), m.s);
        EXPECT_EQ(in.getKey(Key::A), m.a);
    }
}

TEST(DriveReporter, PrintsOneJsonObjectPerGameSecond) {
    std::ostringstream report;
    DriveRun run(2, 1.0f / 60.0f, &report);
    run.harness.pressKey(Key::W);
    run.harness.runGameSeconds(3.0);
    std::istringstream lines(report.str());
    std::string line;
    int t = 0;
    while (std::getline(lines, line)) {
        ++t;
        SCOPED_TRACE(line);
        // With exceptions turned off, bad JSON gives a discarded value, which the object check
        // below reports together with the traced line.
        const auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(j.is_object());
        EXPECT_EQ(j["t"], t);
        EXPECT_TRUE(j["speed_mps"].is_number());
        EXPECT_GE(j["gear"].get<int>(), 1);
        EXPECT_GT(j["rpm_fl"].get<double>(), 0.0);
        ASSERT_EQ(j["pos"].size(), 3u);
        EXPECT_GT(j["pos"][2].get<double>(), 0.0);
        ASSERT_EQ(j["grounded"].size(), 4u);
        EXPECT_TRUE(j["grounded"][0].get<bool>());
    }
    // Without this count an empty report would skip the loop and pass.
    EXPECT_EQ(t, 3);
}

}  // namespace
}  // namespace tq
