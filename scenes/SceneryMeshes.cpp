#include "scenes/SceneryMeshes.h"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace tq::SceneryMeshes {

namespace {

glm::mat4 at(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }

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

}  // namespace

float hash01(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float valueNoise(float x, float z, std::uint32_t seed) {
    const float ix = std::floor(x), iz = std::floor(z);
    const float fx = x - ix, fz = z - iz;
    auto corner = [&](float cx, float cz) {
        return hash01(seed ^ (static_cast<std::uint32_t>(static_cast<int>(cx)) * 73856093u) ^
                      (static_cast<std::uint32_t>(static_cast<int>(cz)) * 19349663u));
    };
    const float ux = fx * fx * (3 - 2 * fx), uz = fz * fz * (3 - 2 * fz);
    const float a = corner(ix, iz) + (corner(ix + 1, iz) - corner(ix, iz)) * ux;
    const float b = corner(ix, iz + 1) + (corner(ix + 1, iz + 1) - corner(ix, iz + 1)) * ux;
    return a + (b - a) * uz;
}

Mesh cone(float radius, float height, int segments) {
    MeshBuilder b;
    const glm::vec3 apex(0.0f, height, 0.0f);
    for (int s = 0; s < segments; ++s) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        const float a1 = glm::two_pi<float>() * static_cast<float>(s + 1) / static_cast<float>(segments);
        const glm::vec3 p0(radius * std::sin(a0), 0.0f, radius * std::cos(a0));
        const glm::vec3 p1(radius * std::sin(a1), 0.0f, radius * std::cos(a1));
        const glm::vec3 n = glm::normalize(glm::cross(p1 - p0, apex - p0));
        b.addTriangle({p0, n}, {p1, n}, {apex, n});
        b.addTriangle({glm::vec3(0.0f), {0, -1, 0}}, {p1, {0, -1, 0}}, {p0, {0, -1, 0}});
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
    for (float x : {-w * 0.36f, w * 0.36f}) b.add(axle(0.032f, w * 0.14f, 8), at({x, top + size.y * 1.8f, l * 0.25f}), seat);
    // Racks over the mudguards and footrests by the seat.
    for (float z : {l * 0.41f, -l * 0.43f}) {
        for (float x : {-w * 0.3f, w * 0.3f}) b.add(Mesh::box({0.03f, 0.03f, l * 0.3f}), at({x, top + size.y * 0.55f, z}), metal);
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
        m = glm::translate(m, glm::vec3(0, radius * 0.94f, 0));
        b.add(Mesh::box({width * 0.95f, radius * 0.14f, radius * 0.2f}), m, rubber);
    }
    b.add(axle(radius * 0.58f, width * 1.04f, 16), glm::mat4(1.0f), rim);
    b.add(axle(radius * 0.2f, width * 1.12f, 10), glm::mat4(1.0f), hub);
    for (int i = 0; i < 5; ++i) {
        const float a = 72.0f * static_cast<float>(i);
        for (float side : {-1.0f, 1.0f}) {
            glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(side * width * 0.53f, 0, 0));
            m = glm::rotate(m, glm::radians(a), glm::vec3(1, 0, 0));
            m = glm::translate(m, glm::vec3(0, radius * 0.33f, 0));
            b.add(Mesh::box({0.02f, radius * 0.36f, radius * 0.1f}), m, hub);
        }
    }
    return b.build();
}

Mesh rock(std::uint32_t seed) {
    Mesh m = Mesh::sphere(0.55f, 9, 6);
    const float squash = 0.55f + 0.3f * hash01(seed * 31u);
    for (MeshVertex& v : m.vertices) {
        const glm::vec3 d = glm::normalize(v.position);
        // Lumps that depend on the direction only, so the seam of the sphere stays closed.
        const float lump = 0.75f + 0.5f * hash01(seed + static_cast<std::uint32_t>(std::lround((d.x * 3.0f + 7.0f) * 1.0f) * 17 +
                                                                               std::lround((d.y * 3.0f + 7.0f)) * 131 +
                                                                               std::lround((d.z * 3.0f + 7.0f)) * 1031));
        v.position = d * 0.55f * lump;
        v.position.y = v.position.y * squash + 0.12f;
        const float grey = 0.42f + 0.14f * hash01(seed * 7u + static_cast<std::uint32_t>(std::lround(d.x * 5 + d.z * 11)));
        v.colour = glm::vec4(grey * 1.05f, grey, grey * 0.93f, 1.0f);
        // Moss on the tops.
        if (d.y > 0.55f) v.colour = glm::mix(v.colour, glm::vec4(0.30f, 0.38f, 0.18f, 1.0f), 0.45f);
    }
    MeshBuilder b;
    b.add(m);
    return b.computeNormals().build();
}

Mesh pine(std::uint32_t seed) {
    const float tall = 0.85f + 0.3f * hash01(seed);
    const glm::vec4 bark(0.33f, 0.22f, 0.14f, 1.0f);
    const glm::vec4 needles(0.13f, 0.30f + 0.06f * hash01(seed * 3u), 0.14f, 1.0f);
    MeshBuilder b;
    b.add(Mesh::cylinder(0.18f, 3.0f * tall, 7), at({0, 1.5f * tall, 0}), bark);
    const float tiers[3][3] = {{2.4f, 4.2f, 1.6f}, {1.8f, 3.4f, 3.6f}, {1.2f, 2.8f, 5.6f}};
    for (const auto& t : tiers) b.add(cone(t[0], t[1] * tall, 9), at({0, t[2] * tall, 0}), needles);
    return b.build();
}

Mesh broadleaf(std::uint32_t seed) {
    const glm::vec4 bark(0.36f, 0.27f, 0.18f, 1.0f);
    const glm::vec4 leaves(0.24f + 0.08f * hash01(seed), 0.42f, 0.16f, 1.0f);
    MeshBuilder b;
    b.add(Mesh::cylinder(0.22f, 3.6f, 7), at({0, 1.8f, 0}), bark);
    b.add(Mesh::sphere(2.2f, 10, 7), glm::scale(at({0, 4.6f, 0}), glm::vec3(1.0f, 0.8f, 1.0f)), leaves);
    b.add(Mesh::sphere(1.5f, 9, 6), at({1.2f, 5.4f, 0.4f}), leaves * glm::vec4(1.1f, 1.1f, 1.0f, 1.0f));
    b.add(Mesh::sphere(1.4f, 9, 6), at({-1.0f, 5.2f, -0.6f}), leaves * glm::vec4(0.9f, 0.95f, 0.9f, 1.0f));
    return b.build();
}

}  // namespace tq::SceneryMeshes
