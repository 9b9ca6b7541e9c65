/*
 * Builds trees, rocks and quad parts by merging boxes, cylinders, spheres and cones in a
 * MeshBuilder, each part placed by a matrix and tinted on the way in. Trees and rocks first choose
 * a recipe by detail, then vary it with hashes of the seed, so equal arguments give equal meshes.
 * Far trees branch off early to builders that take no seed. Nothing is kept between calls: the
 * recipes are constants, and a caller that draws a mesh many times has to hold on to it.
 */
#include "scenes/SceneryMeshes.h"

#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Noise.h"

namespace tq::SceneryMeshes {

namespace {

using Noise::hash01;

glm::mat4 at(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }

// The part turns about its own origin before it moves: first round z, then x, then y. Changing the
// order of these lines changes the pose of any part turned on more than one axis.
glm::mat4 at(const glm::vec3& p, const glm::vec3& eulerDegrees) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
    m = glm::rotate(m, glm::radians(eulerDegrees.y), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(eulerDegrees.x), glm::vec3(1, 0, 0));
    return glm::rotate(m, glm::radians(eulerDegrees.z), glm::vec3(0, 0, 1));
}

// A cylinder lying along x (the primitive stands along y).
Mesh axle(float radius, float length, int segments) {
    Mesh m = MeshBuilder().add(Mesh::cylinder(radius, length, segments), glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(0, 0, 1))).build();
    return m;
}

const glm::vec4 kSnow(0.92f, 0.94f, 0.98f, 1.0f);
const glm::vec4 kBark(0.33f, 0.22f, 0.14f, 1.0f);
const glm::vec4 kMoss(0.30f, 0.38f, 0.18f, 1.0f);

// What a near rock and a crowd's rock do differently.
struct RockRecipe {
    int segments, rings;
    float leastLump, lumpRange;  // of the radius
    float greyRange;
    // Compared with the y of a unit vector, so 0.5 caps all that lies within 60 degrees of
    // straight up.
    float capAboveY;  // the moss or snow on top, by the direction from the middle
};
constexpr RockRecipe kNearRock{9, 6, 0.75f, 0.5f, 0.14f, 0.55f};
constexpr RockRecipe kCrowdRock{6, 4, 0.8f, 0.4f, 0.12f, 0.5f};

// What a near pine and a crowd's pine do differently: the crowd's tiers are smooth cones without
// a base (nobody looks at a tree's underside), lighter at their tips.
struct PineRecipe {
    int trunkSegments;
    float trunkHeight;  // of the tree's height
    int tierSegments;
    // Multiplies the needle colour at a tier's apex; snowy pines ignore it, as their tips are
    // plain snow.
    glm::vec4 tipTint;
    bool solidTiers;
};
const PineRecipe kNearPine{7, 3.0f, 9, glm::vec4(1.0f), true};
const PineRecipe kCrowdPine{5, 2.0f, 7, {1.15f, 1.15f, 1.1f, 1.0f}, false};

// A ball of leaves beside the broadleaf's crown.
struct Clump {
    float radius;
    glm::vec3 centre;
    glm::vec4 tint;
};
struct BroadleafRecipe {
    glm::vec4 bark;
    int trunkSegments;
    int crownSegments, crownRings;
    int clumpSegments, clumpRings;
    std::vector<Clump> clumps;
};
const BroadleafRecipe kNearBroadleaf{{0.36f, 0.27f, 0.18f, 1.0f}, 7, 10, 7, 9, 6,
                                   {{1.5f, {1.2f, 5.4f, 0.4f}, {1.1f, 1.1f, 1.0f, 1.0f}},
                                    {1.4f, {-1.0f, 5.2f, -0.6f}, {0.9f, 0.95f, 0.9f, 1.0f}}}};
// Reads kBark while it is being initialised, so kBark has to stay defined above it in this file.
const BroadleafRecipe kCrowdBroadleaf{kBark, 5, 6, 3, 5, 3, {{1.5f, {0.9f, 5.6f, 0.3f}, {1.12f, 1.12f, 1.0f, 1.0f}}}};

// A single four-sided cone down to the ground stands for trunk and tiers together: four triangles
// in all, since the base is left out.
Mesh farPine(bool snowy) {
    const glm::vec4 green(0.13f, 0.31f, 0.14f, 1.0f);
    return cone(2.2f, 8.5f, 4, {snowy ? glm::vec4(0.3f, 0.38f, 0.34f, 1.0f) : green, snowy ? kSnow : green, true, false});
}

Mesh farBroadleaf(bool snowy) {
    MeshBuilder b;
    // The trunk is a three-sided cone; its tip at 3.4 m is hidden because the stretched crown
    // reaches down to about 1.7 m (4.6 - 2.4 * 1.2).
    b.add(cone(0.35f, 3.4f, 3, {kBark, kBark, true, false}));
    b.add(Mesh::sphere(2.4f, 4, 2), glm::scale(at({0, 4.6f, 0}), glm::vec3(1.0f, 1.2f, 1.0f)),
          snowy ? glm::vec4(0.85f, 0.87f, 0.9f, 1.0f) : glm::vec4(0.27f, 0.42f, 0.16f, 1.0f));
    return b.build();
}

}  // namespace

// Walks round the rim and adds one side triangle per segment, plus one base triangle if asked.
// Vertices are not shared between segments, which lets flat facets keep their own normals. Zero
// segments give an empty mesh; smooth shading divides by the height, so that must not be zero.
Mesh cone(float radius, float height, int segments, const ConeLook& look) {
    MeshBuilder b;
    const glm::vec3 apex(0.0f, height, 0.0f);
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    for (int s = 0; s < segments; ++s) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        const float a1 = glm::two_pi<float>() * static_cast<float>(s + 1) / static_cast<float>(segments);
        const glm::vec3 p0(radius * std::sin(a0), 0.0f, radius * std::cos(a0));
        const glm::vec3 p1(radius * std::sin(a1), 0.0f, radius * std::cos(a1));
        if (look.smooth) {
            // The side's true normal, scaled by radius / height. With radius 2 and height 4 it is
            // 2 outwards and 1 up, which is square to the slope of 2 out and 4 down.
            const glm::vec3 n0 = glm::normalize(glm::vec3(p0.x, radius * radius / height, p0.z));
            const glm::vec3 n1 = glm::normalize(glm::vec3(p1.x, radius * radius / height, p1.z));
            // The apex has no normal of its own, so each triangle uses the middle of its two rim
            // normals there.
            b.addTriangle({p0, n0, {}, look.foot}, {p1, n1, {}, look.foot}, {apex, glm::normalize(n0 + n1), {}, look.tip});
        } else {
            // Going from p0 to p1 to the apex winds the facet so that this cross product points
            // outwards; swapping p0 and p1 would light it from inside.
            const glm::vec3 n = glm::normalize(glm::cross(p1 - p0, apex - p0));
            b.addTriangle({p0, n, {}, look.foot}, {p1, n, {}, look.foot}, {apex, n, {}, look.tip});
        }
        // p1 comes before p0 here, the reverse of the sides, so that the base faces down.
        if (look.base) b.addTriangle({glm::vec3(0.0f), down, {}, look.foot}, {p1, down, {}, look.foot}, {p0, down, {}, look.foot});
    }
    return b.build();
}

Mesh quadBody(const glm::vec3& size, const glm::vec4& body) {
    const glm::vec4 dark(0.12f, 0.12f, 0.13f, 1.0f);
    const glm::vec4 seat(0.06f, 0.06f, 0.07f, 1.0f);
    const glm::vec4 metal(0.62f, 0.63f, 0.66f, 1.0f);
    const glm::vec4 lamp(1.0f, 0.97f, 0.85f, 1.0f);
    const glm::vec4 trim = body * glm::vec4(0.65f, 0.65f, 0.65f, 1.0f);
    const float w = size.x, l = size.z;
    // Half the height, because the origin is the chassis centre: anything at top plus an offset
    // stands above the chassis. The front is +z.
    const float top = size.y * 0.5f;
    MeshBuilder b;
    // Frame and skid plate under everything.
    b.add(Mesh::box({w * 0.5f, size.y * 0.5f, l * 0.9f}), at({0, -top * 0.2f, 0}), dark);
    // Side panels and the raised middle.
    b.add(Mesh::box({w * 0.62f, size.y * 0.7f, l * 0.55f}), at({0, top * 0.55f, -l * 0.02f}), body);
    // Mudguards over the wheels, front and rear, with a lip at the outer edges.
    for (float z : {l * 0.41f, -l * 0.41f}) {
        b.add(Mesh::box({w * 1.15f, size.y * 0.22f, l * 0.36f}), at({0, top + size.y * 0.35f, z}), body);
        for (float x : {-w * 0.56f, w * 0.56f}) {
            // The lips reach from 0.52 to 0.60 of the width, while the guard ends at 0.575, so
            // they stick out a little and also hang lower.
            b.add(Mesh::box({w * 0.08f, size.y * 0.45f, l * 0.36f}), at({x, top + size.y * 0.15f, z}), trim);
        }
    }
    // The nose, sloping down to the front bumper, and the headlight in it.
    b.add(Mesh::box({w * 0.6f, size.y * 0.35f, l * 0.22f}), at({0, top + size.y * 0.2f, l * 0.62f}, {18, 0, 0}), body);
    b.add(Mesh::box({w * 0.22f, size.y * 0.18f, 0.04f}), at({0, top + size.y * 0.18f, l * 0.735f}), lamp);
    b.add(Mesh::box({w * 0.75f, 0.05f, 0.05f}), at({0, -top * 0.1f, l * 0.72f}), metal);
    // Fuel tank and seat, the seat sloping up a little to the back.
    b.add(Mesh::box({w * 0.42f, size.y * 0.5f, l * 0.28f}), at({0, top + size.y * 0.65f, l * 0.16f}), body);
    b.add(Mesh::box({w * 0.38f, size.y * 0.32f, l * 0.42f}), at({0, top + size.y * 0.7f, -l * 0.18f}, {-4, 0, 0}), seat);
    // Handlebars: a stem from the tank and a bar with black grips.
    b.add(Mesh::cylinder(0.025f, size.y * 1.1f, 8), at({0, top + size.y * 1.25f, l * 0.3f}, {-20, 0, 0}), metal);
    b.add(axle(0.022f, w * 0.82f, 8), at({0, top + size.y * 1.8f, l * 0.25f}), metal);
    // Thicker than the bar, so they wrap it, and they run to 0.43 of the width where the bar stops
    // at 0.41, which covers its ends.
    for (float x : {-w * 0.36f, w * 0.36f}) b.add(axle(0.032f, w * 0.14f, 8), at({x, top + size.y * 1.8f, l * 0.25f}), seat);
    // Racks over the mudguards and footrests by the seat.
    for (float z : {l * 0.41f, -l * 0.43f}) {
        for (float x : {-w * 0.3f, w * 0.3f}) b.add(Mesh::box({0.03f, 0.03f, l * 0.3f}), at({x, top + size.y * 0.55f, z}), metal);
        // The crossbar joins the two rails near their outer end: forwards on the front rack,
        // backwards on the rear one, hence the test on z.
        b.add(Mesh::box({w * 0.63f, 0.03f, 0.03f}), at({0, top + size.y * 0.55f, z + (z > 0 ? l * 0.14f : -l * 0.14f)}), metal);
    }
    for (float x : {-w * 0.42f, w * 0.42f}) b.add(Mesh::box({w * 0.22f, 0.03f, l * 0.3f}), at({x, -top * 0.1f, -l * 0.05f}), dark);
    // Rear tail light.
    b.add(Mesh::box({w * 0.18f, 0.05f, 0.03f}), at({0, top + size.y * 0.3f, -l * 0.6f}), {0.8f, 0.05f, 0.05f, 1.0f});
    return b.build();
}

Mesh quadWheel(float radius, float width) {
    const glm::vec4 rubber(0.07f, 0.07f, 0.075f, 1.0f);
    const glm::vec4 rim(0.72f, 0.72f, 0.74f, 1.0f);
    const glm::vec4 hub(0.25f, 0.25f, 0.27f, 1.0f);
    MeshBuilder b;
    b.add(axle(radius * 0.93f, width, 20), glm::mat4(1.0f), rubber);
    // Knobs around the tread: they show the wheel turning.
    constexpr int kKnobs = 14;
    for (int i = 0; i < kKnobs; ++i) {
        const float a = 360.0f * static_cast<float>(i) / kKnobs;
        glm::mat4 m = glm::rotate(glm::mat4(1.0f), glm::radians(a), glm::vec3(1, 0, 0));
        // Moving after turning pushes the knob out along the turned y axis. The other order would
        // swing nothing round the axle's far side correctly, as each box would only spin in place
        // at the top. Knobs reach from 0.87 to 1.01 of the radius, so they are rooted in the tyre.
        m = glm::translate(m, glm::vec3(0, radius * 0.94f, 0));
        b.add(Mesh::box({width * 0.95f, radius * 0.14f, radius * 0.2f}), m, rubber);
    }
    // Rim and hub are each wider than the part around them, so their end faces show instead of
    // lying inside the tyre.
    b.add(axle(radius * 0.58f, width * 1.04f, 16), glm::mat4(1.0f), rim);
    b.add(axle(radius * 0.2f, width * 1.12f, 10), glm::mat4(1.0f), hub);
    for (int i = 0; i < 5; ++i) {
        const float a = 72.0f * static_cast<float>(i);
        // Spokes go on both faces, so one mesh serves the left and the right wheels. They run from
        // 0.15 to 0.51 of the radius, starting inside the hub and ending within the rim.
        for (float side : {-1.0f, 1.0f}) {
            glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(side * width * 0.53f, 0, 0));
            m = glm::rotate(m, glm::radians(a), glm::vec3(1, 0, 0));
            m = glm::translate(m, glm::vec3(0, radius * 0.33f, 0));
            b.add(Mesh::box({0.02f, radius * 0.36f, radius * 0.1f}), m, hub);
        }
    }
    return b.build();
}

Mesh rock(std::uint32_t seed, Detail detail, bool snowy) {
    // Far falls through to the crowd's recipe here.
    const RockRecipe& recipe = detail == Detail::Near ? kNearRock : kCrowdRock;
    Mesh m = Mesh::sphere(0.55f, recipe.segments, recipe.rings);
    const float squash = 0.55f + 0.3f * hash01(seed * 31u);
    for (MeshVertex& v : m.vertices) {
        const glm::vec3 d = glm::normalize(v.position);
        // Lumps that depend on the direction only, so the seam of the sphere stays closed.
        const auto direction = static_cast<std::uint32_t>(std::lround(d.x * 3.0f + 7.0f) * 17 + std::lround(d.y * 3.0f + 7.0f) * 131 +
                                                          std::lround(d.z * 3.0f + 7.0f) * 1031);
        // Each rounded part of the direction is 4 to 10, never negative, and the factors 17, 131
        // and 1031 are far enough apart that no two cells share a key. Neighbouring vertices in
        // one cell move together, which gives broad lumps.
        const float lump = recipe.leastLump + recipe.lumpRange * hash01(seed + direction);
        v.position = d * 0.55f * lump;
        // Flattens first, then lifts. With a lump of 1 and a squash of 0.7 the rock spans -0.265
        // to 0.505, so its bottom sinks into the ground it is placed on.
        v.position.y = v.position.y * squash + 0.12f;
        const float grey = 0.42f + recipe.greyRange * hash01(seed * 7u + static_cast<std::uint32_t>(std::lround(d.x * 5 + d.z * 11)));
        v.colour = glm::vec4(grey * 1.05f, grey, grey * 0.93f, 1.0f);
        // Tests the direction before squashing, so a flat rock gets as much cover as a tall one.
        // Moss lets 55% of the grey through; snow hides it.
        if (d.y > recipe.capAboveY) v.colour = snowy ? kSnow : glm::mix(v.colour, kMoss, 0.45f);
    }
    MeshBuilder b;
    b.add(m);
    // The vertices have moved, so the sphere's own normals no longer fit the surface.
    return b.computeNormals().build();
}

Mesh pine(std::uint32_t seed, Detail detail, bool snowy) {
    if (detail == Detail::Far) return farPine(snowy);
    const PineRecipe& recipe = detail == Detail::Near ? kNearPine : kCrowdPine;
    // Stretches heights only; the tiers keep their radii. A hash of 0.5 gives 1.0 and a tree of
    // 8.4 m, the top tier's 5.6 + 2.8.
    const float tall = 0.85f + 0.3f * hash01(seed);
    const glm::vec4 needles(0.13f, 0.30f + 0.06f * hash01(seed * 3u), 0.14f, 1.0f);
    ConeLook tier;
    tier.foot = snowy ? glm::vec4(0.20f, 0.30f, 0.24f, 1.0f) : needles;
    tier.tip = snowy ? kSnow : needles * recipe.tipTint;
    tier.smooth = !recipe.solidTiers;
    tier.base = recipe.solidTiers;
    MeshBuilder b;
    b.add(Mesh::cylinder(0.18f, recipe.trunkHeight * tall, recipe.trunkSegments), at({0, recipe.trunkHeight * 0.5f * tall, 0}), kBark);
    // Radius, height and base height of each tier. Each starts below the tip of the one beneath,
    // and the lowest starts at 1.6, under the top of even the crowd's 2.0 trunk, so no gap shows.
    const float tiers[3][3] = {{2.4f, 4.2f, 1.6f}, {1.8f, 3.4f, 3.6f}, {1.2f, 2.8f, 5.6f}};
    for (const auto& t : tiers) b.add(cone(t[0], t[1] * tall, recipe.tierSegments, tier), at({0, t[2] * tall, 0}));
    return b.build();
}

Mesh broadleaf(std::uint32_t seed, Detail detail, bool snowy) {
    if (detail == Detail::Far) return farBroadleaf(snowy);
    const BroadleafRecipe& recipe = detail == Detail::Near ? kNearBroadleaf : kCrowdBroadleaf;
    // The seed changes only the red of the leaves; the shape is the same for every seed.
    const glm::vec4 leaves(0.24f + 0.08f * hash01(seed), 0.42f, 0.16f, 1.0f);
    MeshBuilder b;
    b.add(Mesh::cylinder(0.22f, 3.6f, recipe.trunkSegments), at({0, 1.8f, 0}), recipe.bark);
    // The scale acts before the move, so the crown flattens about its own middle and stays at 4.6
    // m. It reaches down to 2.84 m, over the top of the 3.6 m trunk.
    b.add(Mesh::sphere(2.2f, recipe.crownSegments, recipe.crownRings), glm::scale(at({0, 4.6f, 0}), glm::vec3(1.0f, 0.8f, 1.0f)),
          snowy ? glm::vec4(0.84f, 0.86f, 0.90f, 1.0f) : leaves);
    for (const Clump& c : recipe.clumps) {
        b.add(Mesh::sphere(c.radius, recipe.clumpSegments, recipe.clumpRings), at(c.centre), snowy ? kSnow : leaves * c.tint);
    }
    return b.build();
}

}  // namespace tq::SceneryMeshes
