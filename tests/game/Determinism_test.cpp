/*
 * Repeats one drive with vehicle 2 and a fixed plan, and compares what comes out. One half goes
 * through the command line and runGame and compares the JSON reports as text; the other builds the
 * scene on a Harness and compares the dust positions left after five game seconds. Together they
 * pin that two seeds give one report but different dust.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/CommandLine.h"
#include "game/GameRun.h"
#include "platform/backends/bullet/PhysicsSetup.h"
#include "platform/backends/headless/Harness.h"
#include "platform/render/ParticleEmitter.h"
#include "scenes/DriveSandbox.h"
#include "tests/support/TestFolder.h"

namespace tq {
namespace {

// Both halves drive this plan: the report run passes it as the --drive argument, the dust run
// hands it to parseDrivePlan itself.
constexpr const char* kPlan = "throttle:4,throttle+left:2,brake:1,reverse+right:2";

// The drive report of a whole headless run of the game, as the command line starts it.
std::string reportOfRun(const std::string& seed, const std::filesystem::path& dataDir) {
    const std::vector<std::string> args = {"trailquads", "--headless", "--sandbox", "drive", "--vehicle", "2",
                                           "--drive", kPlan, "--report", "json", "--seconds", "10",
                                           "--seed", seed, "--data-dir", dataDir.string()};
    // These pointers lead into the strings of args, so args must stay alive and unchanged until
    // the command line is parsed.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream parseOut, parseErr, out, err;
    const ParsedCommandLine parsed = parseCommandLine(static_cast<int>(argv.size()), argv.data(), parseOut, parseErr);
    // EXPECT, not ASSERT: a failing ASSERT returns without a value, which a function that returns
    // a string cannot do.
    EXPECT_FALSE(parsed.exitNow) << parseErr.str();
    EXPECT_EQ(runGame(parsed.options, out, err), 0) << err.str();
    return out.str();
}

TEST(Determinism, TheSameSeedAndPlanGiveTheSameReportInOneProcess) {
    const test::TestFolder folder("tq-determinism");
    // Each run gets its own data folder below this one, so nothing saved by one run can reach the
    // next.
    const std::filesystem::path& data = folder.path();
    const std::string first = reportOfRun("11", data / "a");
    // Two empty reports would also be equal, so the first must have at least nine line ends before
    // it serves as the measure.
    EXPECT_GE(std::count(first.begin(), first.end(), '\n'), 9);
    EXPECT_EQ(reportOfRun("11", data / "b"), first);
    // The drive itself does not draw on the seed: another seed drives the same.
    EXPECT_EQ(reportOfRun("12", data / "c"), first);
}

// Where the seed is used in a drive: the dust the wheels throw up.
std::vector<glm::vec3> dustOfDrive(std::uint64_t seed) {
    HarnessOptions options;
    options.seed = seed;
    Harness h(options);
    installPhysics(h.engine());
    h.engine().registerScene(kDriveSandboxScene, [](Engine& e) {
        DriveSandboxSettings settings;
        settings.vehicle = 2;
        std::string error;
        EXPECT_TRUE(parseDrivePlan(kPlan, settings.plan, error)) << error;
        buildDriveSandbox(e, settings);
    });
    h.engine().startScene(kDriveSandboxScene);
    h.runGameSeconds(5.0);
    std::vector<glm::vec3> dust;
    for (const ParticleEmitter* e : h.engine().liveComponents<ParticleEmitter>()) {
        for (const Particle& p : e->particles()) dust.push_back(p.position);
    }
    return dust;
}

TEST(Determinism, TheSeedDecidesTheDustAndOnlyTheSeed) {
    const std::vector<glm::vec3> first = dustOfDrive(21);
    // Without any particles the equality below would hold for nothing, so an empty result ends the
    // test here.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(dustOfDrive(21), first);
    EXPECT_NE(dustOfDrive(22), first);
}

}  // namespace
}  // namespace tq
