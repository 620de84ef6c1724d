/*
 * Pairs the shared mesh and material with the object's world matrix.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/engine/Transform.h"

namespace render {

MeshDraw MeshRenderer::ToDraw() const { return {mesh, material, transform().localToWorldMatrix()}; }

} // namespace render
