#pragma once

#include <algorithm>
#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_access.hpp>

namespace tq {

struct Plane {
    glm::vec3 n;
    float d;
};

// The six planes of a view-projection's frustum, normals pointing inwards.
inline std::array<Plane, 6> frustumPlanes(const glm::mat4& m) {
    std::array<Plane, 6> planes{};
    const glm::vec4 rows[4] = {glm::row(m, 0), glm::row(m, 1), glm::row(m, 2), glm::row(m, 3)};
    const glm::vec4 eq[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                             rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(glm::vec3(eq[i]));
        planes[static_cast<std::size_t>(i)] = {glm::vec3(eq[i]) / len, eq[i].w / len};
    }
    return planes;
}

inline bool sphereVisible(const std::array<Plane, 6>& planes, const glm::vec3& c, float r) {
    for (const Plane& p : planes) {
        if (glm::dot(p.n, c) + p.d < -r) return false;
    }
    return true;
}

// The largest scale of a model matrix's axes, for the bounding sphere of a scaled mesh.
inline float largestScale(const glm::mat4& m) {
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

}  // namespace tq
