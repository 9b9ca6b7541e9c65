// Draws the game's icon, a quad on a trail before a mountain, into a PNG of a given size at build
// time. The picture is laid out on a 256-unit square and sampled 4 by 4 per pixel, so the small
// sizes of a desktop's menus stay smooth.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <stb_image_write.h>

namespace {

constexpr int kSize = 256;  // the layout's units
constexpr int kSamples = 4;  // per pixel and axis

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

Rgba colourAt(float x, float y) {  // y from the top, in layout units
    const Rgba skyTop{0.18f, 0.42f, 0.80f, 1}, skyLow{0.70f, 0.84f, 0.95f, 1};
    const Rgba rock{0.42f, 0.42f, 0.46f, 1}, snow{0.97f, 0.97f, 1.0f, 1}, grass{0.30f, 0.58f, 0.25f, 1};
    const Rgba dirt{0.62f, 0.46f, 0.28f, 1}, body{0.85f, 0.14f, 0.10f, 1}, tyre{0.08f, 0.08f, 0.09f, 1};
    const Rgba rim{0.75f, 0.75f, 0.78f, 1}, seat{0.12f, 0.12f, 0.14f, 1};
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
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: trailquads_icon SIZE OUTPUT.png (SIZE from 16 to 1024 pixels)\n");
        return 2;
    }
    const float unitsPerSample = static_cast<float>(kSize) / static_cast<float>(size * kSamples);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // Colours averaged by coverage, so transparent corners do not darken the edge.
            float sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Rgba c = colourAt((px * kSamples + sx + 0.5f) * unitsPerSample,
                                            (py * kSamples + sy + 0.5f) * unitsPerSample);
                    sum[0] += c.r * c.a;
                    sum[1] += c.g * c.a;
                    sum[2] += c.b * c.a;
                    sum[3] += c.a;
                }
            }
            const float alpha = sum[3] / (kSamples * kSamples);
            const float channels[4] = {sum[3] > 0 ? sum[0] / sum[3] : 0, sum[3] > 0 ? sum[1] / sum[3] : 0,
                                       sum[3] > 0 ? sum[2] / sum[3] : 0, alpha};
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(py) * size + static_cast<std::size_t>(px)) * 4];
            for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(std::clamp(channels[i], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    if (stbi_write_png(argv[2], size, size, 4, pixels.data(), size * 4) == 0) {
        std::fprintf(stderr, "trailquads_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
