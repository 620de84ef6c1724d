#pragma once

// Draws the widget tree through Dear ImGui's draw lists: images as filled rectangles in their
// colour (no textures yet), texts in the layer's font, each faded by its canvas groups. Headless
// the same calls fill the lists without showing them.

#include "platform/engine/Engine.h"

struct ImDrawList;
struct ImFont;

namespace render {
class ImGuiLayer;
}

namespace ui {

void DrawWidgets(ImDrawList& drawList, ImFont* font);

// Registers the drawing in the render phase, between the scene and the present; frames of the
// layer run through it. Keep the handle as long as the layer lives.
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
