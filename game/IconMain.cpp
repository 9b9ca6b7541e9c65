// Draws the game's icon, a quad on a trail before a mountain, into a PNG at build time.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <stb_image_write.h>

namespace {

constexpr int kSize = 256;

struct Rgba {
    float r, g, b, a;
};

Rgba mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Coverage of a rounded square of the whole icon, for soft corners.
float roundedSquare(float x, float y) {
    const float radius = 44.0f;
    const float cx = std::clamp(x, radius, kSize - radius), cy = std::clamp(y, radius, kSize - radius);
    const float d = std::hypot(x - cx, y - cy);
    return std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
}

float disc(float x, float y, float cx, float cy, float r) { return std::clamp(r - std::hypot(x - cx, y - cy) + 0.5f, 0.0f, 1.0f); }

float box(float x, float y, float x0, float y0, float x1, float y1) {
    return (x >= x0 && x <= x1 && y >= y0 && y <= y1) ? 1.0f : 0.0f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: trailquads_icon OUTPUT.png\n");
        return 2;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize) * kSize * 4);
    const Rgba skyTop{0.18f, 0.42f, 0.80f, 1}, skyLow{0.70f, 0.84f, 0.95f, 1};
    const Rgba rock{0.42f, 0.42f, 0.46f, 1}, snow{0.97f, 0.97f, 1.0f, 1}, grass{0.30f, 0.58f, 0.25f, 1};
    const Rgba dirt{0.62f, 0.46f, 0.28f, 1}, body{0.85f, 0.14f, 0.10f, 1}, tyre{0.08f, 0.08f, 0.09f, 1};
    const Rgba rim{0.75f, 0.75f, 0.78f, 1}, seat{0.12f, 0.12f, 0.14f, 1};
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            const float x = px + 0.5f, y = py + 0.5f;  // y from the top
            Rgba c = mix(skyTop, skyLow, y / kSize);
            const float peak = 70.0f + std::abs(x - 150.0f) * 0.9f;
            if (y > peak) c = y < peak + 26.0f && y < 110.0f ? snow : rock;
            const float hill = 150.0f + 14.0f * std::sin(x / 30.0f);
            if (y > hill) c = grass;
            const float trailCentre = 128.0f + 40.0f * std::sin((y - 150.0f) / 40.0f);
            if (y > hill && std::abs(x - trailCentre) < (y - 140.0f) * 0.6f) c = dirt;
            // The quad, seen from the side.
            c = mix(c, body, box(x, y, 70, 150, 190, 182));
            c = mix(c, body, box(x, y, 60, 160, 82, 176));
            c = mix(c, seat, box(x, y, 110, 140, 160, 152));
            c = mix(c, seat, box(x, y, 170, 120, 178, 152));
            c = mix(c, seat, box(x, y, 160, 118, 190, 126));
            for (float wx : {88.0f, 172.0f}) {
                c = mix(c, tyre, disc(x, y, wx, 198, 30));
                c = mix(c, rim, disc(x, y, wx, 198, 12));
            }
            c.a *= roundedSquare(x, y);
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(py) * kSize + static_cast<std::size_t>(px)) * 4];
            const float channels[4] = {c.r, c.g, c.b, c.a};
            for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(std::clamp(channels[i], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    if (stbi_write_png(argv[1], kSize, kSize, 4, pixels.data(), kSize * 4) == 0) {
        std::fprintf(stderr, "trailquads_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
