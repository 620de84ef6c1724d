#pragma once

#include "platform/render/Frame.h"
#include "platform/render/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace render {

class Window;

struct WindowSettings {
    std::string title = "Zorvex 2";
    // 0 by 0: the display's usable size.
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;
};

struct RendererSettings {
    WindowSettings window;
    bool headless = false; // use the null renderer without trying for a window
};

// Draws frames. The OpenGL renderer draws into a window; the null renderer keeps what it was
// given as plain state, for headless runs and tests. The app owns the one renderer.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual bool isHeadless() const = 0;
    // Size of the screen in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The window when there is one (events, the UI), else null.
    virtual Window* window() { return nullptr; }

    // Draws one camera's view into the camera's target (the screen when it has none). A frame
    // may render several cameras before it is presented.
    virtual void Render(const Frame& frame) = 0;
    // The screen as drawn so far this frame (call before Present or Finish); none when headless.
    virtual std::optional<Image> ReadScreen() = 0;
    // The pixels of a render target; none when headless or not yet drawn.
    virtual std::optional<Image> ReadTexture(const Texture& target) = 0;
    // Shows the frame and starts the next one.
    virtual void Present() = 0;
    // Ends the frame's drawing without waiting for it to be shown: the driver is handed what
    // was drawn, and ShowFinished shows it later, so that a software rasteriser shades it
    // while the next frame's game logic runs. Renderers without such a driver present at once.
    virtual void Finish() { Present(); }
    // Shows the frame Finish ended, if it is not shown yet. Call it before anything is drawn on
    // the screen again (drawing into textures may come first).
    virtual void ShowFinished() {}
    // The texture as the graphics library names it (uploaded first when it changed), for a
    // UI library that draws it itself; 0 headless.
    virtual std::uintptr_t NativeTextureHandle(const std::shared_ptr<const Texture>& /*texture*/) { return 0; }

    // Adds a shader materials can name. fragmentMain is GLSL 3.30 after a prelude that declares
    // the inputs v_normal, v_color, v_uv and v_distance (metres to the camera), the output
    // fragColor, and the helpers lighting(normal) (ambient plus sun) and applyFog(colour,
    // distance). Its uniforms named with a leading '_' are the material's properties. False
    // (with a log line) when it does not compile or the name is a built-in one.
    virtual bool DefineShader(std::string_view name, std::string_view fragmentMain) = 0;

    // Reads the screen and writes it as a PNG.
    bool Screenshot(const std::filesystem::path& path);
};

// A window with the OpenGL renderer, or the null renderer (with a log line saying why) when
// headless is asked for, there is no display or OpenGL 3.3 is not available.
std::unique_ptr<Renderer> CreateRenderer(const RendererSettings& settings);

} // namespace render
