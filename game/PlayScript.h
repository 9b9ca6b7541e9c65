#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/DrivePlan.h"

namespace tq {

// One line of a play file: what to do, or what must hold, at that point of the run.
struct PlayStep {
    enum class Kind {
        Wait,              // wait S
        FrameTimes,        // frame-times S... (the lengths of the next frames, as a recorded run had them)
        WaitUntilScene,    // wait-until-scene NAME [S]
        WaitUntilLog,      // wait-until-log TEXT [S]
        WaitUntilVisible,  // wait-until-visible NAME [S]
        Click,             // click NAME
        Press,             // press NAME
        Release,           // release NAME
        Key,               // key KEY down|up|tap
        Drive,             // drive PLAN
        Autopilot,         // autopilot on|off
        AdFill,            // ad fill UNIT
        AdFail,            // ad fail UNIT CODE
        AdClose,           // ad close
        Consent,           // consent accept|deny
        Offline,           // offline on|off
        Background,        // background
        Foreground,        // foreground
        ExpectLog,         // expect-log TEXT
        ExpectNoLog,       // expect-no-log TEXT
        ExpectStore,       // expect-store KEY VALUE
        ExpectScene,       // expect-scene NAME
        ExpectVisible,     // expect-visible NAME
        ExpectHidden,      // expect-hidden NAME
        ExpectActive,      // expect-active NAME
        ExpectInactive,    // expect-inactive NAME
        ExpectText,        // expect-text NAME TEXT
        ExpectMoved,       // expect-moved NAME METRES
        Screenshot,        // screenshot FILE
        Quit,              // quit
    };
    enum class KeyAction { Down, Up, Tap };

    Kind kind = Kind::Quit;
    int line = 0;
    std::string source;  // the step as written, without its comment
    // The step's words after its name, quotes taken off: a name, a text, a unit, a key, a file.
    std::string name;
    std::string text;                    // expect-text's TEXT, expect-store's VALUE
    double seconds = 0.0;                // wait's S, a wait-until's limit, expect-moved's METRES
    bool on = false;                     // autopilot, offline; consent: accept
    int code = 0;                        // ad fail's CODE
    KeyAction keyAction = KeyAction::Tap;
    DrivePlan plan;
    std::vector<float> frameTimes;       // frame-times' seconds, one a frame
};

struct PlayScript {
    std::string file;  // as named on the command line, for messages
    std::vector<PlayStep> steps;
};

// The longest frame a frame-times step takes, in seconds (a stalled window's frame).
inline constexpr float kPlayLongestFrameSeconds = 60.0f;
// How many frame lengths one frame-times step may list.
inline constexpr std::size_t kPlayMostFrameTimes = 1000;

// How long a wait-until step waits by default, in seconds.
inline constexpr double kPlayDefaultWaitLimitSeconds = 30.0;
// The longest duration a step may give (a wait, a wait-until's limit, a drive plan): eleven and a
// half days, fewer frames at the default frame length than a headless run may make, so every
// wait of a play file ends.
inline constexpr double kPlayLongestSeconds = 1e6;

// "play FILE:LINE: <step>: <why>", with the file's name, the step and the reason escaped as the
// command line's messages are (so the message stays one line) and each cut to a readable length.
std::string playMessage(const std::string& file, int line, std::string_view step, std::string_view why);

// Reads the steps of `text`. False at the first line that does not parse, with one line in
// `error`: "play FILE:LINE: <step>: <why>".
bool parsePlayScript(std::string_view text, const std::string& file, PlayScript& script, std::string& error);
// Reads `file` and its steps; false with one line in `error` when it cannot be read or parsed.
bool loadPlayScript(const std::string& file, PlayScript& script, std::string& error);

}  // namespace tq
