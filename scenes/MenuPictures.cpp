/*
 * Paints the card pictures and the coin icon pixel by pixel into textures held in memory. The
 * three landscapes share Canvas, whose layers go on back to front: sky, far ridge, near ridge,
 * then trail or trees, because a later pixel simply replaces an earlier one. Positions count from
 * the bottom-left corner, with y growing upwards. The coin goes straight into its own smaller
 * texture, since it needs transparency and Canvas writes colour only.
 */
#include "scenes/MenuPictures.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/Noise.h"

namespace tq::MenuPictures {

namespace {

constexpr int kSize = 192;

struct Canvas {
    std::shared_ptr<Texture> texture = std::make_shared<Texture>();
    Canvas(const char* name) {
        texture->name = name;
        texture->width = texture->height = kSize;
        texture->repeat = false;
        // Alpha is set to 255 here and put never touches it, so the landscapes stay opaque.
        texture->rgba.assign(static_cast<std::size_t>(kSize) * kSize * 4, 255);
    }
    void put(int x, int y, glm::vec3 c) {
        // Clipping lets a shape reach past the border without writing outside the buffer.
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
        std::uint8_t* p = &texture->rgba[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4];
        for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(std::clamp(c[i], 0.0f, 1.0f) * 255.0f);
    }
    // Rows from the bottom (y = 0) up.
    void sky(glm::vec3 low, glm::vec3 high) {
        for (int y = 0; y < kSize; ++y) {
            const glm::vec3 c = glm::mix(low, high, static_cast<float>(y) / kSize);
            for (int x = 0; x < kSize; ++x) put(x, y, c);
        }
    }
    // A ridge line of summed waves; below it the colour darkens towards the foot.
    void ridge(float base, float height, float seed, glm::vec3 colour, glm::vec3 peakColour, float peakAbove) {
        for (int x = 0; x < kSize; ++x) {
            const float u = static_cast<float>(x) / kSize;
            // The bracket stays between 0 and 1, so the crest lies between base and base + height:
            // 0.45 and 0.25 keep it between rows 86 and 134 of 192.
            const float top = base + height * (0.5f + 0.3f * std::sin(u * 7.0f + seed) + 0.2f * std::sin(u * 17.0f + seed * 3.0f));
            for (int y = 0; y < static_cast<int>(top * kSize); ++y) {
                const float v = static_cast<float>(y) / kSize;
                glm::vec3 c = glm::mix(colour * 0.75f, colour, v / std::max(top, 0.01f));
                // The cap reaches 0.06 plus a hashed part below the crest; 0.06 alone is about 11
                // rows. The hash takes only the column, so the cap's lower edge is ragged instead
                // of a smooth copy of the crest.
                if (v > peakAbove && v > top - 0.06f - 0.04f * Noise::hash01(static_cast<std::uint32_t>(x * 7 + 3)))
                    c = peakColour;
                put(x, y, c);
            }
        }
    }
    void tree(int cx, int baseY, int height, glm::vec3 colour, glm::vec3 snowColour, bool snowy) {
        for (int y = 0; y < height; ++y) {
            // The half width shrinks by one every three rows: a tree of 26 has 676 / 78 + 1 = 9 at
            // the foot and 1 at the tip. A height of zero skips the loop and so the division.
            const int half = (height - y) * height / (height * 3) + 1;
            for (int x = -half; x <= half; ++x) {
                const bool edge = snowy && (y % 6 < 2) && std::abs(x) >= half - 1;
                put(cx + x, baseY + y, edge ? snowColour : colour);
            }
        }
        // The trunk hangs four rows below baseY, which marks the foot of the foliage.
        for (int y = -4; y < 0; ++y) put(cx, baseY + y, {0.3f, 0.2f, 0.12f});
    }
    void rect(int x0, int y0, int x1, int y1, glm::vec3 c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) put(x, y, c);
    }
};

}  // namespace

TextureRef levelTrail() {
    Canvas c("LevelTrailPicture");
    c.sky({0.75f, 0.85f, 0.95f}, {0.25f, 0.5f, 0.85f});
    c.ridge(0.45f, 0.25f, 1.0f, {0.45f, 0.42f, 0.40f}, {0.95f, 0.95f, 0.97f}, 0.72f);
    // No row reaches 2.0, as v stays below 1, so the near hills get no cap.
    c.ridge(0.22f, 0.2f, 4.0f, {0.30f, 0.55f, 0.25f}, {0.30f, 0.55f, 0.25f}, 2.0f);
    // The trail: a dirt band winding towards the hills.
    for (int y = 0; y < 60; ++y) {
        const float t = static_cast<float>(y) / 60.0f;
        const int centre = static_cast<int>(96 + 40 * std::sin(t * 4.0f));
        // Half the width falls from 25 at the bottom to 3 at the top, which makes the trail
        // recede.
        const int half = static_cast<int>(22 * (1.0f - t) + 3);
        c.rect(centre - half, y, centre + half, y + 1, {0.60f, 0.45f, 0.28f});
    }
    // Checkpoint flags along it.
    for (auto [x, y] : {std::pair{70, 14}, std::pair{130, 34}, std::pair{100, 52}}) {
        c.rect(x, y, x + 2, y + 22, {0.15f, 0.15f, 0.15f});
        c.rect(x + 2, y + 14, x + 14, y + 22, {0.95f, 0.55f, 0.10f});
    }
    return c.texture;
}

TextureRef mountain() {
    Canvas c("MountainPicture");
    c.sky({0.80f, 0.88f, 0.95f}, {0.20f, 0.45f, 0.82f});
    c.ridge(0.40f, 0.35f, 2.0f, {0.40f, 0.40f, 0.42f}, {0.55f, 0.52f, 0.50f}, 0.75f);
    c.ridge(0.20f, 0.25f, 5.0f, {0.25f, 0.50f, 0.22f}, {0.25f, 0.50f, 0.22f}, 2.0f);
    // Base rows repeat every three trees and heights every four, so no two of the nine share both.
    for (int i = 0; i < 9; ++i)
        c.tree(12 + i * 21, 8 + (i % 3) * 6, 26 + (i % 4) * 4, {0.12f, 0.35f, 0.15f}, {}, false);
    return c.texture;
}

TextureRef snow() {
    Canvas c("SnowPicture");
    c.sky({0.90f, 0.93f, 0.97f}, {0.55f, 0.68f, 0.85f});
    c.ridge(0.42f, 0.35f, 3.0f, {0.72f, 0.76f, 0.85f}, {0.98f, 0.98f, 1.0f}, 0.5f);
    c.ridge(0.18f, 0.2f, 6.0f, {0.88f, 0.91f, 0.96f}, {0.97f, 0.98f, 1.0f}, 0.2f);
    for (int i = 0; i < 9; ++i)
        c.tree(12 + i * 21, 8 + (i % 3) * 6, 26 + (i % 4) * 4, {0.10f, 0.28f, 0.22f}, {0.97f, 0.98f, 1.0f}, true);
    return c.texture;
}

TextureRef coin() {
    constexpr int kCoinSize = 64;
    auto t = std::make_shared<Texture>();
    t->name = "CoinPicture";
    t->width = t->height = kCoinSize;
    t->repeat = false;
    // Starts fully transparent; pixels outside the circle are skipped below and stay so.
    t->rgba.assign(static_cast<std::size_t>(kCoinSize) * kCoinSize * 4, 0);
    const glm::vec2 centre(kCoinSize * 0.5f);
    for (int y = 0; y < kCoinSize; ++y) {
        for (int x = 0; x < kCoinSize; ++x) {
            const float r = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - centre) / (kCoinSize * 0.5f);
            if (r > 1.0f) continue;
            // A rim, a face lit from the upper left, and a soft edge.
            const float light = 0.85f + 0.15f * (static_cast<float>(y - x) / kCoinSize);
            const glm::vec3 gold = r > 0.78f ? glm::vec3(0.85f, 0.60f, 0.10f) : glm::vec3(1.0f, 0.80f, 0.22f) * light;
            std::uint8_t* p = &t->rgba[(static_cast<std::size_t>(y) * kCoinSize + static_cast<std::size_t>(x)) * 4];
            for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(std::clamp(gold[i], 0.0f, 1.0f) * 255.0f);
            // Scaled back to pixels, the distance to the edge fades alpha over the last one: half
            // a pixel inside gives 127.
            p[3] = static_cast<std::uint8_t>(std::clamp((1.0f - r) * kCoinSize * 0.5f, 0.0f, 1.0f) * 255.0f);
        }
    }
    return t;
}

}  // namespace tq::MenuPictures
