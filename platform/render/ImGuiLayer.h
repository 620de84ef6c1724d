#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>

struct ImGuiContext;
struct ImFont;
struct ImFontAtlas;
struct ImDrawData;

namespace render {

class Renderer;
class Texture;
class Window;

// The Dear ImGui context the UI draws through. With a window it runs on the SDL2 and OpenGL 3
// back ends and Render draws over the frame; headless it keeps a context with a built font
// atlas so the same UI code runs and its draw lists can be inspected. Destroy it before the
// renderer it was made for.
class ImGuiLayer {
public:
    static constexpr const char* DefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    explicit ImGuiLayer(Renderer& renderer, float fontSize = 18.0f,
                        const std::filesystem::path& fontPath = DefaultFontPath);
    // Draws from a font atlas that outlives the layer (the widgets' atlas), with defaultFont
    // (one of its fonts) for ImGui's own windows.
    ImGuiLayer(Renderer& renderer, ImFontAtlas& sharedFonts, ImFont* defaultFont);
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;
    ~ImGuiLayer();

    // Hands an SDL event to ImGui; true when ImGui wants the mouse or keyboard for it.
    bool ProcessEvent(const SDL_Event& event);
    // deltaTime is used headless (a window measures its own).
    void NewFrame(float deltaTime = 1.0f / 60.0f);
    // Ends the frame and, with a window, draws it into the current frame before Present.
    void Render();

    bool hasBackends() const { return window_ != nullptr; }
    ImFont* font() const { return font_; }
    ImDrawData* drawData() const;
    // The id under which ImGui draws a texture (uploaded first when it changed); null headless.
    void* TextureId(const std::shared_ptr<Texture>& texture) const;
    ImGuiContext* context() const { return context_; }

private:
    void StartBackends();

    Renderer& renderer_;
    Window* window_;
    ImGuiContext* context_ = nullptr;
    ImFont* font_ = nullptr;
};

} // namespace render
