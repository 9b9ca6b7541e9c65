#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tq {

// An RGBA image, 8 bits a channel, rows from the bottom up (as OpenGL reads them).
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    bool repeat = true;               // tiles outside [0, 1]; otherwise clamps to the edge

    bool valid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
    }
};

using TextureRef = std::shared_ptr<const Texture>;

}  // namespace tq
