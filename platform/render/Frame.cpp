/*
 * Builds the matrices that take a world point into camera space and on to OpenGL clip space.
 */
#include "platform/render/Frame.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace render {

using engine::Matrix4x4;

Matrix4x4 CameraView::WorldToCamera() const
{
    // The engine's camera space is left-handed; OpenGL's looks down -z, so flip z.
    Matrix4x4 world = Matrix4x4::TRS(position, rotation, engine::Vector3::one);
    return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * world.inverse();
}

Matrix4x4 CameraView::Projection(float aspect) const
{
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f) * engine::Mathf::Deg2Rad;
    const float f = 1.0f / std::tan(fov * 0.5f);
    const float n = std::max(nearClip, 1e-4f);
    // Keeps n - far from reaching zero: near and far both at 0.3 give a far of 0.3003.
    const float far = std::max(farClip, n * 1.001f);
    Matrix4x4 p = Matrix4x4::zero;
    p(0, 0) = f / (aspect > 0.0f ? aspect : 1.0f);
    p(1, 1) = f;
    // After the divide by w, depth runs from -1 at n to 1 at far.
    p(2, 2) = (far + n) / (n - far);
    p(2, 3) = 2.0f * far * n / (n - far);
    p(3, 2) = -1.0f;
    return p;
}

} // namespace render
