/*
 * Builds primitive shapes as indexed triangle lists and merges or edits such lists through a
 * builder. Sphere, capsule and the cylinder's wall turn a profile of points around y in a shared
 * helper, while box and plane lay out their own corners. The shapes order each triangle a, b, c so
 * that cross(b - a, c - a) points out of the surface, and computeNormals derives its normals from
 * that same order. Appending code reads the vertex count before it adds vertices, because new
 * indices count from there.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace tq {

namespace {

// Corners must run around the edge, with cross(b - a, c - a) on the visible side; the quad is
// split along the diagonal a-c.
void addQuad(Mesh& m, const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, const MeshVertex& d) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution around y from a profile of (radius, height) points, bottom to top.
Mesh lathe(const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals, int segments) {
    // `normals` needs an entry for each profile point, as (outward, up) pairs. A profile of fewer
    // than two points yields no triangles.
    Mesh m;
    segments = std::max(segments, 3);
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        // One vertex more than there are segments: the last lies where the first does but has u =
        // 1 instead of 0, so the texture does not run backwards across the closing segment.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float angle = u * glm::two_pi<float>();
            const float cx = std::sin(angle);
            const float cz = std::cos(angle);
            MeshVertex v;
            v.position = {profile[r].x * cx, profile[r].y, profile[r].x * cz};
            v.normal = glm::normalize(glm::vec3(normals[r].x * cx, normals[r].y, normals[r].x * cz));
            // The lower bound of 1 avoids dividing by zero for a single row.
            v.uv = {u, static_cast<float>(r) / static_cast<float>(std::max(rows - 1, 1))};
            m.vertices.push_back(v);
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    // Each cell joins a row to the one above it. Where a row has radius 0, as at a pole, one of
    // the cell's two triangles collapses to no area, which is harmless.
    for (int r = 0; r + 1 < rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            const auto i0 = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
            const auto i1 = i0 + stride;
            m.indices.insert(m.indices.end(), {i0, i0 + 1, i1 + 1, i0, i1 + 1, i1});
        }
    }
    return m;
}

// Makes a fan around a centre vertex. The disc has its own rim vertices, so its flat normal is not
// shared with an adjoining wall. `segments` is a divisor here and is not clamped, so the caller
// must pass at least 1.
void addDisc(Mesh& m, float radius, float y, bool up, int segments) {
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    const glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    m.vertices.push_back({{0.0f, y, 0.0f}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        const float angle = static_cast<float>(s) / static_cast<float>(segments) * glm::two_pi<float>();
        m.vertices.push_back({{radius * std::sin(angle), y, radius * std::cos(angle)},
                              n,
                              {0.5f + 0.5f * std::sin(angle), 0.5f + 0.5f * std::cos(angle)}});
    }
    for (int s = 0; s < segments; ++s) {
        const auto a = centre + 1 + static_cast<std::uint32_t>(s);
        // Increasing angle runs from +z towards +x, and cross(z, x) is +y, so this order faces up;
        // the downward disc swaps the last two.
        if (up) {
            m.indices.insert(m.indices.end(), {centre, a, a + 1});
        } else {
            m.indices.insert(m.indices.end(), {centre, a + 1, a});
        }
    }
}

}  // namespace

glm::vec3 Mesh::boundsMin() const {
    // An empty mesh reports the origin for both bounds, the same as a single vertex at the origin
    // would.
    if (vertices.empty()) return glm::vec3(0.0f);
    glm::vec3 lo = vertices.front().position;
    for (const MeshVertex& v : vertices) lo = glm::min(lo, v.position);
    return lo;
}

glm::vec3 Mesh::boundsMax() const {
    if (vertices.empty()) return glm::vec3(0.0f);
    glm::vec3 hi = vertices.front().position;
    for (const MeshVertex& v : vertices) hi = glm::max(hi, v.position);
    return hi;
}

Mesh Mesh::box(const glm::vec3& size) {
    Mesh m;
    const glm::vec3 h = size * 0.5f;
    struct Face {
        glm::vec3 normal, u, v;
    };
    // In each row cross(u, v) equals the normal, which gives addQuad its outward winding; an
    // edited row must keep this. Faces share no vertices (24 in all), so the edges stay sharp.
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        const glm::vec3 c = f.normal * h;
        const glm::vec3 du = f.u * h;
        const glm::vec3 dv = f.v * h;
        addQuad(m, {c - du - dv, f.normal, {0, 0}}, {c + du - dv, f.normal, {1, 0}},
                {c + du + dv, f.normal, {1, 1}}, {c - du + dv, f.normal, {0, 1}});
    }
    return m;
}

Mesh Mesh::sphere(float radius, int segments, int rings) {
    // Two rings are the least that enclose a volume: the angles -90, 0 and 90 degrees give pole,
    // equator, pole. `segments` is clamped in lathe.
    rings = std::max(rings, 2);
    std::vector<glm::vec2> profile, normals;
    for (int r = 0; r <= rings; ++r) {
        const float a = -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        normals.emplace_back(std::cos(a), std::sin(a));
        profile.push_back(normals.back() * radius);
    }
    return lathe(profile, normals, segments);
}

Mesh Mesh::cylinder(float radius, float height, int segments) {
    // Clamped before lathe does it too, because addDisc uses the same count and the rims must
    // match the wall.
    segments = std::max(segments, 3);
    Mesh m = lathe({{radius, -height * 0.5f}, {radius, height * 0.5f}}, {{1, 0}, {1, 0}}, segments);
    addDisc(m, radius, height * 0.5f, true, segments);
    addDisc(m, radius, -height * 0.5f, false, segments);
    return m;
}

Mesh Mesh::capsule(float radius, float height, int segments, int capRings) {
    capRings = std::max(capRings, 1);
    // `height` includes both caps: height 2 and radius 0.5 leave 0.5 on each side of the middle
    // for the straight part. A height below twice the radius gives a sphere of that radius, taller
    // than asked.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<glm::vec2> profile, normals;
    for (int r = 0; r <= capRings; ++r) {
        const float a = -glm::half_pi<float>() + glm::half_pi<float>() * static_cast<float>(r) / static_cast<float>(capRings);
        normals.emplace_back(std::cos(a), std::sin(a));
        profile.emplace_back(radius * std::cos(a), -half + radius * std::sin(a));
    }
    // The equator appears twice, as the last row of the lower cap and the first of this one; the
    // cells lathe puts between those two rows are the straight wall.
    for (int r = 0; r <= capRings; ++r) {
        const float a = glm::half_pi<float>() * static_cast<float>(r) / static_cast<float>(capRings);
        normals.emplace_back(std::cos(a), std::sin(a));
        profile.emplace_back(radius * std::cos(a), half + radius * std::sin(a));
    }
    return lathe(profile, normals, segments);
}

Mesh Mesh::plane(float sizeX, float sizeZ, int divisions) {
    divisions = std::max(divisions, 1);
    Mesh m;
    for (int z = 0; z <= divisions; ++z) {
        for (int x = 0; x <= divisions; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(divisions);
            const float v = static_cast<float>(z) / static_cast<float>(divisions);
            // Rows start at the +z edge and move towards -z as v grows, which makes the index
            // order below face up. With 2 divisions there are 9 vertices and 8 triangles.
            m.vertices.push_back({{(u - 0.5f) * sizeX, 0.0f, (0.5f - v) * sizeZ}, {0, 1, 0}, {u, v}});
        }
    }
    const auto stride = static_cast<std::uint32_t>(divisions + 1);
    for (int z = 0; z < divisions; ++z) {
        for (int x = 0; x < divisions; ++x) {
            const auto i = static_cast<std::uint32_t>(z) * stride + static_cast<std::uint32_t>(x);
            m.indices.insert(m.indices.end(), {i, i + 1, i + stride + 1, i, i + stride + 1, i + stride});
        }
    }
    return m;
}

MeshBuilder& MeshBuilder::add(const Mesh& part, const glm::mat4& transform, const glm::vec4& colour) {
    const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
    // Normals need the inverse transpose to stay perpendicular under uneven scaling: with x scaled
    // by 2, a normal along (1, 1, 0) becomes (0.5, 1, 0) before it is normalized.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (MeshVertex v : part.vertices) {
        v.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        const glm::vec3 n = normalMatrix * v.normal;
        // A normal of zero length is kept as it was, since normalizing it would divide by zero.
        v.normal = glm::length(n) > 0.0f ? glm::normalize(n) : v.normal;
        v.colour *= colour;
        mesh_.vertices.push_back(v);
    }
    // A mirroring transform turns the triangles inside out; flip them back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    // Indices left over after the last whole triangle are dropped.
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const std::uint32_t a = part.indices[i], b = part.indices[i + 1], c = part.indices[i + 2];
        if (mirrored) {
            mesh_.indices.insert(mesh_.indices.end(), {base + a, base + c, base + b});
        } else {
            mesh_.indices.insert(mesh_.indices.end(), {base + a, base + b, base + c});
        }
    }
    return *this;
}

// The three vertices are never shared with earlier triangles, so computeNormals later gives this
// one a flat face.
MeshBuilder& MeshBuilder::addTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
    mesh_.vertices.insert(mesh_.vertices.end(), {a, b, c});
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
    return *this;
}

// Replaces the normals of the whole mesh, including those that came with added parts, so call it
// once the geometry is in place; parts added afterwards keep their own.
MeshBuilder& MeshBuilder::computeNormals() {
    for (MeshVertex& v : mesh_.vertices) v.normal = glm::vec3(0.0f);
    for (std::size_t i = 0; i + 2 < mesh_.indices.size(); i += 3) {
        MeshVertex& a = mesh_.vertices[mesh_.indices[i]];
        MeshVertex& b = mesh_.vertices[mesh_.indices[i + 1]];
        MeshVertex& c = mesh_.vertices[mesh_.indices[i + 2]];
        // Left unnormalized on purpose: its length is twice the triangle's area, so larger
        // triangles weigh more in the average at a shared vertex.
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (MeshVertex& v : mesh_.vertices) {
        // Vertices that no triangle uses, or whose contributions cancel out, get an upward normal.
        v.normal = glm::length(v.normal) > 0.0f ? glm::normalize(v.normal) : glm::vec3(0, 1, 0);
    }
    return *this;
}

}  // namespace tq
