#pragma once

#include <filesystem>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace tq {

// Reads a PCM WAV file (8 or 16 bits, mono or stereo; stereo is mixed to mono) as a clip named
// after the file. A file that cannot be used is reported in the log, naming the file and what
// was expected, and gives no clip.
AudioClipRef loadWavClip(const std::filesystem::path& file, Log& log);

// Writes a clip as a 16-bit mono PCM WAV file; false when the file cannot be written.
[[nodiscard]] bool saveWavClip(const AudioClip& clip, const std::filesystem::path& file);

}  // namespace tq
