/*
 * Models the world's props in code, from coloured boxes, cylinders, a cone and single triangles
 * gathered in a MeshBuilder and built into one mesh per prop. No state is kept between calls, so
 * the shape depends on the arguments alone. Sizes are in metres with y up, and pieces are placed
 * by their middle, so a 5 m post set at y 2.5 stands on y 0. Gate, arch, cabin and bridge are
 * centred on the origin in plan, while the fence starts at x 0 and the wedge at z 0.
 */
#include "scenes/WorldMeshes.h"

#include <algorithm>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "scenes/SceneryMeshes.h"

namespace tq::WorldMeshes {

namespace {

glm::mat4 at(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }

// The matrices multiply on the right, so a piece is rolled first, then pitched, then yawed, and
// moved to p last; changing the order would tilt pieces about other axes.
glm::mat4 at(const glm::vec3& p, float yawDegrees, float pitchDegrees = 0.0f, float rollDegrees = 0.0f) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
    m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(pitchDegrees), glm::vec3(1, 0, 0));
    return glm::rotate(m, glm::radians(rollDegrees), glm::vec3(0, 0, 1));
}

}  // namespace

// The width is measured between the middles of the posts, so the clear opening is 0.45 m less and
// the crossbeam 0.45 m longer, ending flush with their outer faces.
Mesh gate(float width) {
    const glm::vec4 post(1.0f, 0.55f, 0.08f, 1.0f);
    const glm::vec4 band(1.0f, 0.95f, 0.85f, 1.0f);
    MeshBuilder b;
    for (float x : {-width * 0.5f, width * 0.5f}) {
        b.add(Mesh::box({0.45f, 5.0f, 0.45f}), at({x, 2.5f, 0}), post);
        b.add(Mesh::box({0.55f, 0.5f, 0.55f}), at({x, 1.2f, 0}), band);
        b.add(Mesh::box({0.55f, 0.5f, 0.55f}), at({x, 3.4f, 0}), band);
    }
    b.add(Mesh::box({width + 0.45f, 0.7f, 0.35f}), at({0, 5.1f, 0}), post);
    // The beacon: a tall thin mast that shows over trees and hills.
    b.add(Mesh::cylinder(0.22f, 22.0f, 6), at({0, 16.4f, 0}), band);
    // The 22 m mast is centred at 16.4, so it runs from 5.4, inside the crossbeam, to 27.4, inside
    // this tilted cube; move the three together or gaps appear.
    b.add(Mesh::box({1.4f, 1.4f, 1.4f}), at({0, 27.6f, 0}, 45.0f, 35.0f), post);
    return b.build();
}

Mesh finishArch(float width) {
    const glm::vec4 white(0.95f, 0.95f, 0.95f, 1.0f), black(0.08f, 0.08f, 0.08f, 1.0f);
    const glm::vec4 green(0.2f, 0.9f, 0.3f, 1.0f);
    MeshBuilder b;
    for (float x : {-width * 0.5f, width * 0.5f}) b.add(Mesh::box({0.6f, 6.0f, 0.6f}), at({x, 3.0f, 0}), green);
    constexpr int kSquares = 12;
    const float square = width / kSquares;
    for (int i = 0; i < kSquares; ++i) {
        // Two rows 0.6 m high at 5.4 and 6.0 make a banner from 5.1 to 6.3 without a gap. With a
        // width of 12 each square is 1 m, centred from -5.5 to 5.5.
        for (int row = 0; row < 2; ++row) {
            b.add(Mesh::box({square, 0.6f, 0.2f}),
                  at({-width * 0.5f + square * (static_cast<float>(i) + 0.5f), 5.4f + 0.6f * static_cast<float>(row), 0}),
                  (i + row) % 2 == 0 ? white : black);
        }
    }
    b.add(Mesh::cylinder(0.25f, 20.0f, 6), at({0, 16.5f, 0}), green);
    return b.build();
}

Mesh cabin() {
    const glm::vec4 logs(0.45f, 0.30f, 0.18f, 1.0f), roof(0.30f, 0.18f, 0.14f, 1.0f);
    const glm::vec4 stone(0.5f, 0.5f, 0.5f, 1.0f), door(0.25f, 0.16f, 0.09f, 1.0f), glass(0.6f, 0.75f, 0.85f, 1.0f);
    MeshBuilder b;
    b.add(Mesh::box({8.4f, 0.6f, 6.4f}), at({0, 0.0f, 0}), stone);
    // Stacked logs make the walls.
    for (int i = 0; i < 8; ++i) {
        const float y = 0.5f + 0.34f * static_cast<float>(i);
        // Every second log is a little darker so that the courses show; only the colour is scaled,
        // and alpha stays 1.
        const glm::vec4 c = logs * glm::vec4(glm::vec3(i % 2 ? 0.92f : 1.0f), 1.0f);
        b.add(Mesh::box({8.0f, 0.34f, 0.34f}), at({0, y, 2.9f}), c);
        b.add(Mesh::box({8.0f, 0.34f, 0.34f}), at({0, y, -2.9f}), c);
        b.add(Mesh::box({0.34f, 0.34f, 6.0f}), at({3.85f, y, 0}), c);
        b.add(Mesh::box({0.34f, 0.34f, 6.0f}), at({-3.85f, y, 0}), c);
    }
    // A darker core just inside the logs, reaching 2.7 in z where their inner faces lie at 2.73,
    // keeps the walls from being seen through.
    b.add(Mesh::box({7.4f, 2.8f, 5.4f}), at({0, 1.8f, 0}), logs * glm::vec4(0.8f, 0.8f, 0.8f, 1.0f));
    // The logs' outer face is at 3.07, and the door reaches 3.13, as do the windows, so neither
    // shares a plane with the wall and flickers.
    b.add(Mesh::box({1.1f, 2.0f, 0.1f}), at({0, 1.3f, 3.08f}), door);
    for (float x : {-2.3f, 2.3f}) b.add(Mesh::box({1.0f, 0.9f, 0.1f}), at({x, 1.9f, 3.08f}), glass);
    // The pitched roof, overhanging the walls.
    for (float side : {-1.0f, 1.0f}) b.add(Mesh::box({9.0f, 0.25f, 4.1f}), at({0, 4.3f, side * 1.7f}, 0.0f, side * 32.0f), roof);
    b.add(Mesh::box({0.8f, 2.4f, 0.8f}), at({2.6f, 4.6f, -1.2f}), stone);
    return b.build();
}

// The deck's top lies at y 0, so the bridge is placed at road height, running along x.
Mesh bridge(float length, float width, float pierDepth) {
    const glm::vec4 planks(0.50f, 0.36f, 0.22f, 1.0f), beams(0.32f, 0.22f, 0.14f, 1.0f), stone(0.48f, 0.47f, 0.45f, 1.0f);
    MeshBuilder b;
    b.add(Mesh::box({length, 0.2f, width}), at({0, -0.1f, 0}), planks);
    // Darker boards across the deck every few metres.
    for (float x = -length * 0.5f + 2.0f; x < length * 0.5f; x += 4.0f) b.add(Mesh::box({0.5f, 0.22f, width * 0.98f}), at({x, -0.1f, 0}), beams);
    for (float z : {-width * 0.3f, width * 0.3f}) b.add(Mesh::box({length, 0.5f, 0.5f}), at({0, -0.45f, z}), beams);
    for (float z : {-width * 0.5f, width * 0.5f}) {
        b.add(Mesh::box({length, 0.15f, 0.15f}), at({0, 1.1f, z}), beams);
        b.add(Mesh::box({length, 0.12f, 0.12f}), at({0, 0.6f, z}), beams);
        // The extra 0.01 keeps the end post when rounding carries x just past the end; a length of
        // 20 gives six posts, from -10 to 10.
        for (float x = -length * 0.5f; x <= length * 0.5f + 0.01f; x += 4.0f) b.add(Mesh::box({0.18f, 1.2f, 0.18f}), at({x, 0.6f, z}), beams);
    }
    for (float x : {-length * 0.25f, 0.0f, length * 0.25f}) {
        // Piers start at -0.7, the underside of the beams, and go down by pierDepth: a depth of 6
        // ends at -6.7.
        b.add(Mesh::box({1.6f, pierDepth, width * 0.9f}), at({x, -0.7f - pierDepth * 0.5f, 0}), stone);
    }
    return b.build();
}

Mesh fence(float length) {
    const glm::vec4 wood(0.46f, 0.34f, 0.22f, 1.0f);
    MeshBuilder b;
    // At least two posts, so the division by posts - 1 below is never by zero. A length of 10
    // gives four posts 3.33 m apart, the last exactly at the end.
    const int posts = std::max(2, static_cast<int>(length / 3.0f) + 1);
    for (int i = 0; i < posts; ++i) {
        const float x = length * static_cast<float>(i) / static_cast<float>(posts - 1);
        b.add(Mesh::box({0.16f, 1.3f, 0.16f}), at({x, 0.45f, 0}), wood);
    }
    for (float y : {0.45f, 0.9f}) b.add(Mesh::box({length, 0.1f, 0.06f}), at({length * 0.5f, y, 0}), wood * glm::vec4(1.1f, 1.1f, 1.1f, 1.0f));
    return b.build();
}

Mesh wedge(float length, float width, float height, float kSink) {
    const glm::vec4 dirt(0.52f, 0.41f, 0.29f, 1.0f), side(0.42f, 0.33f, 0.24f, 1.0f);
    const float hw = width * 0.5f;
    MeshBuilder b;
    // Each face wound so that it faces `outward`.
    auto tri = [&](glm::vec3 a, glm::vec3 c, glm::vec3 d, const glm::vec3& outward, const glm::vec4& colour) {
        glm::vec3 n = glm::cross(c - a, d - a);
        // Swapping two corners reverses the winding, so callers may list them in any order. Only
        // the sign of the dot product counts, so `outward` can be rough and of any length.
        if (glm::dot(n, outward) < 0.0f) {
            std::swap(c, d);
            n = -n;
        }
        // A triangle without area has no normal to scale, so length and width must not be zero.
        n = glm::normalize(n);
        b.addTriangle({a, n, {}, colour}, {c, n, {}, colour}, {d, n, {}, colour});
    };
    // The low edge starts kSink below y 0 to bury the lip: with length 6, height 1.5 and sink 0.3
    // the slope comes out of level ground at z 1. The underside gets no face.
    const glm::vec3 l0(-hw, -kSink, 0), r0(hw, -kSink, 0), l1(-hw, height, length), r1(hw, height, length);
    const glm::vec3 lb(-hw, -kSink, length), rb(hw, -kSink, length);
    const glm::vec3 up(0, length, -height);
    tri(l0, l1, r1, up, dirt);  // the driving surface
    tri(l0, r1, r0, up, dirt);
    tri(r0, r1, rb, {1, 0, 0}, side);
    tri(l0, l1, lb, {-1, 0, 0}, side);
    tri(lb, rb, r1, {0, 0, 1}, side);  // the back wall
    tri(lb, r1, l1, {0, 0, 1}, side);
    return b.build();
}

Mesh pile(float radius, float height, const glm::vec4& colour) {
    MeshBuilder b;
    b.add(SceneryMeshes::cone(radius, height, 10), glm::mat4(1.0f), colour);
    return b.build();
}

}  // namespace tq::WorldMeshes
