#pragma once

#include "platform/core/RegisteredComponent.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace tq {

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
};

}  // namespace tq
