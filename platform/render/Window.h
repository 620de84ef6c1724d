#pragma once

#include "platform/render/Renderer.h"

#include <SDL.h>

#include <memory>
#include <optional>

namespace render {

// An SDL2 window with a current OpenGL 3.3 core context. Opening fails cleanly (a log line
// and no window) when there is no display or the driver offers less than OpenGL 3.3.
class Window {
public:
    static std::optional<Window> Open(const WindowSettings& settings);

    Window(Window&&) noexcept = default;
    Window& operator=(Window&&) noexcept = default;
    ~Window() = default;

    SDL_Window* handle() const { return window_.get(); }
    SDL_GLContext context() const { return context_.get(); }
    std::uint32_t id() const { return SDL_GetWindowID(window_.get()); }

    // The size of the drawable area in pixels.
    int width() const;
    int height() const;
    void SetVsync(bool on);
    void SwapBuffers();

private:
    // Keeps SDL's video subsystem up for as long as the window lives.
    struct VideoSubsystem {
        ~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    };
    struct WindowDeleter {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    };
    struct ContextDeleter {
        void operator()(void* context) const { SDL_GL_DeleteContext(context); }
    };

    Window() = default;

    // Declared first so it is released last.
    std::unique_ptr<VideoSubsystem> video_;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<void, ContextDeleter> context_;
};

} // namespace render
