#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/CommandLine.h"
#include "game/GameRun.h"
#include "platform/render/QualitySettings.h"
#include "progress/ProgressKeys.h"
#include "tests/support/TestFolder.h"

namespace tq {
namespace {

struct Outcome {
    ParsedCommandLine parsed;
    std::string out;
    std::string err;
};

Outcome parse(std::vector<std::string> args) {
    args.insert(args.begin(), "trailquads");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    Outcome o{parseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err), "", ""};
    o.out = out.str();
    o.err = err.str();
    return o;
}

struct BadCase {
    std::vector<std::string> args;
    std::string named;  // the flag or value the one-line message must name
};

const BadCase kBadCases[] = {
    {{"--bogus"}, "--bogus"},
    {{"--seconds", "-1"}, "-1"},
    {{"--seconds", "soon"}, "soon"},
    {{"--frame-dt", "0"}, "--frame-dt"},
    {{"--vehicle", "7"}, "--vehicle"},
    {{"--seed", "x1"}, "--seed"},
    {{"--sandbox", "race"}, "race"},
    {{"--width", "10"}, "--width"},
    {{"--drive", "throttle:3,fly:2"}, "'fly' is not a control"},
    {{"--play", "run.play", "--seconds", "5"}, "--seconds"},
    {{"progress", "frobnicate"}, "frobnicate"},
    {{"progress", "show", "everything"}, "everything"},
    {{"progress"}, "show"},
    {{"--frame-dt", "0.00009"}, "--frame-dt"},
    {{"--benchmark", "0"}, "--benchmark"},
    {{"--warm-up", "9"}, "--benchmark"},
    {{"--benchmark", "5", "--warm-up", "-1"}, "-1"},
    {{"--render-scale", "49"}, "--render-scale"},
    {{"--render-scale", "fast"}, "'fast' is not auto or a percent"},
    {{"--vehicle", "2x"}, "--vehicle"},
    {{"progress", "show", "get", "coins"}, "get"},
    {{"--headless", "--seconds", "1001000", "--frame-dt", "0.01"}, "at most 100000000"},
    {{"--headless", "--frame-dt", "0.0001", "--seconds", "10010"}, "at most 100000000"},
    {{"--data-dir", ""}, "--data-dir"},
    {{"--bogus\nline"}, "--bogus\\nline"},
    {{"--sandbox", "dr\x1bive"}, "dr\\x1bive"},
    {{"progress", "frob\nnicate"}, "frob\\nnicate"},
};

TEST(CommandLine, ABadFlagOrValueGetsOneLineNamingItAndStatus2) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        Outcome o = parse(c.args);
        EXPECT_TRUE(o.parsed.exitNow);
        EXPECT_EQ(o.parsed.exitStatus, 2);
        EXPECT_NE(o.err.find(c.named), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    }
}

TEST(CommandLine, GoodFlagsFillTheOptions) {
    Outcome o = parse({"--headless", "--seconds", "12", "--frame-dt", "0.01", "--log", "-", "--seed",
                       "9", "--sandbox", "drive", "--vehicle", "2", "--drive", "throttle:10,brake:5",
                       "--report", "json", "--offline"});
    ASSERT_FALSE(o.parsed.exitNow) << o.err;
    const Options& opt = o.parsed.options;
    EXPECT_TRUE(opt.headless);
    EXPECT_EQ(opt.seconds, 12.0);
    EXPECT_FLOAT_EQ(opt.frameSeconds, 0.01f);
    EXPECT_TRUE(opt.frameSecondsGiven);
    EXPECT_FALSE(parse({"--headless"}).parsed.options.frameSecondsGiven) << "a window keeps measured frames";
    EXPECT_EQ(opt.logTarget, "-");
    EXPECT_EQ(opt.seed, 9u);
    EXPECT_EQ(opt.sandbox, "drive");
    EXPECT_EQ(opt.vehicle, 2);
    ASSERT_EQ(opt.drivePlan.steps.size(), 2u);
    EXPECT_EQ(opt.drivePlan.steps[1].keys, std::vector<Key>{Key::Space});
    EXPECT_EQ(opt.drivePlan.steps[1].seconds, 5.0);
    EXPECT_EQ(opt.report, "json");
    EXPECT_TRUE(opt.offline);
    // The limits themselves are allowed.
    EXPECT_FALSE(parse({"--headless", "--frame-dt", "0.0001", "--seconds", "10000"}).parsed.exitNow);
    EXPECT_FALSE(parse({"--width", "64", "--height", "16384"}).parsed.exitNow);
    EXPECT_EQ(parse({"--benchmark", "5"}).parsed.options.warmUpSeconds, 1.0);
    EXPECT_EQ(parse({"--benchmark", "5", "--warm-up", "9.5"}).parsed.options.warmUpSeconds, 9.5);

    Outcome help = parse({"--help"});
    EXPECT_TRUE(help.parsed.exitNow);
    EXPECT_EQ(help.parsed.exitStatus, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    // --seconds ends a window run too, and says so.
    const std::size_t seconds = help.out.find("--seconds S");
    ASSERT_NE(seconds, std::string::npos);
    EXPECT_NE(help.out.substr(seconds, help.out.find("\n  --", seconds) - seconds).find("in a window"), std::string::npos);
}

// The flags that print and exit: status 0, everything on standard output. --help-all is what the
// manual page is made from, so it must show each command with its arguments.
TEST(CommandLine, VersionAndHelpPrintAndExitWithStatus0) {
    struct Case {
        const char* flag;
        const char* shows;  // a line that must be in the output
    };
    const Case cases[] = {
        {"--version", nullptr},
        {"--help", "progress"},
        {"--help-all", "  progress set KEY VALUE"},
        {"--help-all", "  progress get KEY "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        const Outcome o = parse({c.flag});
        EXPECT_TRUE(o.parsed.exitNow);
        EXPECT_EQ(o.parsed.exitStatus, 0);
        EXPECT_EQ(o.err, "");
        if (c.shows != nullptr) {
            EXPECT_NE(o.out.find(c.shows), std::string::npos) << o.out;
        }
    }
    // One line, as help2man and scripts read it.
    const std::string version = parse({"--version"}).out;
    EXPECT_EQ(version.rfind("trailquads ", 0), 0u) << version;
    EXPECT_EQ(std::count(version.begin(), version.end(), '\n'), 1) << version;
    EXPECT_EQ(version.back(), '\n');
}

class ProgressCommand : public ::testing::Test {
protected:

    // Runs `trailquads --data-dir <dir> <args>`; returns the status, keeps the output.
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir_.string()});
        Outcome o = parse(args);
        out_ = o.out;
        err_ = o.err;
        if (o.parsed.exitNow) return o.parsed.exitStatus;
        std::ostringstream out, err;
        const int status = runProgressCommand(o.parsed.options, out, err);
        out_ += out.str();
        err_ += err.str();
        return status;
    }

    test::TestFolder folder_{"tq-cli"};
    const std::filesystem::path& dir_ = folder_.path();
    std::string out_, err_;
};

TEST_F(ProgressCommand, SetThenGetAndShow) {
    EXPECT_EQ(run({"progress", "get", "coins"}), 0);
    EXPECT_EQ(out_, "0\n");
    EXPECT_EQ(run({"progress", "set", "coins", "5000"}), 0);
    EXPECT_EQ(run({"progress", "set", "BkMusic", "0.25"}), 0);
    EXPECT_EQ(run({"progress", "get", "coins"}), 0);
    EXPECT_EQ(out_, "5000\n");
    EXPECT_EQ(run({"progress", "get", "BkMusic"}), 0);
    EXPECT_EQ(out_, "0.25\n");
    EXPECT_EQ(run({"progress", "show"}), 0);
    EXPECT_NE(out_.find("coins 5000\n"), std::string::npos);
    EXPECT_NE(out_.find("LockNumber 0\n"), std::string::npos);
}

struct BadSetCase {
    std::vector<std::string> args;
    std::string named;
};

const BadSetCase kBadSetCases[] = {
    {{"progress", "set", "coins", "abc"}, "abc"},
    {{"progress", "set", "coins", "12.5"}, "12.5"},
    {{"progress", "set", "coins", "99999999999"}, "99999999999"},
    {{"progress", "set", "BkMusic", "loud"}, "loud"},
    {{"progress", "set", "gems", "3"}, "gems"},
    {{"progress", "get", "gems"}, "gems"},
    {{"progress", "set", "coins"}, "VALUE"},
    {{"progress", "set", "co\nins", "3"}, "'co\\nins' is not a progress key"},
    {{"progress", "set", "coins", "-1"}, "coins: -1 is outside its range, 0 up"},
    {{"progress", "set", "LevelNumber", "21"}, "LevelNumber: 21 is outside its range, 0 to 20"},
    {{"progress", "set", "LockNumber", "-1"}, "LockNumber: -1 is outside its range, 0 to 20"},
    {{"progress", "set", "Modes", "3"}, "Modes: 3 is outside its range, 0 to 2"},
    {{"progress", "set", "player", "5"}, "player: 5 is outside its range, 0 to 4"},
    {{"progress", "set", "quad3", "2"}, "quad3: 2 is outside its range, 0 to 1"},
    {{"progress", "set", "quad4reward", "4"}, "quad4reward: 4 is outside its range, 0 to 3"},
    {{"progress", "set", "Bonus", "7"}, "Bonus: 7 is outside its range, 0 to 6"},
    {{"progress", "set", "QualityLvl", "4"}, "QualityLvl: 4 is outside its range, 0 to 3"},
    {{"progress", "set", "vehicle", "3"}, "vehicle: 3 is outside its range, 0 to 2"},
    {{"progress", "set", "RenderScale", "101"}, "RenderScale: 101 is outside its range, 0 to 100"},
    {{"progress", "set", "BkMusic", "1.01"}, "BkMusic: 1.01 is outside its range, 0 to 1"},
    {{"progress", "set", "FullSound", "-0.5"}, "FullSound: -0.5 is outside its range, 0 to 1"},
};

TEST_F(ProgressCommand, BadKeysAndValuesChangeNothing) {
    ASSERT_EQ(run({"progress", "set", "coins", "100"}), 0);
    for (const BadSetCase& c : kBadSetCases) {
        SCOPED_TRACE(c.args[2] + " " + (c.args.size() > 3 ? c.args[3] : ""));
        EXPECT_EQ(run(c.args), 2);
        EXPECT_NE(err_.find(c.named), std::string::npos) << err_;
        EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
    }
    ASSERT_EQ(run({"progress", "get", "coins"}), 0);
    EXPECT_EQ(out_, "100\n");
}

// The values each key may hold, written out here rather than read from the game, so a range
// that is wrong there is caught: both ends are taken, and one step past either is refused.
struct RangeCase {
    const char* key;
    const char* lowest;
    const char* highest;
    const char* below;
    const char* above;
};

const RangeCase kRangeCases[] = {
    {"coins", "0", "2147483647", "-1", "2147483648"},
    {"LevelNumber", "0", "20", "-1", "21"},
    {"LockNumber", "0", "20", "-1", "21"},
    {"Modes", "0", "2", "-1", "3"},
    {"player", "0", "4", "-1", "5"},
    {"onlyone", "0", "1", "-1", "2"},
    {"quad2", "0", "1", "-1", "2"},
    {"quad3", "0", "1", "-1", "2"},
    {"quad4", "0", "1", "-1", "2"},
    {"quad5", "0", "1", "-1", "2"},
    {"quad2reward", "0", "1", "-1", "2"},
    {"quad3reward", "0", "2", "-1", "3"},
    {"quad4reward", "0", "3", "-1", "4"},
    {"quad5reward", "0", "4", "-1", "5"},
    {"Bonus", "0", "6", "-1", "7"},
    {"NewOne", "0", "1", "-1", "2"},
    {"QualityLvl", "0", "3", "-1", "4"},
    {"vehicle", "0", "2", "-1", "3"},
    {"RenderScale", "0", "100", "-1", "101"},
    {"GhostHidden", "0", "1", "-1", "2"},
    {"BkMusic", "0", "1", "-0.01", "1.01"},
    {"FullSound", "0", "1", "-0.01", "1.01"},
};

TEST_F(ProgressCommand, EveryKeyTakesTheEndsOfItsRangeAndNothingPastThem) {
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.key);
        for (const auto& [end, past] : {std::pair{c.lowest, c.below}, std::pair{c.highest, c.above}}) {
            EXPECT_EQ(run({"progress", "set", c.key, end}), 0) << err_;
            EXPECT_EQ(run({"progress", "set", c.key, past}), 2) << past << " is taken";
            EXPECT_EQ(run({"progress", "get", c.key}), 0);
            EXPECT_EQ(out_, std::string(end) + "\n");
        }
    }
    // A key the store has gained must be given its range here too.
    std::vector<std::string_view> keys(ProgressKeys::intKeys.begin(), ProgressKeys::intKeys.end());
    keys.insert(keys.end(), ProgressKeys::floatKeys.begin(), ProgressKeys::floatKeys.end());
    for (std::string_view key : keys) {
        EXPECT_TRUE(std::any_of(std::begin(kRangeCases), std::end(kRangeCases),
                                [key](const RangeCase& c) { return key == c.key; }))
            << key << " has no expected range";
    }
}

// An output like standard output on a full disk: writes seem to go into its buffer, and only
// flushing it fails.
class FullOutput : public std::streambuf {
  protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    int sync() override { return -1; }
};

TEST_F(ProgressCommand, AnOutputThatCannotBeWrittenFailsTheCommand) {
    for (const char* command : {"show", "get"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {"--data-dir", dir_.string(), "progress", command};
        if (std::string_view(command) == "get") args.push_back("coins");
        Outcome o = parse(args);
        ASSERT_FALSE(o.parsed.exitNow);
        FullOutput full;
        std::ostream out(&full);
        std::ostringstream err;
        EXPECT_EQ(runProgressCommand(o.parsed.options, out, err), 1);
        EXPECT_EQ(err.str(), "trailquads: progress " + std::string(command) + ": the output could not be written\n");
    }
}

TEST_F(ProgressCommand, ADataDirThatIsAFileIsABadCommandLine) {
    const std::filesystem::path file = dir_ / "progress-here";
    std::ofstream(file) << "not a folder";
    Outcome o = parse({"--data-dir", file.string(), "progress", "set", "coins", "5"});
    ASSERT_FALSE(o.parsed.exitNow);
    std::ostringstream out, err;
    EXPECT_EQ(runProgressCommand(o.parsed.options, out, err), 2);
    const std::string message = err.str();
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
    std::ostringstream err2;
    o.parsed.options.headless = true;
    EXPECT_EQ(runGame(o.parsed.options, out, err2), 2);
    EXPECT_NE(err2.str().find("--data-dir"), std::string::npos) << err2.str();
}

}  // namespace
}  // namespace tq

namespace tq {
namespace {

// Where a run's render scale comes from: the command line, the player's stored choice, or the
// default of the kind of run.
TEST(CommandLine, TheServicesActForThePlayerOnlyWhereNoOneElseDoes) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool automatic;
    };
    const Case cases[] = {
        {"a player's window", {}, false},
        {"headless", {"--headless"}, true},
        {"a benchmark in a window", {"--benchmark", "5"}, true},
        {"a play file headless", {"--headless", "--play", "a.play"}, false},
        {"a play file in a window", {"--play", "a.play"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = parse(c.args);
        ASSERT_FALSE(o.parsed.exitNow) << o.err;
        EXPECT_EQ(servicesActForThePlayer(o.parsed.options), c.automatic);
    }
}

TEST(CommandLine, TheRenderScaleOfARun) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int stored;
        bool automatic;
        float scale;
    };
    const Case cases[] = {
        {"a player's window, nothing chosen", {}, 0, true, 1.0f},
        {"a player's window, 70 % chosen", {}, 70, false, 0.7f},
        {"a player's window, automatic chosen", {}, ProgressKeys::kRenderScaleAutomatic, true, 1.0f},
        {"a stored value below 50 % is no choice", {}, 30, true, 1.0f},
        {"a benchmark keeps the full size", {"--benchmark", "5"}, 0, false, 1.0f},
        {"a screenshot keeps the full size", {"--screenshot", "a.png"}, 0, false, 1.0f},
        {"headless keeps the full size", {"--headless"}, 0, false, 1.0f},
        {"the command line wins over the stored choice", {"--render-scale", "50"}, 85, false, 0.5f},
        {"a benchmark asked for automatic", {"--benchmark", "5", "--render-scale", "auto"}, 0, true, 1.0f},
        {"a benchmark at a stored choice", {"--benchmark", "5"}, 85, false, 0.85f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = parse(c.args);
        ASSERT_FALSE(o.parsed.exitNow) << o.err;
        QualitySettings::setAutomaticRenderScale(!c.automatic);
        QualitySettings::setRenderScale(0.6f);
        applyRenderScale(o.parsed.options, c.stored);
        EXPECT_EQ(QualitySettings::automaticRenderScale(), c.automatic);
        EXPECT_FLOAT_EQ(QualitySettings::renderScale(), c.scale);
    }
    QualitySettings::setAutomaticRenderScale(false);
    QualitySettings::setRenderScale(1.0f);
}

}  // namespace
}  // namespace tq
