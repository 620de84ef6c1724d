#pragma once

#include "platform/engine/Engine.h"
#include "platform/render/Frame.h"
#include "platform/render/Renderer.h"

#include <memory>
#include <vector>

namespace render {

class Camera;
class Light;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;

// Draws the loaded scenes every frame: each active camera (those with a target texture first,
// then lowest depth first) sees every
// active mesh renderer, line renderer and particle system on a layer of its culling mask, lit
// by the first active Light and RenderSettings. It runs in the engine's Render phase; other
// layers that draw over the frame (the UI) register between DrawOrder and PresentOrder, and a
// screenshot is taken there too, before the frame is presented. At PresentOrder the frame is
// finished and handed to the driver; the window shows it when the next frame starts drawing on
// the screen, or earlier when the frame loop is about to hold still (BeforeStall), so the
// next frame's game logic runs while a software rasteriser is still shading this one.
class RenderSystem {
public:
    static constexpr int DrawOrder = 0;
    static constexpr int UiOrder = 100;
    static constexpr int ScreenshotOrder = 900;
    static constexpr int PresentOrder = 1000;

    explicit RenderSystem(Renderer& renderer);
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    Renderer& renderer() const { return renderer_; }

    // What the cameras of the loaded scenes would draw now, in drawing order. With no active
    // camera, one frame that only clears the screen to black.
    std::vector<Frame> CollectFrames() const;
    // Collects and renders (the Render phase does this each frame).
    void Draw();

private:
    // The renderers of the active objects, found again only when the hierarchy changed.
    struct Found {
        std::shared_ptr<const void> snapshot;
        std::vector<Camera*> cameras;
        std::vector<RenderSettings*> settings;
        std::vector<Light*> lights;
        std::vector<MeshRenderer*> meshes;
        std::vector<LineRenderer*> lines;
        std::vector<ParticleSystem*> particles;
    };
    const Found& Renderers() const;
    // Fills frames, keeping the room of its vectors from frame to frame.
    void Collect(std::vector<Frame>& frames) const;

    Renderer& renderer_;
    mutable Found found_;
    mutable std::vector<Camera*> cameras_;
    std::vector<Frame> frames_;
    engine::SystemHandle draw_;
    engine::SystemHandle present_;
    engine::SystemHandle show_;
};

} // namespace render
