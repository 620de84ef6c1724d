#include "platform/ui/ImGuiDraw.h"

#include "platform/render/ImGuiLayer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/EventSystem.h"

#include <imgui.h>

#include <algorithm>

namespace ui {

namespace {
ImU32 ToImColor(engine::Color c, float alpha)
{
    auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha));
}
} // namespace

void DrawWidgets(ImDrawList& drawList, ImFont* font)
{
    RebuildLayouts();
    float screenHeight = ScreenSize().y;
    for (Graphic* graphic : GraphicsInDrawOrder()) {
        RectTransform* rect = graphic->GetComponent<RectTransform>();
        if (!rect) continue;
        float alpha = GroupStateAt(graphic->gameObject()).alpha;
        if (alpha <= 0.0f) continue;
        engine::Rect r = rect->ScreenRect();
        // Widgets count y upwards from the bottom; ImGui downwards from the top.
        ImVec2 topLeft(r.xMin(), screenHeight - r.yMax());
        ImVec2 bottomRight(r.xMax(), screenHeight - r.yMin());
        if (auto* image = dynamic_cast<Image*>(graphic)) {
            if (image->type == Image::Type::Filled) {
                bottomRight.x = topLeft.x + (bottomRight.x - topLeft.x) * std::clamp(image->fillAmount, 0.0f, 1.0f);
            }
            drawList.AddRectFilled(topLeft, bottomRight, ToImColor(image->color, alpha));
        } else if (auto* text = dynamic_cast<Text*>(graphic); text && font && !text->text.empty()) {
            ImVec2 size = font->CalcTextSizeA(text->fontSize, r.width, r.width, text->text.c_str());
            float x = topLeft.x;
            if (text->alignment == Text::Alignment::Center) x += (r.width - size.x) / 2.0f;
            if (text->alignment == Text::Alignment::Right) x += r.width - size.x;
            float y = topLeft.y + (r.height - size.y) / 2.0f;
            drawList.AddText(font, text->fontSize, ImVec2(x, y), ToImColor(text->color, alpha), text->text.c_str(), nullptr,
                             r.width);
        }
    }
}

ImGuiWidgetPass::ImGuiWidgetPass(render::ImGuiLayer& layer) : layer_(layer)
{
    system_ = engine::Engine::AddSystem(
        engine::FramePhase::Render,
        [this] {
            ImGui::SetCurrentContext(layer_.context());
            layer_.NewFrame(engine::Time::unscaledDeltaTime());
            DrawWidgets(*ImGui::GetBackgroundDrawList(), layer_.font());
            layer_.Render();
        },
        render::RenderSystem::UiOrder);
}

} // namespace ui
