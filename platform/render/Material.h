#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "platform/render/Texture.h"

namespace tq {

// How a surface looks: a colour, optionally multiplied with a texture, lit by the sun and the
// scene's lights unless `unlit`. Shared between renderers; a script may swap it or change it.
struct Material {
    std::string name;
    glm::vec4 colour{1.0f};
    TextureRef texture;        // optional
    float textureScale = 1.0f; // texture repeats per unit of the mesh's uv
    float shininess = 0.0f;    // 0: matte; 1: a tight highlight
    bool unlit = false;
    // Light given off by itself, added after lighting (lamps, lit signals).
    glm::vec4 emission{0.0f};
    // Scenery a following camera may look through (tree crowns, rocks): not drawn while its
    // bounds meet the first this many metres of the camera's line of sight, where the followed
    // vehicle is, so it does not hide the vehicle or fill the view; its shadow stays. 0: always.
    float clearsViewMeters = 0.0f;
};

using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef makeMaterial(const glm::vec4& colour, std::string name = {}) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->colour = colour;
    return m;
}

}  // namespace tq
