#include "game/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/PrintableText.h"

namespace tq {

namespace {

// A number of seconds: finite and not negative; `positive` also excludes 0.
CLI::Validator seconds(bool positive) {
    return CLI::Validator(
        [positive](std::string& text) -> std::string {
            double value = 0.0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0.0 ||
                (positive && value == 0.0))
                return "'" + text + "' is not a number of seconds " +
                       (positive ? std::string("above 0") : std::string("of at least 0"));
            return {};
        },
        positive ? "SECONDS>0" : "SECONDS>=0");
}

// A frame length: shorter frames would only make a run of many millions of frames.
CLI::Validator frameSeconds() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double value = 0.0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < Options::kShortestFrameSeconds ||
                value > 1.0)
                return "'" + text + "' is not a frame length from 0.0001 to 1 seconds";
            return {};
        },
        "SECONDS");
}

// Without an exponent: "10000000", "0.01".
template <typename Number>
std::string shortest(Number value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// The checks that concern more than one flag, or a value CLI11 takes as given; "" when all hold.
std::string problemWith(const Options& o) {
    if (o.dataDir && o.dataDir->empty()) return "--data-dir: needs a folder, not an empty text";
    if (o.headless) {
        const double total = o.seconds.value_or(Options::kDefaultHeadlessSeconds);
        const double frames = std::ceil(total / static_cast<double>(o.frameSeconds));
        // The frame length is kept as a float, a few parts in a hundred million off what was given.
        if (total / static_cast<double>(o.frameSeconds) > Options::kMostFrames * (1.0 + 1e-6)) {
            return "--seconds " + shortest(total) + " at --frame-dt " + shortest(o.frameSeconds) + " makes " +
                   shortest(frames) + " frames; at most " + shortest(Options::kMostFrames) + " are allowed";
        }
    }
    return {};
}

CLI::Validator wholeNumber(long long min, long long max, const std::string& what) {
    return CLI::Validator(
        [min, max, what](std::string& text) -> std::string {
            long long value = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (ec != std::errc() || ptr != end || value < min || value > max)
                return "'" + text + "' is not " + what;
            return {};
        },
        "N");
}

// Lists each command with its arguments on one line in --help-all ("progress set KEY VALUE"),
// the form the manual page is made from.
class CommandListFormatter : public CLI::Formatter {
public:
    std::string make_expanded(const CLI::App* sub) const override {
        std::ostringstream out;
        listCommands(out, sub, sub->get_name());
        return out.str();
    }

private:
    void listCommands(std::ostream& out, const CLI::App* app, const std::string& prefix) const {
        const std::vector<const CLI::App*> subs = app->get_subcommands({});
        if (subs.empty()) {
            std::string usage = prefix;
            for (const CLI::Option* o : app->get_options([](const CLI::Option* o) { return o->get_positional(); }))
                usage += " " + o->get_name();
            CLI::detail::format_help(out, usage, app->get_description(), get_column_width());
            return;
        }
        for (const CLI::App* s : subs) listCommands(out, s, prefix + " " + s->get_name());
    }
};

// The game's name, its help and version flags and the examples under the flags.
void describeGame(CLI::App& app) {
    app.formatter(std::make_shared<CommandListFormatter>());
    app.get_formatter()->column_width(32);
    app.set_help_flag("-h,--help", "Show this help and exit");
    // The manual page is made from this text, so it lists the progress commands too.
    app.set_help_all_flag("--help-all", "Show this help with every command's own options and exit");
    app.set_version_flag("--version", std::string("trailquads ") + TQ_VERSION, "Show the game's version and exit");
    app.footer(
        "Examples:\n"
        "  trailquads                                  play in a window\n"
        "  trailquads --headless --seconds 12 --log -  run 12 s without a window, log to stdout\n"
        "  trailquads --headless --play FILE           play the steps and checks of a play file\n"
        "  trailquads progress show                    print the saved progress\n"
        "  trailquads progress set coins 5000          change a saved value\n"
        "  trailquads progress records                 print the best time of each level");
}

// Where the run keeps and finds its files, its services and its first scene.
void addRunFlags(CLI::App& app, Options& o) {
    app.add_flag("--headless", o.headless, "Run without a window or audio device, as fast as possible");
    app.add_option("--data-dir", o.dataDir, "Folder for saved progress and settings")
        ->type_name("DIR");
    app.add_option("--seed", o.seed, "Seed of the game's random numbers")
        ->type_name("N")
        ->check(wholeNumber(0, INT64_MAX, "a seed (a whole number of at least 0)"));
    app.add_option("--log", o.logTarget, "Write the game's log to FILE, or to standard output with -")
        ->type_name("FILE|-");
    app.add_option("--services", o.servicesFile, "Service configuration file (ads, remote config)")
        ->type_name("FILE");
    app.add_flag("--offline", o.offline, "Start with no internet connection");
    app.add_option("--scene", o.scene, "Start in this scene instead of the start-up scene")
        ->type_name("NAME");
}

// How long the run lasts and how much game time a frame is.
void addTimeFlags(CLI::App& app, Options& o) {
    app.add_option("--seconds", o.seconds,
                   "Seconds to run, then quit: headless, of simulated time (default 60); in a window, "
                   "of play (default: until the window closes)")
        ->type_name("S")
        ->check(seconds(false));
    app.add_option("--frame-dt", o.frameSeconds,
                   "Duration of one frame of game time (default 1/60); in a window only when given, so "
                   "a benchmark plays the same frames however fast they are drawn")
        ->type_name("S")
        ->check(frameSeconds());
}

// The window, its pictures and its frame figures.
void addWindowFlags(CLI::App& app, Options& o) {
    app.add_option("--width", o.width, "Window width in pixels")
        ->type_name("W")
        ->check(wholeNumber(64, 16384, "a width in pixels (64 to 16384)"));
    app.add_option("--height", o.height, "Window height in pixels")
        ->type_name("H")
        ->check(wholeNumber(64, 16384, "a height in pixels (64 to 16384)"));
    app.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
    app.add_option("--screenshot", o.screenshotFile, "Save a PNG of the window, then quit")
        ->type_name("FILE");
    app.add_option("--after-seconds", o.afterSeconds, "When to take the screenshot (default 3)")
        ->type_name("S")
        ->check(seconds(false));
    app.add_option("--benchmark", o.benchmarkSeconds,
                   "Play S seconds and print frame-time figures as one JSON line")
        ->type_name("S")
        ->check(seconds(true));
    app.add_option("--warm-up", o.warmUpSeconds,
                   "Seconds a benchmark plays before it measures frames (default 1)")
        ->type_name("S")
        ->check(seconds(false))
        ->needs("--benchmark");
    app.add_option_function<std::string>(
           "--render-scale",
           [&o](const std::string& text) {
               o.renderScale = parseRenderScale(text);
               if (!o.renderScale)
                   throw CLI::ValidationError("--render-scale", "'" + printable(text) +
                                                                    "' is not auto or a percent from 50 to 100");
           },
           "Draw the 3D scene at this share of the window (50 to 100 %), or auto to hold 60 frames a second")
        ->type_name("auto|PERCENT");
}

// The drive test ground: its light, its quad, the plan that drives it and its report.
void addTestGroundFlags(CLI::App& app, Options& o) {
    app.add_option("--sandbox", o.sandbox,
                   "Start on a test ground instead of the game (drive; drive-dusk and drive-snow: "
                   "the same at dusk or in the snow world's light)")
        ->type_name("drive")
        ->check(CLI::IsMember({"drive", "drive-dusk", "drive-snow"}));
    app.add_option("--vehicle", o.vehicle, "Quad to drive on the test ground (0 to 4)")
        ->type_name("N")
        ->check(wholeNumber(0, 4, "a vehicle number (0 to 4)"));
    // Read here once, so a bad plan is a bad command line and the scenes get the steps.
    app.add_option_function<std::string>(
           "--drive",
           [&o](const std::string& text) {
               std::string error;
               if (!parseDrivePlan(text, o.drivePlan, error)) throw CLI::ValidationError("--drive", error);
           },
           "Driver input plan, e.g. throttle:8,coast:2,brake:4,throttle+right:3")
        ->type_name("PLAN");
    app.add_option("--report", o.report, "Print one JSON object per game second")
        ->type_name("json")
        ->check(CLI::IsMember({"json"}));
}

// Who plays instead of a person (a play file, the autopilot) and the recording of the run;
// returns --record, whose empty name is refused after parsing.
const CLI::Option* addPlayFlags(CLI::App& app, Options& o) {
    CLI::Option* play =
        app.add_option("--play", o.playFile,
                       "Play the steps and checks of FILE; exit 0 when all pass, 1 at a failing step")
            ->type_name("FILE");
    // A play file decides when the run ends and when a picture is taken.
    play->excludes("--seconds")->excludes("--screenshot")->excludes("--benchmark");
    app.add_flag("--autopilot", o.autopilot,
                 "Drive the level through its checkpoints with the player's own inputs");
    return app.add_option("--record", o.recordFile,
                   "Write what the player does as a play file FILE that replays the run (not in the data folder)")
        ->type_name("FILE");
}

// `progress show | get KEY | set KEY VALUE | records`; returns `progress` itself.
const CLI::App* addProgressCommands(CLI::App& app, Options& o) {
    CLI::App* progress = app.add_subcommand("progress", "Read or change the saved progress");
    // Checked after parsing, so the message can name what was given instead of the command.
    progress->require_subcommand(0, 1);
    progress->allow_extras();
    progress->add_subcommand("show", "Print every saved value")->callback([&o] {
        o.command = Options::Command::ProgressShow;
    });
    CLI::App* get = progress->add_subcommand("get", "Print one saved value");
    get->add_option("KEY", o.progressKey, "Key, for example coins")->required();
    get->callback([&o] { o.command = Options::Command::ProgressGet; });
    progress->add_subcommand("records", "Print the best time of each level with each quad")->callback([&o] {
        o.command = Options::Command::ProgressRecords;
    });
    CLI::App* set = progress->add_subcommand("set", "Change one saved value");
    set->add_option("KEY", o.progressKey, "Key, for example coins")->required();
    set->add_option("VALUE", o.progressValue, "New value")->required();
    set->callback([&o] { o.command = Options::Command::ProgressSet; });
    return progress;
}

// What is wrong with a parsed `progress` command; "" when it is whole or was not given.
std::string progressProblem(const CLI::App& progress, const Options& o) {
    const std::vector<std::string> extra = progress.remaining(true);
    if (!progress.parsed() || (o.command != Options::Command::Play && extra.empty())) return {};
    if (extra.empty()) return "progress: needs show, get KEY, set KEY VALUE or records";
    if (o.command == Options::Command::Play)
        return "progress: '" + printable(extra.front()) + "' is not show, get, set or records";
    return "progress: unexpected '" + printable(extra.front()) + "'";
}

// A bad command line: one line naming the problem, and exit status 2.
void refuse(ParsedCommandLine& parsed, const std::string& problem, std::ostream& err) {
    err << "trailquads: " << problem << " (see trailquads --help)\n";
    parsed.exitNow = true;
    parsed.exitStatus = 2;
}

}  // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err) {
    ParsedCommandLine parsed;
    Options& o = parsed.options;

    // The flags are added in the order --help lists them.
    CLI::App app{"Trail Quads: a 3D off-road driving game.", "trailquads"};
    describeGame(app);
    addRunFlags(app, o);
    addTimeFlags(app, o);
    addWindowFlags(app, o);
    addTestGroundFlags(app, o);
    const CLI::Option* record = addPlayFlags(app, o);
    const CLI::App* progress = addProgressCommands(app, o);

    try {
        app.parse(argc, argv);
        o.frameSecondsGiven = app.count("--frame-dt") > 0;
        std::string problem = progressProblem(*progress, o);
        if (problem.empty()) problem = problemWith(o);
        if (problem.empty() && record->count() > 0 && o.recordFile.empty())
            problem = "--record: needs a file name, not an empty text";
        if (!problem.empty()) refuse(parsed, problem, err);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        parsed.exitNow = true;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        parsed.exitNow = true;
    } catch (const CLI::CallForVersion& e) {
        out << e.what() << "\n";
        parsed.exitNow = true;
    } catch (const CLI::ParseError& e) {
        // The message quotes what was given, which may hold anything.
        refuse(parsed, printable(e.what()), err);
    }
    return parsed;
}

}  // namespace tq
