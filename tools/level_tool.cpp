// Helps lay out the levels on the gameplay world:
//   level_tool map OUT.png            a top view of the world with roads, water, scenery and levels
//   level_tool road N SPACING          points every SPACING metres along road N, as [x, z]
//   level_tool snap DIR                puts every start, checkpoint and finish of DIR's level files
//                                      on the ground (start 0.8 m above it)
//   level_tool check DIR               length, steepest stretch and order of each level
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "scenes/DemoTerrain.h"
#include "scenes/DemoWorld.h"

using namespace tq;

namespace {

// Reads every level file in number order. A file that fails to read is reported on stderr but
// still takes its slot, so the result holds kLevelCount routes and level n sits at index n - 1.
std::vector<LevelRoute> readAll(const std::string& dir) {
    std::vector<LevelRoute> routes;
    for (int n = 1; n <= kLevelCount; ++n) {
        LevelRoute r;
        std::string error;
        if (!readLevelRoute(levelFile(dir, n), r, error)) {
            std::cerr << error << "\n";
            // The number is set again here because the failed read may not have filled it in, and
            // check() prints it.
            r.number = n;
        }
        routes.push_back(r);
    }
    return routes;
}

// Turns each route into one polyline of start, checkpoints and, where there is one, finish, which
// is the form buildDemoTerrain takes. Routes without checkpoints are dropped, so an index here
// need not match the level's.
std::vector<std::vector<glm::vec3>> paths(const std::vector<LevelRoute>& routes) {
    std::vector<std::vector<glm::vec3>> out;
    for (const LevelRoute& r : routes) {
        if (r.checkpoints.empty()) continue;
        std::vector<glm::vec3> p = {r.startPosition};
        p.insert(p.end(), r.checkpoints.begin(), r.checkpoints.end());
        if (r.finish) p.push_back(*r.finish);
        out.push_back(p);
    }
    return out;
}

// Paints in layers, each over the one before: ground, roads, obstacles, grid, then the level
// routes. Changing the order changes what stays visible where they cross.
int map(const std::string& out, const std::string& dir) {
    const auto routes = readAll(dir);
    const DemoTerrain t = buildDemoTerrain(paths(routes));
    constexpr int kSize = 1000;
    std::vector<unsigned char> px(kSize * kSize * 3);
    auto put = [&](float x, float z, int r, int g, int b) {
        // One pixel covers 2 m and the image's top edge is z = +1000, so the world origin lands on
        // pixel (500, 500). x = 1000 gives column 1000, which is just outside and dropped by the
        // check below.
        const int i = static_cast<int>((x + 1000.0f) / 2.0f), j = static_cast<int>((1000.0f - z) / 2.0f);
        if (i < 0 || j < 0 || i >= kSize || j >= kSize) return;
        unsigned char* p = &px[static_cast<std::size_t>(j * kSize + i) * 3];
        p[0] = static_cast<unsigned char>(r);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(b);
    };
    for (int j = 0; j < kSize; ++j) {
        for (int i = 0; i < kSize; ++i) {
            // The inverse of the mapping in put(), so each pixel samples the ground at its own
            // world position.
            const float x = -1000.0f + 2.0f * static_cast<float>(i), z = 1000.0f - 2.0f * static_cast<float>(j);
            const float h = t.surfaceHeightAt(x, z);
            const float slope = t.slopeDegreesAt(x, z);
            // Higher ground is brighter: a height of 65 gives 0.35 + 0.25 = 0.6, and the shade
            // saturates at 169.
            float shade = std::clamp(0.35f + h / 260.0f, 0.0f, 1.0f);
            int r = static_cast<int>(shade * 120), g = static_cast<int>(shade * 200), b = static_cast<int>(shade * 100);
            if (slope > 30.0f) r = g = b = 90;
            // Contour bands: heights from 20 up to just under 21 truncate to 20 and are darkened
            // to grey. This follows the steep-slope grey, so bands show there too (90 becomes 60),
            // and water painted afterwards covers both.
            if (static_cast<int>(h) % 10 == 0) r = g = b = std::max(0, r - 30);
            if (t.underWater(x, z)) r = 40, g = 90, b = 200;
            put(x, z, r, g, b);
        }
    }
    for (const DemoRoad& road : t.roads) for (const glm::vec3& p : road.points) put(p.x, p.z, 200, 170, 120);
    for (const DemoObstacle& o : t.obstacles) {
        const bool rock = o.kind == DemoObstacle::Kind::Rock;
        // Offsets of 2 m are one pixel each, so an obstacle is a dash three pixels wide.
        for (float d : {-2.0f, 0.0f, 2.0f}) put(o.position.x + d, o.position.z, rock ? 140 : 0, rock ? 100 : 50, rock ? 60 : 0);
    }
    // A grid every 100 m.
    for (float a = -1000.0f; a <= 1000.0f; a += 100.0f) {
        // A 4 m step sets every second pixel, which leaves the grid dotted and the ground readable
        // beneath it.
        for (float b = -1000.0f; b <= 1000.0f; b += 4.0f) {
            put(a, b, 255, 255, 0);
            put(b, a, 255, 255, 0);
        }
    }
    for (const LevelRoute& r : routes) {
        glm::vec3 prev = r.startPosition;
        for (const glm::vec3& c : r.checkpoints) {
            // About a hundred dots per leg, whatever its length: up to 200 m they are no more than
            // a pixel's 2 m apart, while longer legs look dotted.
            for (float u = 0; u <= 1.0f; u += 0.01f) put(prev.x + (c.x - prev.x) * u, prev.z + (c.z - prev.z) * u, 255, 255, 255);
            for (int dx = -2; dx <= 2; ++dx) for (int dz = -2; dz <= 2; ++dz) put(c.x + dx * 2.0f, c.z + dz * 2.0f, 255, 40, 40);
            prev = c;
        }
    }
    std::printf("%zu obstacles, %zu ramps, %zu roads\n", t.obstacles.size(), t.ramps.size(), t.roads.size());
    stbi_write_png(out.c_str(), kSize, kSize, 3, px.data(), kSize * 3);
    return 0;
}

// Uses the terrain built without any level routes. A road number out of range returns 2, the same
// exit code as wrong usage.
int road(int n, float spacing) {
    const DemoTerrain t = buildDemoTerrain();
    if (n < 0 || n >= static_cast<int>(t.roads.size())) return 2;
    const auto& pts = t.roads[static_cast<std::size_t>(n)].points;
    // s is the distance covered along the road and next is the distance at which another point is
    // due.
    float s = 0.0f, next = 0.0f;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (i > 0) s += glm::distance(pts[i], pts[i - 1]);
        if (s >= next) {
            std::printf("%.0f: [%.1f, %.1f]  h %.1f\n", s, pts[i].x, pts[i].z, pts[i].y);
            // Advancing from the due distance rather than from s keeps the spacing from drifting.
            // With road points 4 m apart and a spacing of 10, the points at 0, 12 and 20 m are
            // printed; nothing is interpolated between them.
            next += spacing;
        }
    }
    return 0;
}

// Rewrites the level files in place, changing only the heights. The terrain is built once from the
// routes as they were read, so all levels are placed on the same ground.
int snap(const std::string& dir) {
    const auto routes = readAll(dir);
    const DemoTerrain t = buildDemoTerrain(paths(routes));
    for (int n = 1; n <= kLevelCount; ++n) {
        const auto file = levelFile(dir, n);
        std::ifstream in(file);
        // The ordered JSON type keeps the keys in the file's order when it is written back. With
        // exceptions turned off, a missing or malformed file yields a discarded value and is
        // skipped untouched.
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(in, nullptr, false);
        if (j.is_discarded()) continue;
        auto ground = [&](nlohmann::ordered_json& p, float above) {
            const float x = p[0].get<float>(), z = p[2].get<float>();
            // Rounds to centimetres: a ground height of 12.3456 with 0.8 above it is stored as
            // 13.15.
            p[1] = std::round((t.surfaceHeightAt(x, z) + above) * 100.0f) / 100.0f;
        };
        ground(j["start"]["position"], 0.8f);
        for (auto& c : j["checkpoints"]) ground(c, 0.0f);
        // The finish is optional, and indexing a missing key would create it.
        if (j.contains("finish")) ground(j["finish"], 0.0f);
        // The text is complete before the output stream opens, since opening it empties the file.
        std::string text = j.dump(2);
        std::ofstream(file) << text << "\n";
    }
    return 0;
}

int check(const std::string& dir) {
    const auto routes = readAll(dir);
    const DemoTerrain t = buildDemoTerrain(paths(routes));
    for (const LevelRoute& r : routes) {
        // The length adds up straight legs from the start to the last checkpoint, height
        // differences included; the finish is not counted.
        float length = 0.0f, steepest = 0.0f;
        glm::vec3 prev = r.startPosition, at{0.0f};
        for (const glm::vec3& c : r.checkpoints) {
            length += glm::distance(prev, c);
            // Samples each leg at every 2 % of its length, so a 100 m leg is tested about every 2
            // m. Only x and z matter, as the slope is that of the ground below the line.
            for (float u = 0; u <= 1.0f; u += 0.02f) {
                const glm::vec3 p = prev + (c - prev) * u;
                const float s = t.slopeDegreesAt(p.x, p.z);
                if (s > steepest) steepest = s, at = p;
            }
            prev = c;
        }
        // The order the nearest-first rule visits them in.
        std::vector<bool> done(r.checkpoints.size());
        glm::vec3 from = r.startPosition;
        std::string order;
        for (std::size_t k = 0; k < r.checkpoints.size(); ++k) {
            std::size_t best = 0;
            float bestD = 1e30f;
            for (std::size_t i = 0; i < r.checkpoints.size(); ++i) {
                // The strict comparison gives a tie to the lower-numbered checkpoint.
                if (!done[i] && glm::distance(from, r.checkpoints[i]) < bestD) bestD = glm::distance(from, r.checkpoints[i]), best = i;
            }
            done[best] = true;
            from = r.checkpoints[best];
            // Printed counting from 1. An order of "1 3 2" means that checkpoint 3 lies nearer to
            // checkpoint 1 than checkpoint 2 does, so the nearest-first visit departs from the
            // file's order.
            order += std::to_string(best + 1) + " ";
        }
        std::printf("level %2d: %2zu checkpoints, %5.0f m, steepest %4.1f deg at [%.0f, %.0f], order %s\n", r.number,
                    r.checkpoints.size(), length, steepest, at.x, at.z, order.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "map" && argc == 4) return map(argv[2], argv[3]);
    if (command == "road" && argc == 4) return road(std::stoi(argv[2]), std::stof(argv[3]));
    if (command == "snap" && argc == 3) return snap(argv[2]);
    if (command == "check" && argc == 3) return check(argv[2]);
    std::cerr << "usage: level_tool map OUT.png DIR | road N SPACING | snap DIR | check DIR\n";
    return 2;
}
