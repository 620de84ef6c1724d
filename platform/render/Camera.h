#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/LayerMask.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"
#include "platform/render/Frame.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <memory>

namespace render {

class RenderSettings;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A camera on a scene object: it looks along its transform's forward (+z) with its up (+y).
// Every active camera draws each frame, lowest depth first, into its target texture or the
// screen.
class Camera : public engine::Behaviour {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    engine::Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;
    std::uint32_t cullingMask = engine::LayerMask::Everything;
    engine::Rect rect{0.0f, 0.0f, 1.0f, 1.0f}; // normalised viewport
    std::shared_ptr<const Texture> targetTexture;

    // The first active camera tagged "MainCamera", or null.
    static Camera* main();

    // Size of what the camera draws into, in pixels: its texture, or the screen as last drawn.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // The screen size the render system drew with (tests and headless runs may set it).
    void SetScreenSize(int width, int height);

    // Pixels from the bottom left of the camera's target; z is the distance in front of the
    // camera in metres (negative behind it).
    engine::Vector3 WorldToScreenPoint(engine::Vector3 world) const;
    // 0..1 across the camera's viewport, z as above.
    engine::Vector3 WorldToViewportPoint(engine::Vector3 world) const;

    // The view this camera draws this frame, with the sky colour of settings when it clears to
    // the skybox.
    CameraView view(const RenderSettings* settings = nullptr) const;

private:
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
};

} // namespace render
