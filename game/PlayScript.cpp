/*
 * Turns the text of a play file into the list of steps a run plays, or into a single message about
 * the first line that is wrong. Loading reads the whole file and hands its text to the parser,
 * which takes it line by line: a line is split into words, its first word picks a row of the forms
 * table, the number of words is checked, and that row's reader fills in the step. The order
 * matters, because readers rely on the count and on the kind and name already set. Nothing is
 * shared between lines but the growing list of steps.
 */
#include "game/PlayScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/FileReader.h"
#include "platform/core/PrintableText.h"
#include "platform/input/Key.h"
#include "progress/ProgressKeys.h"

namespace tq {

namespace {

// What a message shows of the file's name, the step and the reason at most, in bytes: a line of
// a megabyte would otherwise make a message of two.
constexpr std::size_t kShownFileBytes = 200;
constexpr std::size_t kShownStepBytes = 200;
constexpr std::size_t kShownWhyBytes = 300;

using Kind = PlayStep::Kind;

// Whether a word was quoted outlives the splitting, since a quoted first word is not taken as a
// step's name.
struct Word {
    std::string text;
    bool quoted = false;
};

// The carriage return is here because lines are cut at '\n' alone: in a file with CRLF endings it
// would otherwise stick to the last word.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The result is a view into the caller's text, so it must be copied if it is to outlive that text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Reads the quoted text whose opening quote is at line[i], with \n, \" and \\ inside it; leaves
// `i` after its closing quote. False with the reason.
bool readQuoted(std::string_view line, std::size_t& i, std::string& text, std::string& why) {
    // Steps over the opening quote, so that the loop does not take it for the closing one.
    ++i;
    while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
            // Without this check, "a"b would quietly become two words. A comment right after the
            // quote, as in "a"#b, is refused too.
            if (i == line.size() || isSpace(line[i])) return true;
            why = "a closing quote must be followed by a space or the end of the line";
            return false;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash at the very end of the line has nothing after it; '\0' stands for that and
        // picks its own reason below.
        const char next = i < line.size() ? line[i++] : '\0';
        if (next == 'n') text += '\n';
        else if (next == '"' || next == '\\') text += next;
        else {
            why = next == '\0' ? std::string("a text ends with a lone \\")
                               : "\\" + std::string(1, next) + " is not an escape (use \\n, \\\" or \\\\)";
            return false;
        }
    }
    // Lines are cut before they are split, so a quoted text cannot run on to the next line; a line
    // break inside it is written \n.
    why = "a quoted text has no closing quote";
    return false;
}

// Reads the bare word that starts at line[i], up to white space; false at a quote inside it.
bool readBare(std::string_view line, std::size_t& i, std::string& text, std::string& why) {
    // Only white space ends the word: in a#b the # is part of it, and a backslash is an ordinary
    // character here.
    while (i < line.size() && !isSpace(line[i])) {
        if (line[i] == '"') {
            why = "a quote inside a word (quote the whole text)";
            return false;
        }
        text += line[i++];
    }
    return true;
}

// Splits a line into words: a bare word ends at white space; a quoted one runs to its closing
// quote. A `#` that starts a word starts a comment. `source` is the line without its comment.
bool splitWords(std::string_view line, std::vector<Word>& words, std::string& source, std::string& why) {
    std::size_t i = 0;
    std::size_t end = line.size();
    while (i < line.size()) {
        if (isSpace(line[i])) {
            ++i;
            continue;
        }
        // Tested only where a word would start, so a # within quotes or in the middle of a bare
        // word is kept.
        if (line[i] == '#') {
            end = i;
            break;
        }
        Word word;
        word.quoted = line[i] == '"';
        // Both readers move `i` past what they took. When one fails, where a comment would begin
        // is not known, so the message shows the whole line.
        if (!(word.quoted ? readQuoted(line, i, word.text, why) : readBare(line, i, word.text, why))) {
            source = trim(line);
            return false;
        }
        // An empty quoted text is pushed as well and counts as a word; this is how a step can be
        // given an empty text.
        words.push_back(std::move(word));
    }
    source = trim(line.substr(0, end));
    return true;
}

// The whole text must be the number: "1.5s" stops at the s and is refused, and so is an empty
// text. from_chars also reads "inf" and "nan", which isfinite turns away. `value` may have been
// written even when the answer is false.
bool parseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// A duration of a step: a number from 0 (or above it) to the longest a play may wait.
bool parseDuration(const std::string& text, double& value, bool positive, std::string& why) {
    // Read into a local first, so `value` keeps what it held when the text is refused.
    double read = 0.0;
    if (!parseNumber(text, read) || read < 0.0 || (positive && read == 0.0)) {
        why = "'" + text + "' is not a number of seconds " + (positive ? "above 0" : "of at least 0");
        return false;
    }
    // The longest duration itself is still allowed.
    if (read > kPlayLongestSeconds) {
        why = "'" + text + "' seconds is more than the " + std::to_string(static_cast<long long>(kPlayLongestSeconds)) +
              " a step may last";
        return false;
    }
    value = read;
    return true;
}

// At most `limit` bytes of `text` (not splitting a character), escaped.
std::string cut(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return printable(text);
    // Steps back over UTF-8 continuation bytes to the start of a character. With a limit of 200
    // and a three-byte character starting at byte 199, text[200] is a continuation byte, so `end`
    // becomes 199 and the whole character is dropped.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    // The limit counts bytes before escaping, and the size told is that of the full text, so the
    // result can be longer than `limit`.
    return printable(text.substr(0, end)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// The word `index` places after the step's own word; empty where there is none.
std::string wordAt(const std::vector<Word>& words, std::size_t index) {
    // A word written as "" also gives an empty string, so this cannot tell it from one that is not
    // there; the count check does that.
    return index < words.size() ? words[index].text : std::string();
}

// The step's name, text or file, which may not be empty.
bool notEmpty(const PlayStep& step, const std::string& what, std::string& why) {
    // The count check does not cover this, because "" counts as a word.
    if (!step.name.empty()) return true;
    why = what + " is empty";
    return false;
}

// Either of two words for a switch ("on"/"off"); false for anything else.
bool pickSwitch(const std::string& word, const char* yes, const char* no, bool& value) {
    // The match is exact, so "On" is neither; `value` is then left as it was.
    if (word == yes) value = true;
    else if (word == no) value = false;
    else return false;
    return true;
}

// Each reader fills `step` from the words of its line (the step's own word first, its name
// already taken from the next); false with the reason.
using StepReader = bool (*)(const std::vector<Word>& words, PlayStep& step, std::string& why);

// For steps that take no words: their row allows none, so extra ones are refused before this is
// reached.
bool readNothing(const std::vector<Word>&, PlayStep&, std::string&) { return true; }

bool readName(const std::vector<Word>&, PlayStep& step, std::string& why) { return notEmpty(step, "the name", why); }

bool readText(const std::vector<Word>&, PlayStep& step, std::string& why) { return notEmpty(step, "the text", why); }

bool readFileName(const std::vector<Word>&, PlayStep& step, std::string& why) {
    return notEmpty(step, "the file name", why);
}

bool readWait(const std::vector<Word>& words, PlayStep& step, std::string& why) {
    // Zero is a valid wait here, unlike a wait-until's limit, which must be above it.
    return parseDuration(wordAt(words, 1), step.seconds, false, why);
}

// A wait-until's limit, after its name or text: the default when it is not given.
bool readWaitLimit(const std::vector<Word>& words, PlayStep& step, std::string& why) {
    step.seconds = kPlayDefaultWaitLimitSeconds;
    // Two words are the step's own and its name or text; a third is the limit.
    if (words.size() <= 2) return true;
    return parseDuration(words[2].text, step.seconds, true, why);
}

bool readNameAndLimit(const std::vector<Word>& words, PlayStep& step, std::string& why) {
    // The name is checked first, so when both are wrong the message is about the name.
    return readName(words, step, why) && readWaitLimit(words, step, why);
}

bool readTextAndLimit(const std::vector<Word>& words, PlayStep& step, std::string& why) {
    return readText(words, step, why) && readWaitLimit(words, step, why);
}

bool readFrameTimes(const std::vector<Word>& words, PlayStep& step, std::string& why) {
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i].text;
        float value = 0.0f;
        const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // Written as !(value >= 0) so that "nan" is refused along with negative numbers, since
        // every comparison with it is false; "inf" falls to the upper bound. A length of 0 passes.
        if (ec != std::errc() || ptr != word.data() + word.size() || !(value >= 0.0f) ||
            value > kPlayLongestFrameSeconds) {
            why = "'" + word + "' is not a frame's length in seconds (0 to 60)";
            return false;
        }
        step.frameTimes.push_back(value);
    }
    return true;
}

// An unknown key is refused at loading instead of in the middle of a run. The step keeps the
// keyboard's name for the key, not the Key found for it.
bool readKey(const std::vector<Word>& words, PlayStep& step, std::string& why) {
    if (keyForKeyboardName(step.name) == Key::Unknown) {
        why = "'" + step.name + "' is not a key (names as in the controls file: W, Space, Escape, Left, Up, ...)";
        return false;
    }
    const std::string action = wordAt(words, 2);
    if (action == "down") step.keyAction = PlayStep::KeyAction::Down;
    else if (action == "up") step.keyAction = PlayStep::KeyAction::Up;
    else if (action == "tap") step.keyAction = PlayStep::KeyAction::Tap;
    else {
        why = "'" + action + "' is not down, up or tap";
        return false;
    }
    return true;
}

// The plan is a single word of the line, so one with spaces in it has to be quoted.
bool readDrivePlan(const std::vector<Word>&, PlayStep& step, std::string& why) {
    if (!parseDrivePlan(step.name, step.plan, why)) return false;
    for (const DrivePlan::Step& part : step.plan.steps) {
        // The limit holds for each part by itself; the sum of the parts is not checked.
        if (part.seconds > kPlayLongestSeconds) {
            why = "a part of the plan lasts more than the " +
                  std::to_string(static_cast<long long>(kPlayLongestSeconds)) + " seconds a step may last";
            return false;
        }
    }
    return true;
}

bool readOnOff(const std::vector<Word>&, PlayStep& step, std::string& why) {
    if (pickSwitch(step.name, "on", "off", step.on)) return true;
    why = "'" + step.name + "' is not on or off";
    return false;
}

bool readAcceptDeny(const std::vector<Word>&, PlayStep& step, std::string& why) {
    if (pickSwitch(step.name, "accept", "deny", step.on)) return true;
    why = "'" + step.name + "' is not accept or deny";
    return false;
}

// Shared by the table's row and readAdStep, so a wrong count gets the same usage whichever of the
// two notices it.
constexpr std::string_view kAdUsage = "ad fill UNIT, ad fail UNIT CODE or ad close";

// ad fill UNIT, ad fail UNIT CODE, ad close: the word after "ad" picks the step.
bool readAdStep(const std::vector<Word>& words, PlayStep& step, std::string& why) {
    // The table lets 1 to 3 words through for all three forms, so the exact count is checked here:
    // "ad fill" without a unit passes there and is refused here.
    const std::size_t count = words.size() - 1;
    const std::string action = wordAt(words, 1);
    const bool fill = action == "fill" && count == 2;
    const bool fail = action == "fail" && count == 3;
    const bool close = action == "close" && count == 1;
    if (!fill && !fail && !close) {
        why = "expected " + std::string(kAdUsage);
        return false;
    }
    // Replaces the kind set from the table's row, and then the name, which until now held the
    // action word. For "ad close" the name becomes empty.
    step.kind = fill ? Kind::AdFill : fail ? Kind::AdFail : Kind::AdClose;
    step.name = wordAt(words, 2);
    if (fail) {
        // Index 3 exists because `fail` is true only with three words after "ad".
        const std::string& code = words[3].text;
        auto [ptr, ec] = std::from_chars(code.data(), code.data() + code.size(), step.code);
        if (ec != std::errc() || ptr != code.data() + code.size()) {
            why = "'" + code + "' is not an error code (a whole number)";
            return false;
        }
    }
    // Closing an ad names no unit, so an empty name is right for it.
    if ((fill || fail) && step.name.empty()) {
        why = "the ad unit is empty";
        return false;
    }
    return true;
}

// expect-store KEY VALUE: a value the key can hold, kept as written.
bool readStoreValue(const std::vector<Word>& words, PlayStep& step, std::string& why) {
    const std::string& key = step.name;
    // The key's type decides how the value is checked, so a key of neither type is refused first.
    const bool whole = ProgressKeys::isIntKey(key);
    if (!whole && !ProgressKeys::isFloatKey(key)) {
        why = "'" + key + "' is not a progress key";
        return false;
    }
    const std::string value = wordAt(words, 2);
    // For a whole-number key "3.5" reads as 3 and stops at the point, so it is refused, as is a
    // number too large for an int. A float key takes both "3" and "3.5".
    if (whole) {
        int wholeValue = 0;
        const char* end = value.data() + value.size();
        auto [ptr, ec] = std::from_chars(value.data(), end, wholeValue);
        if (ec != std::errc() || ptr != end) {
            why = "'" + value + "' is not a whole number (" + key + " holds whole numbers)";
            return false;
        }
    } else if (double number = 0.0; !parseNumber(value, number)) {
        why = "'" + value + "' is not a number";
        return false;
    }
    step.text = value;
    return true;
}

// Only the name must not be empty: expect-text NAME "" is valid and expects an empty text.
bool readLabelText(const std::vector<Word>& words, PlayStep& step, std::string& why) {
    step.text = wordAt(words, 2);
    return readName(words, step, why);
}

// The distance is kept in `seconds`, so for this kind of step that field holds metres.
bool readDistance(const std::vector<Word>& words, PlayStep& step, std::string& why) {
    const std::string distance = wordAt(words, 2);
    if (!parseNumber(distance, step.seconds) || step.seconds < 0.0) {
        why = "'" + distance + "' is not a distance in metres of at least 0";
        return false;
    }
    return readName(words, step, why);
}

// The forms of the steps; the usage is what a wrong number of words is told.
struct StepForm {
    std::string_view word;
    Kind kind;
    // Both ends are allowed. A reader may index words up to minWords without checking, but not
    // those beyond it.
    std::size_t minWords, maxWords;  // after the step's own word
    std::string_view usage;
    StepReader read;
};
// A new step needs a row here with its kind and a reader. Where maxWords is above minWords, the
// reader has to cope with the optional words itself.
constexpr StepForm kForms[] = {
    {"wait", Kind::Wait, 1, 1, "wait SECONDS", readWait},
    {"frame-times", Kind::FrameTimes, 1, kPlayMostFrameTimes, "frame-times SECONDS...", readFrameTimes},
    {"wait-until-scene", Kind::WaitUntilScene, 1, 2, "wait-until-scene NAME [SECONDS]", readNameAndLimit},
    {"wait-until-log", Kind::WaitUntilLog, 1, 2, "wait-until-log TEXT [SECONDS]", readTextAndLimit},
    {"wait-until-visible", Kind::WaitUntilVisible, 1, 2, "wait-until-visible NAME [SECONDS]", readNameAndLimit},
    {"click", Kind::Click, 1, 1, "click NAME", readName},
    {"press", Kind::Press, 1, 1, "press NAME", readName},
    {"release", Kind::Release, 1, 1, "release NAME", readName},
    {"key", Kind::Key, 2, 2, "key KEY down|up|tap", readKey},
    {"drive", Kind::Drive, 1, 1, "drive PLAN", readDrivePlan},
    {"autopilot", Kind::Autopilot, 1, 1, "autopilot on|off", readOnOff},
    {"ad", Kind::AdFill, 1, 3, kAdUsage, readAdStep},
    {"consent", Kind::Consent, 1, 1, "consent accept|deny", readAcceptDeny},
    {"offline", Kind::Offline, 1, 1, "offline on|off", readOnOff},
    {"background", Kind::Background, 0, 0, "background", readNothing},
    {"foreground", Kind::Foreground, 0, 0, "foreground", readNothing},
    {"expect-log", Kind::ExpectLog, 1, 1, "expect-log TEXT", readText},
    {"expect-no-log", Kind::ExpectNoLog, 1, 1, "expect-no-log TEXT", readText},
    {"expect-store", Kind::ExpectStore, 2, 2, "expect-store KEY VALUE", readStoreValue},
    {"expect-scene", Kind::ExpectScene, 1, 1, "expect-scene NAME", readName},
    {"expect-visible", Kind::ExpectVisible, 1, 1, "expect-visible NAME", readName},
    {"expect-hidden", Kind::ExpectHidden, 1, 1, "expect-hidden NAME", readName},
    {"expect-active", Kind::ExpectActive, 1, 1, "expect-active NAME", readName},
    {"expect-inactive", Kind::ExpectInactive, 1, 1, "expect-inactive NAME", readName},
    {"expect-text", Kind::ExpectText, 2, 2, "expect-text NAME TEXT", readLabelText},
    {"expect-moved", Kind::ExpectMoved, 2, 2, "expect-moved NAME METRES", readDistance},
    {"screenshot", Kind::Screenshot, 1, 1, "screenshot FILE", readFileName},
    {"quit", Kind::Quit, 0, 0, "quit", readNothing},
};

}  // namespace

// Each part is cut by itself, so a very long step cannot push the reason out of the message.
std::string playMessage(const std::string& file, int line, std::string_view step, std::string_view why) {
    return "play " + cut(file, kShownFileBytes) + ":" + std::to_string(line) + ": " + cut(step, kShownStepBytes) + ": " +
           cut(why, kShownWhyBytes);
}

// Stops at the first bad line; `script` then still holds the steps read before it, so it is of use
// only when the result is true. `error` is written only on failure. An empty text gives true and
// no steps.
bool parsePlayScript(std::string_view text, const std::string& file, PlayScript& script, std::string& error) {
    script.file = file;
    script.steps.clear();
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line need not end in a line break.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // Moved on before the line is parsed, since a blank line leaves the loop body early. For
        // "wait 1\nquit" `start` goes 0, 7, 12, and 12 is past the 11 bytes, which ends the loop.
        start = end + 1;
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++lineNumber;

        std::vector<Word> words;
        PlayStep step;
        step.line = lineNumber;
        std::string why;
        // Captures by reference, so it reports `why` and the step's source as they stand when it
        // is called.
        auto fail = [&] {
            error = playMessage(file, lineNumber, step.source, why);
            return false;
        };
        if (!splitWords(line, words, step.source, why)) return fail();
        // Nothing but white space or a comment: no step, and no error.
        if (words.empty()) continue;
        const Word& head = words.front();
        const auto form = std::find_if(std::begin(kForms), std::end(kForms),
                                       [&](const StepForm& f) { return !head.quoted && f.word == head.text; });
        if (form == std::end(kForms)) {
            why = "'" + head.text + "' is not a step";
            return fail();
        }
        const std::size_t count = words.size() - 1;
        // Must come before the reader, since some readers index words without looking at the
        // count.
        if (count < form->minWords || count > form->maxWords) {
            why = "expected " + std::string(form->usage);
            return fail();
        }
        step.kind = form->kind;
        // Set for every form, as most readers check or parse the name instead of the words; it is
        // empty for a step without words.
        step.name = wordAt(words, 1);
        if (!form->read(words, step, why)) return fail();
        script.steps.push_back(std::move(step));
    }
    return true;
}

// When the file cannot be read, `script` is left untouched and the message has no line number, as
// no line is to blame.
bool loadPlayScript(const std::string& file, PlayScript& script, std::string& error) {
    const FileReadResult read = readFile(file);
    if (!read) {
        error = "play " + cut(file, kShownFileBytes) + ": cannot read it: " + (read.missing() ? "it does not exist" : read.problem);
        return false;
    }
    return parsePlayScript(read.text, file, script, error);
}

}  // namespace tq
