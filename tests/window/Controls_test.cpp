#include <gtest/gtest.h>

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
             EXPECT_EQ(c.padKey(PadInput::ButtonB), Key::Unknown);
         },
         nullptr},
        {"not JSON", "{keys: W", [](const ControlsConfig& c) { EXPECT_EQ(c.padKey(PadInput::ButtonA), Key::Space); },
         "not a JSON object; using the default controls"},
        {"an unknown game key", R"({"keys": {"Z": "Wq"}})",
         [](const ControlsConfig& c) { EXPECT_TRUE(c.keyRemaps.empty()); },
         "keys.Z: 'Wq' is not a key name"},
        {"a key that is not a string", R"({"gamepad": {"a": 5}})",
         [](const ControlsConfig& c) { EXPECT_EQ(c.padKey(PadInput::ButtonA), Key::Space); },
         "gamepad.a: expected a key name"},
        {"an unknown pad input", R"({"gamepad": {"paddle": "W"}})", [](const ControlsConfig&) {},
         "gamepad.paddle: not a gamepad input"},
        {"a threshold out of range", R"({"stickThreshold": 3})",
         [](const ControlsConfig& c) { EXPECT_FLOAT_EQ(c.stickThreshold, ControlsConfig{}.stickThreshold); },
         "stickThreshold: expected a number between 0 and 1"},
        {"a good threshold", R"({"triggerThreshold": 0.5})",
         [](const ControlsConfig& c) { EXPECT_FLOAT_EQ(c.triggerThreshold, 0.5f); }, nullptr},
        {"an unknown setting", R"({"mouse": 1})", [](const ControlsConfig&) {}, "mouse: not a controls setting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const auto file = h.dataDir() / "controls.json";
        if (c.text != nullptr) std::ofstream(file) << c.text;
        const ControlsConfig config = loadControls(file, h.log());
        c.check(config);
        if (c.message == nullptr) {
            EXPECT_TRUE(h.log().lines().empty());
        } else {
            ASSERT_EQ(h.log().lines().size(), 1u);
            EXPECT_NE(h.log().lines()[0].text.find(c.message), std::string::npos) << h.log().lines()[0].text;
            EXPECT_NE(h.log().lines()[0].text.find(file.string()), std::string::npos) << "names the file";
        }
    }
}

TEST(ControlsFile, TheShippedExampleReadsWithoutComplaint) {
    Harness h;
    const ControlsConfig c = loadControls(std::filesystem::path(TQ_DATA_DIR) / "controls" / "controls.example.json", h.log());
    EXPECT_TRUE(h.log().lines().empty());
    EXPECT_EQ(c.keyRemaps.at("Z"), Key::W);
    EXPECT_EQ(c.padKey(PadInput::Back), Key::R);
    EXPECT_EQ(c.padKey(PadInput::LeftShoulder), Key::Unknown);
}

}  // namespace
}  // namespace tq
