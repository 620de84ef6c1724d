/*
 * Checks that the widgets of the UI turn into ImGui geometry, without a window. The first test
 * lets the world's frames drive the widget pass and compares vertex counts. The second opens an
 * ImGui frame itself, draws the widgets into the background list and measures the result by colour
 * and texture. The renderer is created before the layer that refers to it, and so outlives it.
 */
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
    // The count is copied because ImGui's draw data only holds until the next frame.
    int shown = data->TotalVtxCount;
    // A rectangle and the four letters at least.
    EXPECT_GE(shown, 4 + 4 * 4);

    canvas.SetActive(false);
    world.RunFrame();
    EXPECT_LT(layer.drawData()->TotalVtxCount, shown);
}

#include "platform/render/Resources.h"
#include "platform/render/Texture.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Theme.h"

#include <algorithm>

namespace {

// Starts inside out, so the first vertex sets all four sides. If no vertex has the colour, the
// width and height stay negative and the size checks fail.
struct DrawnBox {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

// The extent of the vertices of a colour in the draw list (ImGui's y runs down).
DrawnBox ExtentOf(const ImDrawList& list, ImU32 colour)
{
    DrawnBox box;
    for (const ImDrawVert& v : list.VtxBuffer) {
        // The match includes alpha, so the transparent fringe vertices of ImGui's smoothed edges
        // do not widen the box.
        if (v.col != colour) continue;
        box.minX = std::min(box.minX, v.pos.x);
        box.maxX = std::max(box.maxX, v.pos.x);
        box.minY = std::min(box.minY, v.pos.y);
        box.maxY = std::max(box.maxY, v.pos.y);
    }
    return box;
}

} // namespace

TEST(ImGuiDraw, PicturesTurnedRectanglesTheFocusAndTheWindowsScale)
{
    engine::TestWorld world;
    render::RendererSettings settings;
    settings.headless = true;
    auto renderer = render::CreateRenderer(settings);
    render::ImGuiLayer layer(*renderer, ui::fonts::Atlas(), ui::fonts::Pick(ui::Text::Font::Sans, false, 18.0f));
    // This size gives the scale of 1.5 used below: 1920 / 1.5 = 1280 and 1080 / 1.5 = 720.
    ui::SetScreenSize({1920, 1080});

    engine::GameObject& canvas = ui::Build::CanvasRoot("Canvas");
    auto& events = canvas.AddComponent<ui::EventSystem>();
    render::Image pixels;
    pixels.width = pixels.height = 2;
    // Two by two pixels of four bytes each, opaque white.
    pixels.pixels.assign(16, 255);
    render::Resources::Register("Test/Flag", render::Texture::FromImage(pixels));
    engine::GameObject& flag = ui::Build::Element(canvas, "Flag");
    ui::Build::Place(flag, {-300, 0}, {100, 100});
    ui::Build::AddImage(flag, engine::Color::white).sprite = "Test/Flag";
    engine::GameObject& bar = ui::Build::Element(canvas, "Bar");
    ui::Build::Place(bar, {300, 0}, {200, 20});
    ui::Build::AddImage(bar, engine::Color(1, 0, 0, 1));
    ui::Build::Rect(bar).SetLocalRotation(90.0f);
    ui::Button& play = ui::Build::AddButton(canvas, "Play", "Play", {0, -200}, {200, 60});
    events.SetSelectedGameObject(&play.gameObject());

    // ImGui needs an open frame before its background list can be drawn to.
    layer.NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    // A marker returned for whatever texture is looked up, so a command that carries it came from
    // a picture.
    void* const flagId = reinterpret_cast<void*>(0x1234);
    ui::DrawWidgets(list, [&](const std::shared_ptr<render::Texture>&) { return flagId; });

    // The picture is drawn from its texture.
    bool textured = false;
    for (const ImDrawCmd& cmd : list.CmdBuffer) textured = textured || (cmd.TextureId == flagId && cmd.ElemCount > 0);
    EXPECT_TRUE(textured);
    // At 1.5 times the reference, the turned bar stands 300 tall and 30 wide round its place.
    const DrawnBox red = ExtentOf(list, IM_COL32(255, 0, 0, 255));
    // The bar is 200 by 20 before the quarter turn: 20 * 1.5 = 30 across and 200 * 1.5 = 300 down.
    EXPECT_NEAR(red.maxX - red.minX, 30.0f, 0.5f);
    EXPECT_NEAR(red.maxY - red.minY, 300.0f, 0.5f);
    // Half the screen's width plus the bar's place, 300 * 1.5 = 450.
    EXPECT_NEAR((red.minX + red.maxX) / 2.0f, 960.0f + 450.0f, 0.5f);
    // The selected button is outlined in the focus colour, outside its own rectangle.
    const engine::Color f = ui::CurrentTheme().focus;
    const ImU32 focus = ImGui::ColorConvertFloat4ToU32(ImVec4(f.r, f.g, f.b, f.a));
    const DrawnBox outline = ExtentOf(list, focus);
    // The button itself is 200 * 1.5 = 300 wide.
    EXPECT_GE(outline.maxX - outline.minX, 300.0f);
    // The button's y of -200 lies below the centre, which adds 200 * 1.5 = 300 as ImGui's y runs
    // down.
    EXPECT_NEAR((outline.minY + outline.maxY) / 2.0f, 540.0f + 300.0f, 1.0f);
    // Closes the frame opened by NewFrame.
    layer.Render();
}
