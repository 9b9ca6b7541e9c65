/*
 * Hands play scripts to the parser as plain text and compares the steps or the error message it
 * gives back, without starting a scene. Two tables carry most of the work: one pairs a well-formed
 * line with the fields it must fill, the other a malformed line with its exact message. Both loops
 * put other lines around the one under test, so the reported line number is checked along with the
 * content. Separate tests cover what does not fit a table row, such as key actions, drive plans,
 * size limits and unreadable paths.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/PlayScript.h"

namespace tq {
namespace {

using Kind = PlayStep::Kind;

// A row may leave off its trailing fields, but the defaults are still compared. The row for "click
// PlayButton" therefore also demands an empty text, 0 seconds and a switch that is off.
struct GoodCase {
    const char* line;
    Kind kind;
    // The first word after the step, kept as written even where a number or switch is also read
    // from it: "wait 2.5" gives the name "2.5" as well as 2.5 seconds.
    const char* name;
    const char* text = "";
    double seconds = 0.0;
    bool on = false;
};

// C++ escaping comes on top of the script's own, so \\n here is a backslash and an n in the
// script, which the parser turns into a line break. The rows also fix that a wait without a limit
// gets kPlayDefaultWaitLimitSeconds, that # inside a word or a quoted text is an ordinary
// character ("Score#2" stays whole), and that a trailing carriage return is dropped.
const GoodCase kGood[] = {
    {"wait 2.5", Kind::Wait, "2.5", "", 2.5},
    {"wait 0", Kind::Wait, "0", "", 0.0},
    {"wait-until-scene MainMenu", Kind::WaitUntilScene, "MainMenu", "", kPlayDefaultWaitLimitSeconds},
    {"wait-until-scene demo 12", Kind::WaitUntilScene, "demo", "", 12.0},
    {"wait-until-log \"Loading complete!\" 15", Kind::WaitUntilLog, "Loading complete!", "", 15.0},
    {"wait-until-visible AdCloseButton", Kind::WaitUntilVisible, "AdCloseButton", "", kPlayDefaultWaitLimitSeconds},
    {"click PlayButton", Kind::Click, "PlayButton"},
    {"press Accelerate", Kind::Press, "Accelerate"},
    {"release Accelerate", Kind::Release, "Accelerate"},
    {"drive throttle:2,brake:1", Kind::Drive, "throttle:2,brake:1"},
    {"autopilot on", Kind::Autopilot, "on", "", 0.0, true},
    {"autopilot off", Kind::Autopilot, "off", "", 0.0, false},
    {"ad fill interstitialHigh", Kind::AdFill, "interstitialHigh"},
    {"ad close", Kind::AdClose, ""},
    {"consent accept", Kind::Consent, "accept", "", 0.0, true},
    {"consent deny", Kind::Consent, "deny", "", 0.0, false},
    {"offline on", Kind::Offline, "on", "", 0.0, true},
    {"offline off", Kind::Offline, "off", "", 0.0, false},
    {"background", Kind::Background, ""},
    {"foreground", Kind::Foreground, ""},
    {"expect-log Firebase", Kind::ExpectLog, "Firebase"},
    {"expect-no-log \"failed to load\"", Kind::ExpectNoLog, "failed to load"},
    {"expect-store coins 120", Kind::ExpectStore, "coins", "120"},
    {"expect-store BkMusic 0.25", Kind::ExpectStore, "BkMusic", "0.25"},
    {"expect-scene Startup", Kind::ExpectScene, "Startup"},
    {"expect-visible LoadingScreen", Kind::ExpectVisible, "LoadingScreen"},
    {"expect-hidden ConsentDialog", Kind::ExpectHidden, "ConsentDialog"},
    {"expect-text Title \"Trail Quads\"", Kind::ExpectText, "Title", "Trail Quads"},
    {"expect-text Empty \"\"", Kind::ExpectText, "Empty", ""},
    {"expect-moved Quad 3", Kind::ExpectMoved, "Quad", "", 3.0},
    {"screenshot out/menu.png", Kind::Screenshot, "out/menu.png"},
    {"quit", Kind::Quit, ""},
    // Quoting and comments.
    {"expect-text Title \"Two\\nlines\"", Kind::ExpectText, "Title", "Two\nlines"},
    {"expect-log \"say \\\"hi\\\" \\\\ # not a comment\"", Kind::ExpectLog, "say \"hi\" \\ # not a comment"},
    {"  click   \"Play Button\"   # the big one", Kind::Click, "Play Button"},
    {"click Score#2", Kind::Click, "Score#2"},
    {"wait 1\r", Kind::Wait, "1", "", 1.0},
};

// A new step kind needs a row here to be covered. SCOPED_TRACE adds the row's line to a failure,
// since every row fails at the same source lines.
TEST(PlayScript, EveryStepReadsItsWords) {
    for (const GoodCase& c : kGood) {
        SCOPED_TRACE(c.line);
        PlayScript script;
        std::string error;
        // Behind a comment and a blank line, so the step is on line 3.
        ASSERT_TRUE(parsePlayScript(std::string("# a play\n\n") + c.line + "\n", "f.play", script, error)) << error;
        // An ASSERT, because the next line indexes the first step and must not run on an empty
        // list.
        ASSERT_EQ(script.steps.size(), 1u);
        const PlayStep& s = script.steps[0];
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.line, 3);
        EXPECT_EQ(s.name, c.name);
        EXPECT_EQ(s.text, c.text);
        // Compared exactly, not within a tolerance. That works because values such as 2.5, 0 and
        // 12 have an exact binary form.
        EXPECT_EQ(s.seconds, c.seconds);
        EXPECT_EQ(s.on, c.on);
    }
}

TEST(PlayScript, KeysCodesAndPlansAreReadToo) {
    PlayScript script;
    std::string error;
    ASSERT_TRUE(parsePlayScript("key W down\nkey Escape up\nkey \"Left Shift\" tap\nkey Left tap\n"
                                "ad fail rewardedLow 2\ndrive throttle+left:3,coast:1\n",
                                "f.play", script, error))
        << error;
    ASSERT_EQ(script.steps.size(), 6u);
    EXPECT_EQ(script.steps[0].keyAction, PlayStep::KeyAction::Down);
    EXPECT_EQ(script.steps[1].keyAction, PlayStep::KeyAction::Up);
    EXPECT_EQ(script.steps[2].name, "Left Shift");
    EXPECT_EQ(script.steps[3].keyAction, PlayStep::KeyAction::Tap);
    EXPECT_EQ(script.steps[4].kind, Kind::AdFail);
    EXPECT_EQ(script.steps[4].name, "rewardedLow");
    EXPECT_EQ(script.steps[4].code, 2);
    // The comma separates the plan's parts and the plus joins controls held together:
    // "throttle+left:3,coast:1" is two parts, the first with two keys.
    ASSERT_EQ(script.steps[5].plan.steps.size(), 2u);
    // The vector comparison also checks order, so the keys must come in the order the controls
    // were written: throttle gives W, then left gives A.
    EXPECT_EQ(script.steps[5].plan.steps[0].keys, (std::vector<Key>{Key::W, Key::A}));
    EXPECT_EQ(script.steps[5].line, 6);
}

// One line becomes one step holding the four lengths in order. The values 0 and 60 are the
// inclusive ends of the accepted range; -0.01 and 61 are refused in kBad.
TEST(PlayScript, FrameTimesKeepEachLengthAsWritten) {
    PlayScript script;
    std::string error;
    ASSERT_TRUE(parsePlayScript("frame-times 0.016666668 0.0171 0 60\n", "f.play", script, error)) << error;
    ASSERT_EQ(script.steps.size(), 1u);
    // The expected values are float literals, so this compares what is left after narrowing to
    // float, bit for bit apart from the sign of zero.
    EXPECT_EQ(script.steps[0].frameTimes, (std::vector<float>{0.016666668f, 0.0171f, 0.0f, 60.0f}));
}

// A play without steps is a success, not an error. Whitespace before the # does not stop it from
// opening a comment.
TEST(PlayScript, ABlankOrCommentedFileHasNoSteps) {
    PlayScript script;
    std::string error;
    ASSERT_TRUE(parsePlayScript("\n   \n# nothing\n\t# still nothing\n", "f.play", script, error)) << error;
    EXPECT_TRUE(script.steps.empty());
    ASSERT_TRUE(parsePlayScript("", "f.play", script, error)) << error;
    EXPECT_TRUE(script.steps.empty());
}

struct BadLine {
    const char* line;
    const char* message;  // after "play f.play:2: "
};

// A message repeats the step without its trailing comment and then gives the reason: "wait x #
// why" is reported as "wait x". Limits differ by step: plain wait takes 0, while the limit of a
// wait-until step must be above 0. In the escape rows, four backslashes in this source are two in
// the message, which stand for one in the script.
const BadLine kBad[] = {
    {"jump 3", "jump 3: 'jump' is not a step"},
    {"\"wait\" 3", "\"wait\" 3: 'wait' is not a step"},
    {"wait", "wait: expected wait SECONDS"},
    {"wait 1 2", "wait 1 2: expected wait SECONDS"},
    {"wait soon", "wait soon: 'soon' is not a number of seconds of at least 0"},
    {"wait -1", "wait -1: '-1' is not a number of seconds of at least 0"},
    {"wait-until-scene MainMenu 0", "wait-until-scene MainMenu 0: '0' is not a number of seconds above 0"},
    {"frame-times", "frame-times: expected frame-times SECONDS..."},
    {"frame-times 0.016 -0.01", "frame-times 0.016 -0.01: '-0.01' is not a frame's length in seconds (0 to 60)"},
    {"frame-times 61", "frame-times 61: '61' is not a frame's length in seconds (0 to 60)"},
    {"frame-times 0.02x", "frame-times 0.02x: '0.02x' is not a frame's length in seconds (0 to 60)"},
    {"wait-until-log \"\"", "wait-until-log \"\": the text is empty"},
    {"click", "click: expected click NAME"},
    {"click \"\"", "click \"\": the name is empty"},
    {"click A B", "click A B: expected click NAME"},
    {"key Hyper down", "key Hyper down: 'Hyper' is not a key (names as in the controls file: W, Space, Escape, Left, "
                       "Up, ...)"},
    {"key W hold", "key W hold: 'hold' is not down, up or tap"},
    {"key W", "key W: expected key KEY down|up|tap"},
    {"drive fly:3", "drive fly:3: 'fly' is not a control (throttle, reverse, brake, left, right, coast, lights, signal, extra, siren)"},
    {"autopilot maybe", "autopilot maybe: 'maybe' is not on or off"},
    {"consent later", "consent later: 'later' is not accept or deny"},
    {"offline yes", "offline yes: 'yes' is not on or off"},
    {"ad open banner", "ad open banner: expected ad fill UNIT, ad fail UNIT CODE or ad close"},
    {"ad fill", "ad fill: expected ad fill UNIT, ad fail UNIT CODE or ad close"},
    {"ad fail banner", "ad fail banner: expected ad fill UNIT, ad fail UNIT CODE or ad close"},
    {"ad fail banner three", "ad fail banner three: 'three' is not an error code (a whole number)"},
    {"background now", "background now: expected background"},
    {"expect-store gold 5", "expect-store gold 5: 'gold' is not a progress key"},
    {"expect-store coins many", "expect-store coins many: 'many' is not a whole number (coins holds whole numbers)"},
    {"expect-store coins 1.5", "expect-store coins 1.5: '1.5' is not a whole number (coins holds whole numbers)"},
    {"expect-store BkMusic loud", "expect-store BkMusic loud: 'loud' is not a number"},
    {"expect-text Title", "expect-text Title: expected expect-text NAME TEXT"},
    {"expect-moved Quad -2", "expect-moved Quad -2: '-2' is not a distance in metres of at least 0"},
    {"quit now", "quit now: expected quit"},
    {"expect-log \"no end", "expect-log \"no end: a quoted text has no closing quote"},
    // Shown escaped as the command line's messages are: a backslash doubled.
    {"expect-log \"tab\\t\"", "expect-log \"tab\\\\t\": \\\\t is not an escape (use \\\\n, \\\\\" or \\\\\\\\)"},
    {"expect-log \"ends\\", "expect-log \"ends\\\\: a text ends with a lone \\\\"},
    {"click Big\"Button\"", "click Big\"Button\": a quote inside a word (quote the whole text)"},
    {"expect-text Title \"a\"b", "expect-text Title \"a\"b: a closing quote must be followed by a space or the end of "
                                 "the line"},
    {"wait x # why", "wait x: 'x' is not a number of seconds of at least 0"},
    // Every duration ends: no more than the longest a step may last.
    {"wait 1e308", "wait 1e308: '1e308' seconds is more than the 1000000 a step may last"},
    {"wait 1000000.5", "wait 1000000.5: '1000000.5' seconds is more than the 1000000 a step may last"},
    {"wait-until-scene demo 2e6", "wait-until-scene demo 2e6: '2e6' seconds is more than the 1000000 a step may last"},
    {"wait-until-log done 1e300", "wait-until-log done 1e300: '1e300' seconds is more than the 1000000 a step may last"},
    {"wait-until-visible X 1e7", "wait-until-visible X 1e7: '1e7' seconds is more than the 1000000 a step may last"},
    {"drive throttle:1e9", "drive throttle:1e9: a part of the plan lasts more than the 1000000 seconds a step may last"},
    // Control bytes are shown escaped, so the message stays one line.
    {"jump\x1b[2J", "jump\\x1b[2J: 'jump\\x1b[2J' is not a step"},
    {"click \"a\\nb\" c", "click \"a\\\\nb\" c: expected click NAME"},
};

// The line is put between two valid waits, so the number must be 2 and neither neighbour may
// rescue the parse or add to the message. EXPECT instead of ASSERT lets the remaining rows run
// after a mismatch.
TEST(PlayScript, EachMalformedLineGetsOneMessageNamingFileLineAndStep) {
    for (const BadLine& c : kBad) {
        SCOPED_TRACE(c.line);
        PlayScript script;
        std::string error;
        EXPECT_FALSE(parsePlayScript(std::string("wait 1\n") + c.line + "\nwait 2\n", "f.play", script, error));
        EXPECT_EQ(error, std::string("play f.play:2: ") + c.message);
    }
}

// The upper limit is inclusive: 1000000 passes here, while 1000000.5 is refused in kBad. The
// second line checks that a scene wait's limit has the same bound and may be written with an
// exponent.
TEST(PlayScript, TheLongestWaitIsAccepted) {
    PlayScript script;
    std::string error;
    ASSERT_TRUE(parsePlayScript("wait 1000000\nwait-until-scene demo 1e6\n", "f.play", script, error)) << error;
    EXPECT_EQ(script.steps[0].seconds, 1e6);
}

// A line of a megabyte gives a message of a few hundred bytes, and a file's name with a line
// break in it does not split the message.
TEST(PlayScript, AHugeLineOrAStrangeFileNameStillGivesOneShortLine) {
    PlayScript script;
    std::string error;
    // 1 << 20 is 1048576 characters. With the five of "jump " the line has 1048581 bytes, the
    // count expected in the shortened message, which leaves out the line break.
    const std::string huge(1 << 20, 'x');
    EXPECT_FALSE(parsePlayScript("jump " + huge + "\n", "f.play", script, error));
    EXPECT_LT(error.size(), 1000u);
    // rfind with position 0 can match only at the start, so this is a prefix test that does not
    // search the rest. A failure prints just the first 100 characters.
    EXPECT_EQ(error.rfind("play f.play:1: jump xxx", 0), 0u) << error.substr(0, 100);
    EXPECT_NE(error.find("... (1048581 bytes)"), std::string::npos);

    EXPECT_FALSE(parsePlayScript("jump\n", "odd\nname.play", script, error));
    EXPECT_EQ(error, "play odd\\nname.play:1: jump: 'jump' is not a step");
}

// These messages carry no line number, since no line was read. A missing file and a folder get
// different reasons; the paths assume a Unix-like file system where "/" is a folder.
TEST(PlayScript, AFileThatCannotBeReadIsNamed) {
    PlayScript script;
    std::string error;
    EXPECT_FALSE(loadPlayScript("/nonexistent/run.play", script, error));
    EXPECT_EQ(error, "play /nonexistent/run.play: cannot read it: it does not exist");
    EXPECT_FALSE(loadPlayScript("/", script, error));
    EXPECT_EQ(error, "play /: cannot read it: it is a folder, not a file");
}

}  // namespace
}  // namespace tq
