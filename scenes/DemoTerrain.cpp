#include "scenes/DemoTerrain.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/core/Noise.h"

namespace tq {

namespace {

using namespace DemoLayout;
using Noise::hash01;

float noise(float x, float z, std::uint32_t seed) { return Noise::valueNoise(x, z, seed); }

// 0 at or before `a`, 1 at or after `b` (either order), smooth in between.
float ramp01(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float mountainProfile(float r) {
    const float s = std::clamp(r / kMountainRadius, 0.0f, 1.0f);
    return kMountainPeak * (1.0f - s * s * (3.0f - 2.0f * s));
}

float mountainSlope(float r) {
    const float s = std::clamp(r / kMountainRadius, 0.0f, 1.0f);
    return kMountainPeak * 6.0f * s * (1.0f - s) / kMountainRadius;
}

// The land before roads, the river and the quarry are cut into it.
float naturalHeight(float x, float z) {
    const glm::vec2 p(x, z);
    float h = 18.0f + 22.0f * (0.6f * noise(x / 320.0f, z / 320.0f, 1u) + 0.4f * noise(x / 150.0f, z / 150.0f, 7u) - 0.5f) +
              5.0f * (noise(x / 70.0f, z / 70.0f, 2u) - 0.5f);
    // Rolling hills to the north-east.
    h += ramp01(100.0f, 350.0f, z) * ramp01(-100.0f, 150.0f, x) * 26.0f * noise(x / 210.0f, z / 210.0f, 3u);
    // Ridges to the south-west, running roughly east-west.
    const float rn = noise(x / 260.0f + z / 900.0f, z / 110.0f, 4u);
    const float ridge = 1.0f - std::abs(2.0f * rn - 1.0f);
    h += ramp01(-120.0f, -320.0f, x) * ramp01(-60.0f, -280.0f, z) * 24.0f * ridge * ridge;
    // The mountain, rough on its flanks.
    const float r = glm::distance(p, kMountain);
    if (r < kMountainRadius) {
        const float s = r / kMountainRadius;
        h += mountainProfile(r) + 9.0f * (noise(x / 45.0f, z / 45.0f, 5u) - 0.5f) * s * (1.0f - s) * 4.0f;
    }
    // The meadow to the south is nearly flat.
    const float meadow = 1.0f - ramp01(200.0f, 330.0f, glm::distance(p, kMeadow));
    h = h + (15.0f + 2.0f * noise(x / 60.0f, z / 60.0f, 6u) - h) * meadow * 0.92f;
    // The river runs through low ground.
    const float river = 1.0f - ramp01(45.0f, 130.0f, std::abs(x - riverX(z)));
    h = h + (19.5f + 3.0f * (noise(x / 80.0f, z / 80.0f, 8u) - 0.5f) - h) * river * 0.85f;
    // The hub is flat.
    const float hub = 1.0f - ramp01(60.0f, 150.0f, glm::distance(p, kHub));
    h = h + (kHubHeight - h) * hub;
    // High hills close the world in beyond the play volume.
    const float edge = std::max(std::abs(x), std::abs(z)) - (kPlayHalfMeters - 30.0f);
    if (edge > 0.0f) h += edge * 1.1f + edge * edge * 0.004f + 20.0f * noise(x / 90.0f, z / 90.0f, 9u) * ramp01(0.0f, 60.0f, edge);
    return h;
}

// Gullies to the south-east: shallow channels to drive down into and out of.
float gullyCut(float x, float z) {
    if (x < 100.0f || x > 780.0f) return 0.0f;
    float cut = 0.0f;
    const float fade = ramp01(100.0f, 160.0f, x) * (1.0f - ramp01(720.0f, 780.0f, x));
    for (float g : {-300.0f, -520.0f, -700.0f}) {
        const float d = std::abs(z - (g + 22.0f * std::sin(x / 70.0f + g)));
        if (d < 11.0f) cut = std::max(cut, 3.0f * 0.5f * (1.0f + std::cos(glm::pi<float>() * d / 11.0f)) * fade);
    }
    return cut;
}

// The quarry: a pit in terraces, 18 m deep.
float quarryTarget(float x, float z) {
    const float d = glm::distance(glm::vec2(x, z), kQuarry);
    const float u = d / kQuarryRadius;
    if (u >= 1.25f) return 1e9f;
    const float steps = u * 4.0f;
    const float k = std::floor(steps);
    const float stepped = k + ramp01(0.35f, 1.0f, steps - k);
    return 12.0f + 4.5f * std::min(stepped, 5.0f) + std::max(0.0f, u - 1.0f) * 200.0f;
}

// Points of a smooth curve through control points (Catmull-Rom), about `spacing` apart.
std::vector<glm::vec2> curve(const std::vector<glm::vec2>& c, float spacing) {
    std::vector<glm::vec2> out;
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
        const glm::vec2 p0 = c[i == 0 ? 0 : i - 1], p1 = c[i], p2 = c[i + 1], p3 = c[std::min(i + 2, c.size() - 1)];
        const int n = std::max(1, static_cast<int>(std::ceil(glm::distance(p1, p2) / spacing)));
        for (int k = 0; k < n; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(n), t2 = t * t, t3 = t2 * t;
            out.push_back(0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                  (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3));
        }
    }
    out.push_back(c.back());
    return out;
}

glm::vec2 polar(float degrees, float r) {
    const float a = glm::radians(degrees);
    return kMountain + r * glm::vec2(std::sin(a), -std::cos(a));
}

// The mountain road: up from the hub, three legs with two hairpins on the gentle foot, then a
// spiral of even grade to the summit.
std::vector<glm::vec2> mountainRoad() {
    std::vector<glm::vec2> c = {{-20.0f, 40.0f}, {-90.0f, 110.0f}, {-170.0f, 170.0f}};
    const glm::vec2 start = polar(42.0f, 440.0f);
    c.push_back(start);
    std::vector<glm::vec2> pts = curve(c, 4.0f);
    pts.pop_back();
    auto leg = [&](float a0, float a1, float r0, float r1) {
        const int n = static_cast<int>(std::abs(a1 - a0) * glm::radians(1.0f) * (r0 + r1) * 0.5f / 4.0f) + 1;
        for (int k = 0; k < n; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(n);
            pts.push_back(polar(a0 + (a1 - a0) * t, r0 + (r1 - r0) * t));
        }
    };
    auto hairpin = [&](float a, float rFrom, float rTo, float bulge) {
        // A half circle from one leg to the next, bulging past the legs' end.
        const glm::vec2 from = polar(a, rFrom), to = polar(a, rTo);
        const glm::vec2 mid = (from + to) * 0.5f;
        const float radius = glm::distance(from, to) * 0.5f;
        const glm::vec2 out = glm::normalize(polar(a + bulge, (rFrom + rTo) * 0.5f) - mid);
        const glm::vec2 along = glm::normalize(from - mid);
        const int n = static_cast<int>(glm::pi<float>() * radius / 4.0f) + 1;
        for (int k = 0; k < n; ++k) {
            const float t = glm::pi<float>() * static_cast<float>(k) / static_cast<float>(n);
            pts.push_back(mid + radius * (along * std::cos(t) + out * std::sin(t)));
        }
    };
    leg(42.0f, 14.0f, 440.0f, 432.0f);
    hairpin(14.0f, 432.0f, 388.0f, -1.0f);
    leg(14.0f, 42.0f, 388.0f, 380.0f);
    hairpin(42.0f, 380.0f, 336.0f, 1.0f);
    // The spiral, westward round the mountain at an even 12 % where the flank allows.
    float a = 42.0f, r = 336.0f;
    constexpr float kStep = 4.0f, kGrade = 0.12f;
    while (r > 48.0f) {
        pts.push_back(polar(a, r));
        const float dr = std::min(kGrade * kStep / std::max(mountainSlope(r), 0.05f), 0.8f * kStep);
        const float along = std::sqrt(kStep * kStep - dr * dr);
        r -= dr;
        a -= glm::degrees(along / r);
    }
    pts.push_back(polar(a, r));
    return pts;
}

std::vector<std::vector<glm::vec2>> roadPlans() {
    return {
        // East from the hub over the bridge, on to the far east.
        curve({{0, 0}, {120, -10}, {240, 0}, {riverX(kBridgeZ), kBridgeZ}, {460, 0}, {600, -40}, {780, -120}}, 4.0f),
        // North-east to the quarry and down into it.
        curve({{15, 25}, {60, 150}, {180, 300}, {330, 420}, {410, 490}, {460, 520}, {505, 540}, {520, 575}, {490, 600},
               {455, 585}, {450, 560}},
              4.0f),
        // South to the meadow.
        curve({{0, -10}, {-20, -150}, {0, -300}, {30, -420}, {-60, -560}}, 4.0f),
        mountainRoad(),
        // West along the foot of the ridges.
        curve({{-20, -20}, {-160, -60}, {-320, -60}, {-520, -30}, {-700, -80}}, 4.0f),
    };
}

// World x (or z) of sample column (or row) i.
float sampleCoordinate(int i) { return -kHalfSizeMeters + static_cast<float>(i) * kCellMeters; }

std::size_t sampleIndex(int columns, int xi, int zi) {
    return static_cast<std::size_t>(zi) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(xi);
}

// The land with its gullies and the quarry's pit, before roads and the river are cut into it.
std::shared_ptr<TerrainHeights> naturalGround() {
    auto g = std::make_shared<TerrainHeights>();
    g->cellMeters = kCellMeters;
    g->columns = g->rows = static_cast<int>(2.0f * kHalfSizeMeters / kCellMeters) + 1;
    g->centre = glm::vec3(0.0f);
    g->heights.resize(static_cast<std::size_t>(g->columns) * static_cast<std::size_t>(g->rows));
    for (int zi = 0; zi < g->rows; ++zi) {
        const float z = sampleCoordinate(zi);
        for (int xi = 0; xi < g->columns; ++xi) {
            const float x = sampleCoordinate(xi);
            float h = naturalHeight(x, z) - gullyCut(x, z);
            h = std::min(h, quarryTarget(x, z));
            g->heights[sampleIndex(g->columns, xi, zi)] = h;
        }
    }
    return g;
}

// A road along `plan` over the ground: its surface follows the land, smoothed along the road
// (four passes of an average over 13 points) so it climbs evenly.
DemoRoad roadOver(const TerrainHeights& g, const std::vector<glm::vec2>& plan) {
    std::vector<float> hs;
    for (const glm::vec2& p : plan) hs.push_back(g.heightAt(p.x, p.y));
    for (int pass = 0; pass < 4; ++pass) {
        std::vector<float> s = hs;
        for (std::size_t i = 0; i < hs.size(); ++i) {
            float sum = 0.0f;
            int count = 0;
            for (int k = -6; k <= 6; ++k) {
                const auto j = static_cast<std::size_t>(std::clamp(static_cast<int>(i) + k, 0, static_cast<int>(hs.size()) - 1));
                sum += hs[j];
                ++count;
            }
            s[i] = sum / static_cast<float>(count);
        }
        hs = s;
    }
    DemoRoad road;
    for (std::size_t i = 0; i < plan.size(); ++i) road.points.emplace_back(plan[i].x, hs[i], plan[i].y);
    return road;
}

// How the roads reshape the ground, per height sample: how strongly the nearest road pulls it
// (`weight`, 0 to 1) towards which height (`target`).
struct RoadCut {
    std::vector<float> weight, target;
};

// The samples beside one stretch of road, from `a` to `b`: the land there is cut or filled to
// meet the road's surface, and marked as road (`roadMask`) and as worn (`roadDirt`).
void cutBeside(const glm::vec3& a, const glm::vec3& b, int columns, int rows, RoadCut& cut, DemoTerrain& t) {
    constexpr float kShoulder = 9.0f;
    const float reach = kRoadHalfWidth + kShoulder;
    const int x0 = std::max(0, static_cast<int>((std::min(a.x, b.x) - reach + kHalfSizeMeters) / kCellMeters));
    const int x1 = std::min(columns - 1, static_cast<int>((std::max(a.x, b.x) + reach + kHalfSizeMeters) / kCellMeters) + 1);
    const int z0 = std::max(0, static_cast<int>((std::min(a.z, b.z) - reach + kHalfSizeMeters) / kCellMeters));
    const int z1 = std::min(rows - 1, static_cast<int>((std::max(a.z, b.z) + reach + kHalfSizeMeters) / kCellMeters) + 1);
    const glm::vec2 ab(b.x - a.x, b.z - a.z);
    const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
    for (int zi = z0; zi <= z1; ++zi) {
        for (int xi = x0; xi <= x1; ++xi) {
            const glm::vec2 p(sampleCoordinate(xi), sampleCoordinate(zi));
            const float u = std::clamp(glm::dot(p - glm::vec2(a.x, a.z), ab) / len2, 0.0f, 1.0f);
            const float d = glm::distance(p, glm::vec2(a.x, a.z) + ab * u);
            if (d > reach) continue;
            const float w = 1.0f - ramp01(kRoadHalfWidth + 0.5f, reach, d);
            const std::size_t k = sampleIndex(columns, xi, zi);
            if (w > cut.weight[k]) {
                cut.weight[k] = w;
                cut.target[k] = a.y + (b.y - a.y) * u - 0.05f;
            }
            if (d < kRoadHalfWidth + 3.0f) t.roadMask[k] = 1;
            float& dirt = (*t.roadDirt)[k];
            dirt = std::max(dirt, 1.0f - ramp01(kRoadHalfWidth - 1.0f, kRoadHalfWidth + 2.5f, d));
        }
    }
}

// Lays the roads over the ground and cuts or fills the land beside them to meet them.
void cutRoads(DemoTerrain& t, TerrainHeights& g) {
    const std::size_t n = g.heights.size();
    RoadCut cut{std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
    t.roadMask.assign(n, 0);
    t.roadDirt = std::make_shared<std::vector<float>>(n, 0.0f);
    for (const std::vector<glm::vec2>& plan : roadPlans()) {
        DemoRoad road = roadOver(g, plan);
        for (std::size_t i = 0; i + 1 < road.points.size(); ++i) cutBeside(road.points[i], road.points[i + 1], g.columns, g.rows, cut, t);
        t.roads.push_back(std::move(road));
    }
    for (std::size_t k = 0; k < n; ++k) g.heights[k] += (cut.target[k] - g.heights[k]) * cut.weight[k];
}

// The river's bed, cut last so it runs under the bridge.
void cutRiver(TerrainHeights& g) {
    for (int zi = 0; zi < g.rows; ++zi) {
        const float z = sampleCoordinate(zi);
        const float rx = riverX(z);
        const float slope = 70.0f / 170.0f * std::cos(z / 170.0f + 0.3f);
        const float across = 1.0f / std::sqrt(1.0f + slope * slope);
        for (int xi = 0; xi < g.columns; ++xi) {
            const float d = std::abs(sampleCoordinate(xi) - rx) * across;
            if (d > 60.0f) continue;
            float& h = g.heights[sampleIndex(g.columns, xi, zi)];
            h = std::min(h, kRiverBed + std::max(0.0f, d - 12.0f) * 0.42f);
        }
    }
}

// The bridge's middle with its deck level with the higher bank's road.
glm::vec3 bridgeDeckCentre(const TerrainHeights& g) {
    const glm::vec3 bc = bridgeCentre();
    glm::vec3 deck = {bc.x, g.heightAt(bc.x - kBridgeHalfLength, bc.z), bc.z};
    deck.y = std::max(deck.y, g.heightAt(bc.x + kBridgeHalfLength, bc.z));
    return deck;
}

// The cabin with a fenced paddock, and fences by the hub and the quarry.
void addCabinAndFences(DemoTerrain& t) {
    DemoObstacle cabin;
    cabin.kind = DemoObstacle::Kind::Building;
    cabin.position = {kCabin.x, t.heights->heightAt(kCabin.x, kCabin.y), kCabin.y};
    cabin.radiusMeters = 5.5f;
    cabin.yawDegrees = 20.0f;
    t.obstacles.push_back(cabin);
    const glm::vec2 paddock = kCabin + glm::vec2(16.0f, -4.0f);
    const glm::vec2 corners[] = {paddock + glm::vec2(-7, -12), paddock + glm::vec2(14, -12), paddock + glm::vec2(14, 14),
                                 paddock + glm::vec2(-7, 14)};
    for (int i = 0; i < 3; ++i) t.fences.push_back({corners[i], corners[i + 1]});
    // The quarry's fence stops short of the track that level 11 drives past the quarry's foot.
    t.fences.push_back({kQuarry + glm::vec2(-75, -63), kQuarry + glm::vec2(-95, -40)});
    t.fences.push_back({kQuarry + glm::vec2(-95, -40), kQuarry + glm::vec2(-100, 20)});
    t.fences.push_back({glm::vec2(-60, 70), glm::vec2(-20, 95)});
    t.fences.push_back({glm::vec2(70, -60), glm::vec2(110, -30)});
}

// Solid wedges by the hub, in the meadow and on the eastern flats.
void addRamps(DemoTerrain& t) {
    auto addRamp = [&](glm::vec2 p, float yaw, float length, float height) {
        DemoRamp r;
        r.foot = {p.x, t.heights->heightAt(p.x, p.y), p.y};
        r.yawDegrees = yaw;
        r.lengthMeters = length;
        r.heightMeters = height;
        t.ramps.push_back(r);
    };
    addRamp({40, 60}, 30.0f, 8.0f, 1.6f);
    addRamp({-70, -40}, 200.0f, 9.0f, 2.0f);
    for (int i = 0; i < 5; ++i) addRamp({-120.0f + 60.0f * static_cast<float>(i), -470.0f + 25.0f * static_cast<float>(i % 2)}, 90.0f, 9.0f, 1.4f + 0.25f * static_cast<float>(i));
    addRamp({560, -200}, 0.0f, 10.0f, 2.2f);
    addRamp({620, -260}, 180.0f, 10.0f, 2.2f);
}

using Paths = std::vector<std::vector<glm::vec3>>;

bool nearPath(const Paths& paths, float x, float z, float margin) {
    for (const auto& path : paths) {
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            const glm::vec2 a(path[i].x, path[i].z), b(path[i + 1].x, path[i + 1].z), p(x, z);
            const glm::vec2 ab = b - a;
            const float u = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            if (glm::distance(p, a + ab * u) < margin) return true;
        }
    }
    return false;
}

// True where no tree or rock may stand: roads, water, the quarry, the hub, the man-made pieces
// and within `margin` of the paths the levels drive.
bool keptClear(const DemoTerrain& t, const Paths& clearPaths, float x, float z, float margin) {
    const TerrainHeights& g = *t.heights;
    const int xi = std::clamp(static_cast<int>(std::lround((x + kHalfSizeMeters) / kCellMeters)), 0, g.columns - 1);
    const int zi = std::clamp(static_cast<int>(std::lround((z + kHalfSizeMeters) / kCellMeters)), 0, g.rows - 1);
    if (t.roadMask[sampleIndex(g.columns, xi, zi)]) return true;
    if (std::abs(x - riverX(z)) < 42.0f) return true;
    if (glm::distance(glm::vec2(x, z), kQuarry) < kQuarryRadius * 1.3f) return true;
    if (glm::distance(glm::vec2(x, z), kHub) < 95.0f) return true;
    if (glm::distance(glm::vec2(x, z), kCabin) < 40.0f) return true;
    for (const DemoRamp& r : t.ramps) {
        if (glm::distance(glm::vec2(x, z), glm::vec2(r.foot.x, r.foot.z)) < r.lengthMeters + 6.0f) return true;
    }
    return nearPath(clearPaths, x, z, margin);
}

// How likely a tree and a rock are at a point, by zone; `mountain` is the distance from the
// mountain's middle in its radii.
struct SceneryChances {
    float tree = 0.0f, rock = 0.0f;
};

SceneryChances sceneryChancesAt(float px, float pz, float mountain) {
    SceneryChances c;
    const float forest = noise(px / 170.0f, pz / 170.0f, 11u);
    c.tree = ramp01(0.5f, 0.68f, forest) * 0.85f;
    if (mountain < 1.0f) c.tree = std::max(c.tree * (mountain > 0.45f ? 1.0f : 0.3f), mountain > 0.4f ? 0.35f : 0.05f);
    if (glm::distance(glm::vec2(px, pz), kMeadow) < 260.0f) c.tree *= 0.08f;
    const float rockiness = noise(px / 110.0f, pz / 110.0f, 12u);
    c.rock = ramp01(0.62f, 0.75f, rockiness) * 0.55f + 0.02f;
    if (px < -150.0f && pz < -150.0f) c.rock += 0.08f;
    return c;
}

// A tree (pines only on the mountain) or a rock on the ground at `position`, its kind, size and
// turn from `seed`.
DemoObstacle treeOrRock(std::uint32_t seed, const glm::vec3& position, bool tree, bool onMountain) {
    DemoObstacle o;
    o.seed = seed;
    o.position = position;
    o.yawDegrees = hash01(seed * 11u) * 360.0f;
    if (tree) {
        const bool pine = onMountain || hash01(seed * 13u) < 0.6f;
        o.kind = pine ? DemoObstacle::Kind::Pine : DemoObstacle::Kind::Broadleaf;
        o.scale = 0.8f + 0.5f * hash01(seed * 17u);
        o.radiusMeters = 0.35f * o.scale;
    } else {
        o.kind = DemoObstacle::Kind::Rock;
        o.scale = 0.6f + 2.4f * std::pow(hash01(seed * 19u), 2.0f);
        o.radiusMeters = 0.5f * o.scale;
    }
    return o;
}

// Trees and rocks on a jittered grid, by zone, where the ground is not kept clear and not too
// steep.
void scatterTreesAndRocks(DemoTerrain& t, const Paths& clearPaths) {
    const TerrainHeights& g = *t.heights;
    constexpr float kGrid = 15.0f;
    std::uint32_t seed = 1;
    for (float z = -kHalfSizeMeters + 5.0f; z < kHalfSizeMeters - 5.0f; z += kGrid) {
        for (float x = -kHalfSizeMeters + 5.0f; x < kHalfSizeMeters - 5.0f; x += kGrid) {
            ++seed;
            const float px = x + (hash01(seed * 3u) - 0.5f) * kGrid * 0.9f;
            const float pz = z + (hash01(seed * 5u + 1u) - 0.5f) * kGrid * 0.9f;
            const float mountain = glm::distance(glm::vec2(px, pz), kMountain) / kMountainRadius;
            const SceneryChances chance = sceneryChancesAt(px, pz, mountain);
            const float roll = hash01(seed * 7u + 3u);
            const bool tree = roll < chance.tree;
            const bool rock = !tree && roll < chance.tree + chance.rock;
            if (!tree && !rock) continue;
            if (keptClear(t, clearPaths, px, pz, 5.5f)) continue;
            const float slope = glm::degrees(std::acos(std::clamp(g.normalAt(px, pz).y, -1.0f, 1.0f)));
            if (slope > (tree ? 30.0f : 38.0f)) continue;
            t.obstacles.push_back(treeOrRock(seed, {px, g.heightAt(px, pz), pz}, tree, mountain < 1.0f));
        }
    }
}

}  // namespace

namespace DemoLayout {

float riverX(float z) { return 330.0f + 70.0f * std::sin(z / 170.0f + 0.3f); }

glm::vec3 bridgeCentre() { return {riverX(kBridgeZ), 0.0f, kBridgeZ}; }

}  // namespace DemoLayout

float DemoTerrain::surfaceHeightAt(float x, float z) const {
    float h = heights->heightAt(x, z);
    const glm::vec3 b = bridgeCentreWithDeck;
    if (std::abs(x - b.x) <= kBridgeHalfLength && std::abs(z - b.z) <= kBridgeHalfWidth) h = std::max(h, b.y);
    return h;
}

bool DemoTerrain::underWater(float x, float z) const {
    return std::abs(x - riverX(z)) < 60.0f && heights->heightAt(x, z) < kRiverWater - 0.05f &&
           surfaceHeightAt(x, z) < kRiverWater;
}

const DemoObstacle* DemoTerrain::obstacleAt(float x, float z, float margin) const {
    const DemoObstacle* best = nullptr;
    float bestD = 1e30f;
    for (const DemoObstacle& o : obstacles) {
        const float d = glm::distance(glm::vec2(x, z), glm::vec2(o.position.x, o.position.z));
        if (d < o.radiusMeters + margin && d < bestD) {
            best = &o;
            bestD = d;
        }
    }
    return best;
}

const DemoFence* DemoTerrain::fenceAt(float x, float z, float margin) const {
    const glm::vec2 p(x, z);
    for (const DemoFence& f : fences) {
        const glm::vec2 along = f.to - f.from;
        const float lengthSquared = glm::dot(along, along);
        const float u = lengthSquared > 0.0f ? std::clamp(glm::dot(p - f.from, along) / lengthSquared, 0.0f, 1.0f) : 0.0f;
        if (glm::distance(p, f.from + along * u) < margin) return &f;
    }
    return nullptr;
}

float DemoTerrain::slopeDegreesAt(float x, float z) const {
    constexpr float d = 1.5f;
    const float hx = surfaceHeightAt(x + d, z) - surfaceHeightAt(x - d, z);
    const float hz = surfaceHeightAt(x, z + d) - surfaceHeightAt(x, z - d);
    return glm::degrees(std::atan(std::sqrt(hx * hx + hz * hz) / (2.0f * d)));
}

DemoTerrain buildDemoTerrain(const std::vector<std::vector<glm::vec3>>& clearPaths) {
    DemoTerrain t;
    const std::shared_ptr<TerrainHeights> ground = naturalGround();
    cutRoads(t, *ground);
    cutRiver(*ground);
    t.heights = ground;
    t.bridgeCentreWithDeck = bridgeDeckCentre(*ground);
    addCabinAndFences(t);
    addRamps(t);
    scatterTreesAndRocks(t, clearPaths);
    return t;
}

}  // namespace tq
