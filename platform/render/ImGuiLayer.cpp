/*
 * Runs the UI's ImGui context through its frames, with a window or without one. Both constructors
 * create the context, choose a font and end in StartBackends, which either attaches the SDL2 and
 * OpenGL back ends or only builds the font atlas. After that the order per frame is ProcessEvent,
 * NewFrame, the UI's own ImGui calls, then Render. ImGui works on one global current context, so
 * the methods that call into it first select context_, which lets several layers coexist.
 */
#include "platform/render/ImGuiLayer.h"

#include "platform/engine/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

namespace render {

ImGuiLayer::ImGuiLayer(Renderer& renderer, float fontSize, const std::filesystem::path& fontPath)
    : renderer_(renderer), window_(renderer.window())
{
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the UI's layout is stored between runs.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();

    if (std::filesystem::exists(fontPath)) {
        font_ = io.Fonts->AddFontFromFileTTF(fontPath.string().c_str(), fontSize);
    }
    // Reached both when the file is missing and when ImGui could not load it, since font_ is still
    // null in either case.
    if (!font_) {
        engine::Log::Warning("Font {0} not found; using ImGui's own", fontPath.string());
        font_ = io.Fonts->AddFontDefault();
    }

    StartBackends();
}

ImGuiLayer::ImGuiLayer(Renderer& renderer, ImFontAtlas& sharedFonts, ImFont* defaultFont)
    : renderer_(renderer), window_(renderer.window())
{
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext(&sharedFonts);
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    font_ = defaultFont;
    // Without this ImGui would fall back to the first font in the shared atlas, which need not be
    // defaultFont.
    io.FontDefault = defaultFont;
    StartBackends();
}

void ImGuiLayer::StartBackends()
{
    ImGuiIO& io = ImGui::GetIO();
    if (window_) {
        ImGui_ImplSDL2_InitForOpenGL(window_->handle(), window_->context());
        ImGui_ImplOpenGL3_Init("#version 330 core");
    } else {
        // No back end uploads the atlas here, but ImGui::NewFrame needs it built. Asking for the
        // pixels builds it; the returned values are not used.
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
}

void* ImGuiLayer::TextureId(const std::shared_ptr<Texture>& texture) const
{
    const std::uintptr_t handle = renderer_.NativeTextureHandle(texture);
    return handle == 0 ? nullptr : reinterpret_cast<void*>(handle);
}

ImGuiLayer::~ImGuiLayer()
{
    // The back ends shut down while their context is current and still exists, so destroying it
    // comes last.
    ImGui::SetCurrentContext(context_);
    if (window_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

bool ImGuiLayer::ProcessEvent(const SDL_Event& event)
{
    if (!window_) return false;
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    const bool mouse = event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
                       event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEWHEEL;
    const bool keyboard = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
    // ImGui updates the capture flags in NewFrame, so the answer reflects the UI as of the latest
    // frame, not this event.
    return (mouse && io.WantCaptureMouse) || (keyboard && io.WantCaptureKeyboard);
}

void ImGuiLayer::NewFrame(float deltaTime)
{
    ImGui::SetCurrentContext(context_);
    if (window_) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
    } else {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(renderer_.width()), static_cast<float>(renderer_.height()));
        // ImGui expects time to advance, so a zero or negative step becomes 1/60 s.
        io.DeltaTime = deltaTime > 0.0f ? deltaTime : 1.0f / 60.0f;
    }
    ImGui::NewFrame();
}

void ImGuiLayer::Render()
{
    ImGui::SetCurrentContext(context_);
    ImGui::Render();
    if (window_) {
        SDL_GL_MakeCurrent(window_->handle(), window_->context());
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
}

ImDrawData* ImGuiLayer::drawData() const
{
    // The result holds from Render until the next NewFrame; before the first Render it is null.
    ImGui::SetCurrentContext(context_);
    return ImGui::GetDrawData();
}

} // namespace render
