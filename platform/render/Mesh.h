#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace tq {

struct MeshVertex {
    glm::vec3 position{0.0f};  // metres, in the mesh's own frame
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 colour{1.0f};  // multiplied with the material colour; lets one mesh carry several parts
};

// Triangles in the mesh's own frame (y up, +z forward), counter-clockwise when seen from outside.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    std::size_t triangleCount() const { return indices.size() / 3; }
    // Smallest box holding every vertex; both zero for an empty mesh.
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;

    // Procedural primitives, centred on the origin.
    static Mesh box(const glm::vec3& sizeMeters);
    static Mesh sphere(float radiusMeters, int segments = 16, int rings = 10);
    // Axis along y.
    static Mesh cylinder(float radiusMeters, float heightMeters, int segments = 16);
    // Axis along y; `heightMeters` includes both caps.
    static Mesh capsule(float radiusMeters, float heightMeters, int segments = 16, int capRings = 4);
    // In the x-z plane, facing up, divided into `divisions` squares a side.
    static Mesh plane(float sizeXMeters, float sizeZMeters, int divisions = 1);
};

using MeshRef = std::shared_ptr<const Mesh>;

// Builds a mesh in code from parts: each part is placed by a transform and tinted, so a vehicle
// body, a rock or a tree can be one mesh drawn in one call.
class MeshBuilder {
public:
    MeshBuilder& add(const Mesh& part, const glm::mat4& transform = glm::mat4(1.0f),
                     const glm::vec4& colour = glm::vec4(1.0f));
    MeshBuilder& addTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c);
    // Recomputes smooth normals from the triangles (for shapes built vertex by vertex).
    MeshBuilder& computeNormals();
    const Mesh& mesh() const { return mesh_; }
    Mesh build() {
        trim();
        return std::move(mesh_);
    }
    MeshRef share() {
        trim();
        return std::make_shared<const Mesh>(std::move(mesh_));
    }

private:
    // Merged meshes grow by doubling and then live for the whole scene: a world's scenery kept a
    // quarter of its mesh memory as unused room.
    void trim() {
        mesh_.vertices.shrink_to_fit();
        mesh_.indices.shrink_to_fit();
    }
    Mesh mesh_;
};

}  // namespace tq
