/*
 * Turns a camera component's settings into a CameraView and maps world points through it.
 * WorldToViewportPoint takes its matrices from view(), and WorldToScreenPoint scales that result
 * to the pixels of the target texture or, without one, of the stored screen size.
 */
#include "platform/render/Camera.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector4.h"
#include "platform/render/RenderSettings.h"

#include <algorithm>

namespace render {

using engine::Vector3;

Camera* Camera::main()
{
    for (Camera* camera : engine::FindObjectsOfType<Camera>()) {
        if (camera->isActiveAndEnabled() && camera->CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

int Camera::pixelWidth() const
{
    const int full = targetTexture ? targetTexture->width() : screenWidth_;
    return std::max(1, static_cast<int>(static_cast<float>(full) * rect.width));
}

int Camera::pixelHeight() const
{
    const int full = targetTexture ? targetTexture->height() : screenHeight_;
    // A height of 720 with a rect height of 0.5 gives 360; the minimum of one pixel keeps aspect()
    // from dividing by zero.
    return std::max(1, static_cast<int>(static_cast<float>(full) * rect.height));
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

void Camera::SetScreenSize(int width, int height)
{
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const
{
    const CameraView v = view();
    const engine::Vector4 clip = v.Projection(aspect()) * (v.WorldToCamera() * engine::Vector4(world, 1.0f));
    const float distance = Vector3::Dot(world - v.position, v.rotation * Vector3::forward);
    // w is zero for a point in the camera's own plane, where the divide has no result, so the
    // viewport centre stands in. Behind the camera w is negative and x and y come out mirrored, so
    // callers need the sign of z.
    if (clip.w == 0.0f) return {0.5f, 0.5f, distance};
    return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, distance};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const
{
    const Vector3 p = WorldToViewportPoint(world);
    const int full = targetTexture ? targetTexture->width() : screenWidth_;
    const int fullHeight = targetTexture ? targetTexture->height() : screenHeight_;
    // For a rect starting at 0.5 and 0.5 wide on a 1280 target, a viewport x of 0.5 gives 640 +
    // 320 = 960.
    return {rect.x * static_cast<float>(full) + p.x * static_cast<float>(pixelWidth()),
            rect.y * static_cast<float>(fullHeight) + p.y * static_cast<float>(pixelHeight()), p.z};
}

CameraView Camera::view(const RenderSettings* settings) const
{
    CameraView v;
    v.position = transform().position();
    v.rotation = transform().rotation();
    v.fieldOfView = fieldOfView;
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    // Without settings, a skybox camera falls back to backgroundColor.
    v.backgroundColor = clearFlags == CameraClearFlags::Skybox && settings ? settings->sky() : backgroundColor;
    v.clearColor = clearFlags == CameraClearFlags::Skybox || clearFlags == CameraClearFlags::SolidColor;
    v.clearDepth = clearFlags != CameraClearFlags::Nothing;
    v.viewport = rect;
    v.target = targetTexture;
    return v;
}

} // namespace render
