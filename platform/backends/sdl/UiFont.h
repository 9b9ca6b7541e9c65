#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace tq {

// The Debian font package's copy (fonts-dejavu-core), which the labels use unless the game's data
// folder brings a font of its own.
inline const std::filesystem::path kSystemUiFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Large enough for any Latin font family member; a wrong path cannot fill the memory.
inline constexpr std::size_t kMaxUiFontBytes = std::size_t{16} << 20;

struct UiFontFile {
    std::filesystem::path path;
    std::string bytes;
};

// Why `bytes` would not be accepted by the font rasteriser (empty when they would): the sfnt
// header, a table directory that lies inside the file, the tables the rasteriser reads at least
// as long as it reads them, and the rasteriser's own check. The rasteriser trusts the file
// completely, so nothing it would read past the end may reach it.
std::string uiFontProblem(const std::string& bytes);

// The first usable font of `candidates`, read through the safe reader. A candidate that is not
// there is passed over silently when another follows (the data folder's font is optional); any
// refusal is reported in one warning naming each refused file, why, and what the labels use
// instead. Empty when none can be used: the labels then use the built-in font.
std::optional<UiFontFile> chooseUiFont(const std::vector<std::filesystem::path>& candidates, Log& log);

// The data folder's font when there is one, then the system's.
std::vector<std::filesystem::path> uiFontCandidates();

}  // namespace tq
