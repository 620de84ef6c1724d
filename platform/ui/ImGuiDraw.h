#pragma once

// Draws the widget tree through Dear ImGui's draw lists: pictures from their textures (sprites
// and render textures) or as rectangles of their colour, texts laid out line by line from the
// font atlas at their on-screen size, each placed, turned and scaled as its rectangle, clipped
// by its masks, faded by its canvas groups and tinted by its widget's state, with the focus
// outline on the selected widget and the caret in a focused text field. Headless the same
// calls fill the lists without showing them.

#include "platform/engine/Engine.h"

#include <functional>
#include <memory>

struct ImDrawList;

namespace render {
class ImGuiLayer;
class Texture;
} // namespace render

namespace ui {

// How a texture is named to ImGui (its OpenGL id in a window); none draws the plain colour.
using TextureIdFor = std::function<void*(const std::shared_ptr<render::Texture>&)>;

void DrawWidgets(ImDrawList& drawList, const TextureIdFor& textureId = {});

// Registers the drawing in the render phase, between the scene and the present; frames of the
// layer run through it. Give the layer the widgets' font atlas (fonts::Atlas()), so that its
// texture is uploaded. Keep the handle as long as the layer lives.
class ImGuiWidgetPass {
public:
    explicit ImGuiWidgetPass(render::ImGuiLayer& layer);
    ImGuiWidgetPass(const ImGuiWidgetPass&) = delete;
    ImGuiWidgetPass& operator=(const ImGuiWidgetPass&) = delete;

private:
    render::ImGuiLayer& layer_;
    engine::SystemHandle system_;
};

} // namespace ui
