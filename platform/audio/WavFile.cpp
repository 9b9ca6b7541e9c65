/*
 * Turns WAV files into mono 16-bit clips and writes such clips back. Loading reads the whole file
 * into memory, walks its chunks to find the format and the sample data, checks both, and only then
 * decodes, so the two chunks may come in either order. Each refusal is logged with the file's path
 * and returns null. Saving writes a fixed 44-byte header and then the samples. Bytes are assembled
 * and split by hand, so the result does not depend on the machine's byte order.
 */
#include "platform/audio/WavFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/FileReader.h"
#include "platform/core/PrintableText.h"

namespace tq {

namespace {

// Low byte first. Each byte is widened before its shift, because a top byte of 128 or more shifted
// by 24 would not fit a signed int.
std::uint32_t readU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Low byte first: the bytes 0x44 0xAC give 0xAC44, which is 44100.
std::uint16_t readU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void writeU32(std::ofstream& out, std::uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    out.write(b, 4);
}

void writeU16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    out.write(b, 2);
}

// A sound of the game is a few seconds long; this holds minutes of CD-quality stereo.
constexpr std::size_t kMaxWavBytes = std::size_t{64} << 20;

}  // namespace

AudioClipRef loadWavClip(const std::filesystem::path& file, Log& log) {
    const std::string where = printable(file.string());
    const FileReadResult read = readFile(file, kMaxWavBytes);
    if (!read) {
        log.error(where + ": cannot be read (" + (read.missing() ? std::string("it does not exist") : read.problem) +
                  ")");
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes(read.text.begin(), read.text.end());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        log.error(where + ": not a WAV file (expected a RIFF WAVE header)");
        return nullptr;
    }
    int channels = 0, rate = 0, bits = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    // Starts after the 12-byte RIFF header. Each turn needs a whole 8-byte chunk header, so a
    // shorter tail is ignored. A 5-byte chunk at 12 has its body at 20 and puts the next chunk at
    // 26.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = readU32(&bytes[at + 4]);
        const std::size_t body = at + 8;
        // Compared by subtraction: the loop condition keeps body within the file, so this cannot
        // wrap, while adding a huge size to body could.
        if (size > bytes.size() - body) {
            log.error(where + ": chunk '" + std::string(reinterpret_cast<const char*>(&bytes[at]), 4) +
                      "' runs past the end of the file");
            return nullptr;
        }
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
            if (readU16(&bytes[body]) != 1) {
                log.error(where + ": fmt: expected PCM samples (format 1), found format " +
                          std::to_string(readU16(&bytes[body])));
                return nullptr;
            }
            channels = readU16(&bytes[body + 2]);
            rate = static_cast<int>(readU32(&bytes[body + 4]));
            bits = readU16(&bytes[body + 14]);
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            // Points into bytes, which must outlive the decoding below. If there are several data
            // chunks, the last one is used.
            data = &bytes[body];
            dataSize = size;
        }
        at = body + size + (size & 1u);  // chunks are padded to an even length
    }
    // Also catches a file without a usable fmt chunk, since the three values are then still 0.
    if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate <= 0) {
        log.error(where + ": fmt: expected 8 or 16 bits, 1 or 2 channels and a sample rate, found " +
                  std::to_string(bits) + " bits, " + std::to_string(channels) + " channels, " + std::to_string(rate) + " Hz");
        return nullptr;
    }
    if (data == nullptr) {
        log.error(where + ": no data chunk");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = file.stem().string();
    clip->sampleRateHz = rate;
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * static_cast<std::size_t>(bits / 8);
    clip->samples.reserve(dataSize / frameBytes);
    // A cut-off last frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2
    // samples.
    for (std::size_t f = 0; f + frameBytes <= dataSize; f += frameBytes) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) {
            const std::uint8_t* s = data + f + static_cast<std::size_t>(c) * static_cast<std::size_t>(bits / 8);
            // 8-bit samples are unsigned around 128, so 0 becomes -32768 and 255 becomes 32512.
            // The sum is an int because two 16-bit samples can exceed 16 bits before the division.
            sum += bits == 16 ? static_cast<std::int16_t>(readU16(s)) : (static_cast<int>(*s) - 128) * 256;
        }
        clip->samples.push_back(static_cast<std::int16_t>(sum / channels));
    }
    return clip;
}

bool saveWavClip(const AudioClip& clip, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 3 samples are 6 data bytes, so 42 is written
    // for a 50-byte file.
    writeU32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    writeU32(out, 16);
    writeU16(out, 1);  // PCM
    writeU16(out, 1);  // mono
    writeU32(out, static_cast<std::uint32_t>(clip.sampleRateHz));
    // Bytes per second, then bytes per frame: one 16-bit mono frame is 2 bytes, so 44100 Hz gives
    // 88200.
    writeU32(out, static_cast<std::uint32_t>(clip.sampleRateHz) * 2);
    writeU16(out, 2);
    writeU16(out, 16);
    out.write("data", 4);
    writeU32(out, dataBytes);
    for (std::int16_t s : clip.samples) writeU16(out, static_cast<std::uint16_t>(s));
    // Flushed before the state is read, so that a write failing only when the buffer empties still
    // returns false.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace tq
