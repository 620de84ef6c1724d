/*
 * Checks rendering without a window: what the null renderer records, how settings select it, and
 * that ImGui and image files work beside it. A frame given to Render is kept at once, and Present
 * closes the group, after which it is found under lastPresented. Since nothing is drawn, tests
 * look at the recorded frames and not at pixels.
 */
#include "platform/render/NullRenderer.h"

#include "platform/render/ImGuiLayer.h"
#include "platform/render/MeshBuilder.h"

#include <gtest/gtest.h>
#include <imgui.h>

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using render::Frame;
using render::Material;
using render::NullRenderer;

TEST(NullRenderer, RecordsWhatEachCameraWouldDraw)
{
    NullRenderer renderer(640, 360);
    auto box = std::make_shared<render::Mesh>(render::meshes::Box({1, 1, 1}));
    auto paint = std::make_shared<Material>();
    paint->SetColor("_Color", Color::red);

    Frame frame;
    frame.camera.position = {0, 2, -10};
    frame.camera.rotation = Quaternion::Euler(10, 0, 0);
    frame.camera.backgroundColor = Color::black;
    // Both entries share one mesh and one material and differ in their matrix alone.
    frame.meshes.push_back({box, paint, engine::Matrix4x4::identity});
    frame.meshes.push_back({box, paint, engine::Matrix4x4::Translate({3, 0, 0})});
    frame.lines.push_back({{{0, 0, 0}, {0, 0, 10}}, {}, Color::white, 0.3f, false});
    renderer.Render(frame);

    ASSERT_NE(renderer.lastFrame(), nullptr);
    EXPECT_EQ(renderer.lastFrame()->meshes.size(), 2u);
    EXPECT_EQ(renderer.lastFrame()->lines.size(), 1u);
    EXPECT_EQ(renderer.lastFrame()->camera.position, Vector3(0, 2, -10));
    EXPECT_EQ(renderer.lastFrame()->camera.backgroundColor, Color::black);
    EXPECT_EQ(renderer.lastFrame()->meshes[0].material->GetColor("_Color"), Color::red);
    EXPECT_EQ(renderer.framesThisPresent().size(), 1u);

    // Empties the current list and hands its frames over as the last presented ones.
    renderer.Present();
    EXPECT_EQ(renderer.presentCount(), 1u);
    EXPECT_TRUE(renderer.framesThisPresent().empty());
    EXPECT_EQ(renderer.lastPresented().size(), 1u);
    // There are no pixels to read, so reading gives an empty optional and a screenshot reports
    // failure.
    EXPECT_FALSE(renderer.ReadScreen().has_value());
    EXPECT_FALSE(renderer.Screenshot(testing::TempDir() + "/none.png"));
}

TEST(NullRenderer, HeadlessSettingsNeverOpenAWindow)
{
    render::RendererSettings settings;
    settings.headless = true;
    settings.window.width = 800;
    settings.window.height = 600;
    auto renderer = render::CreateRenderer(settings);
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->isHeadless());
    // Callers must expect a null window here; the size still follows the window settings.
    EXPECT_EQ(renderer->window(), nullptr);
    EXPECT_EQ(renderer->width(), 800);
    EXPECT_EQ(renderer->height(), 600);
}

TEST(ImGuiLayer, HeadlessContextBuildsDrawListsWithTheDefaultFont)
{
    NullRenderer renderer(640, 360);
    render::ImGuiLayer ui(renderer);
    EXPECT_FALSE(ui.hasBackends());
    ASSERT_NE(ui.font(), nullptr);
    // ImGui needs this order: a frame is opened before anything is added, and draw data exists
    // once Render has closed it.
    ui.NewFrame();
    ImGui::GetForegroundDrawList()->AddText(ImVec2(10, 10), IM_COL32_WHITE, "Zorvex");
    ui.Render();
    ASSERT_NE(ui.drawData(), nullptr);
    EXPECT_GT(ui.drawData()->TotalVtxCount, 0);
    EXPECT_EQ(ui.drawData()->DisplaySize.x, 640.0f);
}

TEST(Image, PngRoundTripKeepsPixelsAndRowOrder)
{
    render::Image image(3, 2, Color::black);
    image.SetPixel(0, 0, Color::red);   // top left
    image.SetPixel(2, 1, Color::green); // bottom right
    const std::string path = testing::TempDir() + "/render_roundtrip.png";
    ASSERT_TRUE(render::WritePng(image, path));
    std::optional<render::Image> back = render::ReadImage(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    // Exact equality is possible because the channels are all 0 or 1, which PNG stores without
    // rounding.
    EXPECT_EQ(back->pixels, image.pixels);

    // With two rows, row 0 becomes row 1, so the red pixel moves from the top to the bottom left.
    image.FlipRows();
    EXPECT_EQ(image.GetPixel(0, 1), Color::red);
    EXPECT_FALSE(render::ReadImage(testing::TempDir() + "/missing.png").has_value());
    // An empty image is refused, even though the path could be written a moment ago.
    EXPECT_FALSE(render::WritePng(render::Image(), path));
}

TEST(NullRenderer, KeepsTheNamesOfShadersTheGameDefines)
{
    NullRenderer renderer;
    EXPECT_TRUE(renderer.DefineShader("Dirt", "void main() {}"));
    EXPECT_TRUE(renderer.HasShader("Dirt"));
    // The name of a built-in shader can't be taken by the game.
    EXPECT_FALSE(renderer.DefineShader(render::shaders::Lit, "void main() {}"));
}
