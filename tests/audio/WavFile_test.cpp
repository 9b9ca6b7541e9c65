/*
 * Tests writing clips to WAV files and reading them back, partly with files built byte by byte.
 * The helpers u16, u32 and wav() compose a file's contents in memory, so that header fields can be
 * chosen freely, and writeBytes() puts them in a harness data folder. The loader is then expected
 * to return a mono 16-bit clip without logging, or no clip and one log line that names the file
 * and the reason.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/audio/GeneratedClips.h"
#include "platform/audio/WavFile.h"
#include "platform/backends/headless/Harness.h"

namespace tq {
namespace {

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Low byte first, as WAV stores numbers: 44100 is 0xAC44 and becomes 44 AC 00 00. The braces build
// the string from characters, so zero bytes are kept.
std::string u32(std::uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)}; }
std::string u16(std::uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// A WAV file with the given format fields and data bytes.
std::string wav(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const std::string& data) {
    // Bytes per second and bytes per frame follow from the other fields: 44100 Hz, 2 channels and
    // 16 bits give 176400 and 4.
    std::string fmt = u16(format) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8) +
                      u16(static_cast<std::uint16_t>(channels * bits / 8)) + u16(bits);
    // The RIFF size counts from "WAVE" on: with 4 data bytes that is 4 + 8 + 16 + 8 + 4 = 40.
    std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

TEST(WavFiles, GeneratedClipsSurviveAWriteAndARead) {
    Harness h;
    const AudioClipRef clip = GeneratedClips::click();
    const auto file = h.dataDir() / "Click.wav";
    ASSERT_TRUE(saveWavClip(*clip, file));
    const AudioClipRef back = loadWavClip(file, h.log());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, "Click");
    EXPECT_EQ(back->sampleRateHz, clip->sampleRateHz);
    EXPECT_EQ(back->samples, clip->samples);
    EXPECT_FALSE(saveWavClip(*clip, h.dataDir() / "no-such-folder" / "x.wav"));
}

TEST(WavFiles, FormatsAreReadAsMonoSixteenBit) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::int16_t> samples;
        int rate;
    };
    // Stereo frames are averaged: (1000 + 3000) / 2 = 2000. Eight-bit samples are unsigned around
    // 128, so 255 becomes (255 - 128) * 256 = 32512.
    const Case cases[] = {
        {"16-bit mono", wav(1, 1, 22050, 16, u16(1000) + u16(static_cast<std::uint16_t>(-2000))), {1000, -2000}, 22050},
        {"16-bit stereo mixed down", wav(1, 2, 44100, 16, u16(1000) + u16(3000)), {2000}, 44100},
        {"8-bit mono", wav(1, 1, 8000, 8, std::string{static_cast<char>(128), static_cast<char>(255)}), {0, 127 * 256}, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const auto file = h.dataDir() / "sound.wav";
        writeBytes(file, c.bytes);
        const AudioClipRef clip = loadWavClip(file, h.log());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->samples, c.samples);
        EXPECT_EQ(clip->sampleRateHz, c.rate);
        EXPECT_TRUE(h.log().lines().empty());
    }
}

TEST(WavFiles, UnusableFilesAreReportedByNameAndGiveNoClip) {
    struct Case {
        const char* name;
        std::function<std::string()> bytes;  // null: no file at all
        const char* message;
    };
    const Case cases[] = {
        {"missing", nullptr, "cannot be read"},
        {"not a WAV", [] { return std::string("hello, world"); }, "not a WAV file"},
        {"float samples", [] { return wav(3, 1, 44100, 32, u32(0)); }, "expected PCM samples"},
        {"24-bit", [] { return wav(1, 1, 44100, 24, "abc"); }, "expected 8 or 16 bits"},
        {"truncated data", [] {
             // The header still promises 4 data bytes while 2 are left.
             std::string w = wav(1, 1, 44100, 16, u16(1) + u16(2));
             return w.substr(0, w.size() - 2);
         }, "runs past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const auto file = h.dataDir() / "sound.wav";
        if (c.bytes) writeBytes(file, c.bytes());
        EXPECT_EQ(loadWavClip(file, h.log()), nullptr);
        // ASSERT, since the lines below index the first entry.
        ASSERT_EQ(h.log().lines().size(), 1u);
        EXPECT_NE(h.log().lines()[0].text.find(c.message), std::string::npos) << h.log().lines()[0].text;
        EXPECT_NE(h.log().lines()[0].text.find(file.string()), std::string::npos);
    }
}

}  // namespace
}  // namespace tq
