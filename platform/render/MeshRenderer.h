#pragma once

#include "platform/engine/Component.h"
#include "platform/render/Frame.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>

namespace render {

// Draws a mesh with a material at its object's transform. Mesh and material are shared
// objects: several renderers may show one mesh, and a change to a material shows on every
// renderer that holds it.
class MeshRenderer : public engine::Behaviour {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh_, std::shared_ptr<Material> material_)
        : mesh(std::move(mesh_)), material(std::move(material_))
    {
    }

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    // Shadow settings as plain state: the renderer draws no shadows yet.
    enum class ShadowCastingMode { Off, On };
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;

    MeshDraw ToDraw() const;
};

} // namespace render
