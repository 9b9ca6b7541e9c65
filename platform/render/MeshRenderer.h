#pragma once

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/RegisteredComponent.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace tq {

using MeshInstancesRef = std::shared_ptr<const std::vector<glm::mat4>>;

// Draws a mesh at its object's world pose with a material. Renderers that share a mesh and a
// material are drawn together in one call.
class MeshRenderer : public RegisteredComponent<MeshRenderer> {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshRef meshIn, MaterialRef materialIn)
        : mesh(std::move(meshIn)), material(std::move(materialIn)) {}

    MeshRef mesh;
    MaterialRef material;
    bool castShadows = true;
    // When set, the mesh is drawn once per pose here, each relative to the object, instead of
    // once at the object: many copies of one small mesh (trees, rocks) without a merged copy of
    // their vertices.
    MeshInstancesRef instances;
};

}  // namespace tq
