// Draws the game's icon, a quad on a trail before a mountain, at build time: a PNG of a given
// size, or the same picture as SVG for the scalable icon. The picture is laid out on a 256-unit
// square; PNGs are sampled 4 by 4 per pixel, so the small sizes of a desktop's menus stay smooth.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace {

constexpr int kSize = 256;   // the layout's units
constexpr int kSamples = 4;  // per pixel and axis
constexpr float kCornerRadius = 44.0f;

struct Rgba {
    float r, g, b, a;
};

const Rgba kSkyTop{0.18f, 0.42f, 0.80f, 1}, kSkyLow{0.70f, 0.84f, 0.95f, 1};
const Rgba kRock{0.42f, 0.42f, 0.46f, 1}, kSnow{0.97f, 0.97f, 1.0f, 1}, kGrass{0.30f, 0.58f, 0.25f, 1};
const Rgba kDirt{0.62f, 0.46f, 0.28f, 1}, kBody{0.85f, 0.14f, 0.10f, 1}, kTyre{0.08f, 0.08f, 0.09f, 1};
const Rgba kRim{0.75f, 0.75f, 0.78f, 1}, kSeat{0.12f, 0.12f, 0.14f, 1};

// The mountain: a peak with straight flanks, snow down to a depth below the ridge and no lower
// than the snow line.
constexpr float kPeakX = 150.0f, kPeakY = 70.0f, kFlankSlope = 0.9f, kSnowDepth = 26.0f, kSnowLine = 110.0f;
// Y grows downwards, so the peak has the smallest value: 70 at x 150, against 70 + 150 * 0.9 = 205
// at the left edge.
float ridgeY(float x) { return kPeakY + std::abs(x - kPeakX) * kFlankSlope; }
float hillY(float x) { return 150.0f + 14.0f * std::sin(x / 30.0f); }
float trailCentreX(float y) { return 128.0f + 40.0f * std::sin((y - 150.0f) / 40.0f); }
// Zero at y 140 and negative above it, where no distance is small enough to count as trail; at the
// bottom edge it is 116 * 0.6 = 69.6 units to each side.
float trailHalfWidth(float y) { return (y - 140.0f) * 0.6f; }

// The quad, seen from the side.
struct Box {
    float x0, y0, x1, y1;
    Rgba colour;
};
const Box kQuadBoxes[] = {
    {70, 150, 190, 182, kBody}, {60, 160, 82, 176, kBody},   {110, 140, 160, 152, kSeat},
    {170, 120, 178, 152, kSeat}, {160, 118, 190, 126, kSeat},
};
constexpr float kWheelXs[] = {88.0f, 172.0f};
constexpr float kWheelY = 198.0f, kTyreRadius = 30.0f, kRimRadius = 12.0f;

Rgba mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Coverage of a rounded square of the whole icon, for soft corners.
float roundedSquare(float x, float y) {
    // The nearest point of the inner square from 44 to 212. Inside that square the distance is 0
    // and the coverage 1; in the middle of an edge it is 44, which gives 0.5, and at a corner
    // about 62, which gives 0.
    const float cx = std::clamp(x, kCornerRadius, kSize - kCornerRadius);
    const float cy = std::clamp(y, kCornerRadius, kSize - kCornerRadius);
    return std::clamp(kCornerRadius - std::hypot(x - cx, y - cy) + 0.5f, 0.0f, 1.0f);
}

float disc(float x, float y, float cx, float cy, float r) { return std::clamp(r - std::hypot(x - cx, y - cy) + 0.5f, 0.0f, 1.0f); }

float inside(const Box& b, float x, float y) { return (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) ? 1.0f : 0.0f; }

// Paints from back to front: sky, mountain, grass, trail, boxes, wheels. The order decides what
// hides what, and writeSvg has to keep the same one for the two pictures to match.
Rgba colourAt(float x, float y) {  // y from the top, in layout units
    Rgba c = mix(kSkyTop, kSkyLow, y / kSize);
    const float ridge = ridgeY(x);
    // At x 150 the ridge is at 70 and the snow reaches its full depth, to 96. At x 180 the ridge
    // is at 97, so the snow line ends it at 110 before the depth would at 123.
    if (y > ridge) c = y < ridge + kSnowDepth && y < kSnowLine ? kSnow : kRock;
    const float hill = hillY(x);
    if (y > hill) c = kGrass;
    // The hill test is needed because the trail has a width from y 140 on, while the hill can
    // start as low as 164; without it dirt would show against the rock.
    if (y > hill && std::abs(x - trailCentreX(y)) < trailHalfWidth(y)) c = kDirt;
    for (const Box& b : kQuadBoxes) c = mix(c, b.colour, inside(b, x, y));
    for (float wx : kWheelXs) {
        c = mix(c, kTyre, disc(x, y, wx, kWheelY, kTyreRadius));
        c = mix(c, kRim, disc(x, y, wx, kWheelY, kRimRadius));
    }
    c.a *= roundedSquare(x, y);
    return c;
}

bool writePng(int size, const char* file) {
    const float unitsPerSample = static_cast<float>(kSize) / static_cast<float>(size * kSamples);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // Colours averaged by coverage, so transparent corners do not darken the edge.
            float sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // The half puts each sample in the middle of its cell, so the samples lie
                    // evenly about the centre: for a 16-pixel icon they run from 2 to 254.
                    const Rgba c = colourAt((px * kSamples + sx + 0.5f) * unitsPerSample,
                                            (py * kSamples + sy + 0.5f) * unitsPerSample);
                    sum[0] += c.r * c.a;
                    sum[1] += c.g * c.a;
                    sum[2] += c.b * c.a;
                    sum[3] += c.a;
                }
            }
            const float alpha = sum[3] / (kSamples * kSamples);
            // Dividing by the summed alpha undoes the weighting. A pixel with no coverage has
            // nothing to divide by and becomes transparent black.
            const float channels[4] = {sum[3] > 0 ? sum[0] / sum[3] : 0, sum[3] > 0 ? sum[1] / sum[3] : 0,
                                       sum[3] > 0 ? sum[2] / sum[3] : 0, alpha};
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(py) * size + static_cast<std::size_t>(px)) * 4];
            // Adding a half before the cast rounds to the nearest byte: 0.5 becomes 128, and 1.0
            // gives 255.5, which is cut to 255.
            for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(std::clamp(channels[i], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    return stbi_write_png(file, size, size, 4, pixels.data(), size * 4) != 0;
}

std::string hex(Rgba c) {
    char text[8];
    auto byte = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

// The same picture with the same shapes; the curves are drawn as lines every 4 units.
bool writeSvg(const char* file) {
    std::FILE* out = std::fopen(file, "w");
    if (out == nullptr) return false;
    constexpr float kStep = 4.0f;
    std::fprintf(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    std::fprintf(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n",
                 kSize, kSize, kSize, kSize);
    // This outline serves twice, as the grass and as the clip path that keeps the trail on the
    // ground.
    std::string hill = "M0," + std::to_string(hillY(0));
    for (float x = kStep; x <= kSize; x += kStep) hill += " L" + std::to_string(x) + "," + std::to_string(hillY(x));
    hill += " L" + std::to_string(kSize) + "," + std::to_string(kSize) + " L0," + std::to_string(kSize) + " Z";
    std::fprintf(out,
                 "<defs>\n"
                 "<linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"%s\"/>"
                 "<stop offset=\"1\" stop-color=\"%s\"/></linearGradient>\n"
                 "<clipPath id=\"icon\"><rect width=\"%d\" height=\"%d\" rx=\"%g\"/></clipPath>\n"
                 "<clipPath id=\"ground\"><path d=\"%s\"/></clipPath>\n"
                 "</defs>\n<g clip-path=\"url(#icon)\">\n",
                 hex(kSkyTop).c_str(), hex(kSkyLow).c_str(), kSize, kSize, kCornerRadius, hill.c_str());
    std::fprintf(out, "<rect width=\"%d\" height=\"%d\" fill=\"url(#sky)\"/>\n", kSize, kSize);
    std::fprintf(out, "<polygon fill=\"%s\" points=\"0,%g %g,%g %d,%g %d,%d 0,%d\"/>\n", hex(kRock).c_str(), ridgeY(0),
                 kPeakX, kPeakY, kSize, ridgeY(kSize), kSize, kSize, kSize);
    // Snow between the ridge and the lower of its depth and the snow line.
    const float ridgeAtLine = (kSnowLine - kPeakY) / kFlankSlope, depthAtLine = (kSnowLine - kPeakY - kSnowDepth) / kFlankSlope;
    std::fprintf(out, "<polygon fill=\"%s\" points=\"%g,%g %g,%g %g,%g %g,%g %g,%g %g,%g\"/>\n", hex(kSnow).c_str(),
                 kPeakX - ridgeAtLine, kSnowLine, kPeakX, kPeakY, kPeakX + ridgeAtLine, kSnowLine, kPeakX + depthAtLine,
                 kSnowLine, kPeakX, kPeakY + kSnowDepth, kPeakX - depthAtLine, kSnowLine);
    std::fprintf(out, "<path fill=\"%s\" d=\"%s\"/>\n", hex(kGrass).c_str(), hill.c_str());
    std::string trail, back;
    for (float y = 140.0f; y <= kSize; y += kStep) {
        trail += (trail.empty() ? "M" : " L") + std::to_string(trailCentreX(y) - trailHalfWidth(y)) + "," + std::to_string(y);
        // Put in front of what is there, so the right edge reads from the bottom up and continues
        // the end of the left edge into one closed outline.
        back = " L" + std::to_string(trailCentreX(y) + trailHalfWidth(y)) + "," + std::to_string(y) + back;
    }
    std::fprintf(out, "<path fill=\"%s\" clip-path=\"url(#ground)\" d=\"%s%s Z\"/>\n", hex(kDirt).c_str(), trail.c_str(),
                 back.c_str());
    for (const Box& b : kQuadBoxes)
        std::fprintf(out, "<rect fill=\"%s\" x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\"/>\n", hex(b.colour).c_str(), b.x0,
                     b.y0, b.x1 - b.x0, b.y1 - b.y0);
    for (float wx : kWheelXs) {
        std::fprintf(out, "<circle fill=\"%s\" cx=\"%g\" cy=\"%g\" r=\"%g\"/>\n", hex(kTyre).c_str(), wx, kWheelY, kTyreRadius);
        std::fprintf(out, "<circle fill=\"%s\" cx=\"%g\" cy=\"%g\" r=\"%g\"/>\n", hex(kRim).c_str(), wx, kWheelY, kRimRadius);
    }
    std::fprintf(out, "</g>\n</svg>\n");
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool svg = argc == 3 && std::strcmp(argv[1], "scalable") == 0;
    // atoi gives 0 for text that does not start with a number, and a wrong argument count gives 0
    // too; both fall below 16 and lead to the usage text.
    const int size = argc == 3 && !svg ? std::atoi(argv[1]) : 0;
    if (!svg && (size < 16 || size > 1024)) {
        std::fprintf(stderr, "usage: trailquads_icon SIZE OUTPUT.png (SIZE from 16 to 1024 pixels)\n"
                             "       trailquads_icon scalable OUTPUT.svg\n");
        return 2;
    }
    if (!(svg ? writeSvg(argv[2]) : writePng(size, argv[2]))) {
        std::fprintf(stderr, "trailquads_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
