#include "platform/engine/TestWorld.h"
#include "platform/render/ImGuiLayer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ImGuiDraw.h"
#include "platform/ui/UiBuilder.h"

#include <imgui.h>

#include <gtest/gtest.h>

TEST(ImGuiDraw, EveryShownWidgetBecomesDrawListGeometryAndHiddenOnesDoNot)
{
    engine::TestWorld world;
    render::RendererSettings settings;
    settings.headless = true;
    auto renderer = render::CreateRenderer(settings);
    render::ImGuiLayer layer(*renderer);
    ui::ImGuiWidgetPass pass(layer);

    engine::GameObject& canvas = ui::Build::CanvasRoot("Canvas");
    ui::Build::AddButton(canvas, "PlayButton", "Play", {0, 0}, {200, 60});
    world.RunFrame();
    ImDrawData* data = layer.drawData();
    ASSERT_NE(data, nullptr);
    int shown = data->TotalVtxCount;
    // A rectangle and the four letters at least.
    EXPECT_GE(shown, 4 + 4 * 4);

    canvas.SetActive(false);
    world.RunFrame();
    EXPECT_LT(layer.drawData()->TotalVtxCount, shown);
}
