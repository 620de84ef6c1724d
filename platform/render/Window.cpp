/*
 * Opens an SDL window with an OpenGL context in a fixed order: video subsystem, attributes,
 * window, context, making it current, version check, and then vsync. A step that fails logs a
 * warning and returns no window, while the partly filled Window releases what it already holds
 * through its members. The remaining methods pass the held window, or the context made current
 * here, on to SDL.
 */
#include "platform/render/Window.h"

#include "platform/engine/Log.h"

#include <epoxy/gl.h>

#include <string_view>

namespace render {

std::optional<Window> Window::Open(const WindowSettings& settings)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::Log::Warning("No display for a window: {0}", SDL_GetError());
        return std::nullopt;
    }
    Window window;
    // Created only after the init succeeded, because its destructor quits the subsystem and each
    // quit must pair with one successful init.
    window.video_ = std::make_unique<VideoSubsystem>();
    // Without a display SDL falls back to its offscreen or dummy drivers; the game then runs
    // headless, unless those drivers were asked for by name.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER unset, the driver "dummy" ends here; with it set to "dummy", opening
    // goes on.
    if ((driver == "offscreen" || driver == "dummy") && (!requested || driver != requested)) {
        engine::Log::Warning("No display for a window (video driver {0})", driver);
        return std::nullopt;
    }

    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // No size asked for: as large as the display's usable area (inside panels and docks).
    int width = settings.width, height = settings.height;
    // One missing dimension replaces both: 1920 by 0 becomes the usable area of display 0, or 1280
    // by 720 if that cannot be read.
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            width = usable.w;
            height = usable.h;
        } else {
            width = 1280;
            height = 720;
        }
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // This size is in window units; on a high-DPI display the drawable area can have more pixels,
    // which is why width() and height() ask for the drawable size.
    window.window_.reset(SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, flags));
    if (!window.window_) {
        engine::Log::Warning("Could not open a window: {0}", SDL_GetError());
        return std::nullopt;
    }
    window.context_.reset(SDL_GL_CreateContext(window.window_.get()));
    if (!window.context_) {
        engine::Log::Warning("No OpenGL 3.3 core context: {0}", SDL_GetError());
        return std::nullopt;
    }
    if (SDL_GL_MakeCurrent(window.window_.get(), window.context_.get()) != 0) {
        engine::Log::Warning("Could not make the OpenGL context current: {0}", SDL_GetError());
        return std::nullopt;
    }
    // Needs the current context made above. The result is ten times the major version plus the
    // minor, so 3.3 gives 33 and 2.1 gives 21, which is turned down.
    const int version = epoxy_gl_version();
    if (version < 33) {
        engine::Log::Warning("OpenGL {0}.{1} is too old; 3.3 is needed", version / 10, version % 10);
        return std::nullopt;
    }
    window.SetVsync(settings.vsync);
    engine::Log::Message("OpenGL {0} on {1}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                         reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return window;
}

int Window::width() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_.get(), &w, &h);
    return w;
}

int Window::height() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_.get(), &w, &h);
    return h;
}

void Window::SetVsync(bool on)
{
    // A failure is logged only when turning vsync on; it never stops the window from opening.
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) {
        engine::Log::Warning("Vertical sync is not available: {0}", SDL_GetError());
    }
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_.get()); }

} // namespace render
