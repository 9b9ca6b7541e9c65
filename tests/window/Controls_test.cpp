/*
 * Checks how the controls file is turned into key and gamepad settings, and what is logged when it
 * cannot be used as written. Each case puts a file, or something that only looks like one, where
 * the loader will read it, and then compares the returned settings and the log. Loading always
 * yields usable settings: a bad entry costs only itself, and an unreadable file gives the
 * defaults.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/backends/headless/Harness.h"
#include "platform/backends/sdl/ControlsFile.h"

namespace tq {
namespace {

TEST(ControlsFile, EntriesOverrideDefaultsAndBadOnesAreReportedAndIgnored) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        std::function<void(const ControlsConfig&)> check;
        const char* message;  // fragment of the one warning expected; null: none
    };
    // What a bad entry falls back to depends on its kind. A key remap has no default, so "Wq"
    // leaves none, while a gamepad input returns to its own key, Space for the A button. A
    // threshold of 3 lies outside 0 to 1 and becomes 0.4. A missing file is no mistake and must
    // log nothing.
    const Case cases[] = {
        {"no file: the game's keys", nullptr,
         [](const ControlsConfig& c) {
             EXPECT_TRUE(c.keyRemaps.empty());
             EXPECT_EQ(c.padKey(PadInput::RightTrigger), Key::W);
             EXPECT_EQ(c.padKey(PadInput::LeftStickLeft), Key::A);
             EXPECT_EQ(c.padKey(PadInput::ButtonA), Key::Space);
             EXPECT_EQ(c.padKey(PadInput::Back), Key::R);
         },
         nullptr},
        {"a remapped key and pad input", R"({"keys": {"Z": "W"}, "gamepad": {"a": "H", "b": null}})",
         [](const ControlsConfig& c) {
             EXPECT_EQ(c.keyRemaps.at("Z"), Key::W);
             EXPECT_EQ(c.padKey(PadInput::ButtonA), Key::H);
             // A null is a good entry, not a mistake: the input ends up with no key and there is
             // no warning.
             EXPECT_EQ(c.padKey(PadInput::ButtonB), Key::Unknown);
         },
         nullptr},
        {"not JSON", "{keys: W", [](const ControlsConfig& c) { EXPECT_EQ(c.padKey(PadInput::ButtonA), Key::Space); },
         "is not valid JSON (line 1, column 2: invalid literal; last read: '{k'; expected string literal); using the default controls."},
        {"an unknown game key", R"({"keys": {"Z": "Wq"}})",
         [](const ControlsConfig& c) { EXPECT_TRUE(c.keyRemaps.empty()); },
         "key 'keys.Z' should be a key name such as \"W\", \"Space\", \"UpArrow\", or null; using none."},
        {"a key that is not a string", R"({"gamepad": {"a": 5}})",
         [](const ControlsConfig& c) { EXPECT_EQ(c.padKey(PadInput::ButtonA), Key::Space); },
         "key 'gamepad.a' should be a key name such as \"W\", \"Space\", \"UpArrow\", or null; using \"Space\"."},
        {"an unknown pad input", R"({"gamepad": {"paddle": "W"}})", [](const ControlsConfig&) {},
         "key 'gamepad.paddle' is not a gamepad input"},
        {"a threshold out of range", R"({"stickThreshold": 3})",
         [](const ControlsConfig& c) { EXPECT_FLOAT_EQ(c.stickThreshold, ControlsConfig{}.stickThreshold); },
         "key 'stickThreshold' should be a number between 0 and 1; using 0.4."},
        {"a good threshold", R"({"triggerThreshold": 0.5})",
         [](const ControlsConfig& c) { EXPECT_FLOAT_EQ(c.triggerThreshold, 0.5f); }, nullptr},
        {"an unknown setting", R"({"mouse": 1})", [](const ControlsConfig&) {}, "key 'mouse' is not known; it is ignored."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const auto file = h.dataDir() / "controls.json";
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the loader opens the file.
        if (c.text != nullptr) std::ofstream(file) << c.text;
        const ControlsConfig config = loadControls(file, h.log());
        c.check(config);
        if (c.message == nullptr) {
            EXPECT_TRUE(h.log().lines().empty());
        } else {
            // Exactly one warning is allowed. The assertion also ends the test before an empty log
            // could be indexed below.
            ASSERT_EQ(h.log().lines().size(), 1u);
            EXPECT_NE(h.log().lines()[0].text.find(c.message), std::string::npos) << h.log().lines()[0].text;
            EXPECT_NE(h.log().lines()[0].text.find(file.string()), std::string::npos) << "names the file";
        }
    }
}

TEST(ControlsFile, APipeOrADeviceIsRefusedAtOnceWithTheDefaults) {
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "a named pipe" : "an endless device");
        Harness h;
        const auto file = h.dataDir() / "controls.json";
        // Opening a pipe that has no writer waits forever, and /dev/zero never comes to an end. A
        // loader that simply read the path would hang here rather than fail, so it has to look at
        // the kind of file first. The device is reached through a link, which the check must
        // follow.
        if (pipe) ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else std::filesystem::create_symlink("/dev/zero", file);
        const ControlsConfig c = loadControls(file, h.log());
        EXPECT_EQ(c.padKey(PadInput::ButtonA), Key::Space);
        ASSERT_EQ(h.log().lines().size(), 1u);
        // The whole line is compared, not a fragment, so the path, the kind of file and the
        // fallback must all be named.
        EXPECT_EQ(h.log().lines()[0].text, "Controls '" + file.string() + "' could not be read (it is a " +
                                                (pipe ? "named pipe" : "device") +
                                                ", not a file); using the default controls.");
    }
}

TEST(ControlsFile, TheShippedExampleReadsWithoutComplaint) {
    Harness h;
    // Reads the example from the data directory itself rather than a copy, so an edit to it that
    // the loader would complain about fails here.
    const ControlsConfig c = loadControls(std::filesystem::path(TQ_DATA_DIR) / "controls" / "controls.example.json", h.log());
    EXPECT_TRUE(h.log().lines().empty());
    EXPECT_EQ(c.keyRemaps.at("Z"), Key::W);
    EXPECT_EQ(c.padKey(PadInput::Back), Key::R);
    EXPECT_EQ(c.padKey(PadInput::LeftShoulder), Key::Unknown);
}

}  // namespace
}  // namespace tq
