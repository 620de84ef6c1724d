/*
 * Holds the code shared by the renderers: saving the screen as a PNG, and choosing between OpenGL
 * and the null renderer at creation.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/NullRenderer.h"

namespace render {

bool Renderer::Screenshot(const std::filesystem::path& path)
{
    // An empty result ends with false before anything is written to path.
    std::optional<Image> image = ReadScreen();
    if (!image) {
        engine::Log::Warning("No screen to take a screenshot of for {0}", path.string());
        return false;
    }
    return WritePng(*image, path);
}

std::unique_ptr<Renderer> CreateRenderer(const RendererSettings& settings)
{
    if (!settings.headless) {
        // A null from Create falls through to the null renderer, so callers get a renderer either
        // way.
        if (std::unique_ptr<Renderer> renderer = GlRenderer::Create(settings.window)) return renderer;
        engine::Log::Warning("No OpenGL 3.3 window; running with the null renderer");
    }
    return std::make_unique<NullRenderer>(settings.window.width, settings.window.height);
}

} // namespace render
