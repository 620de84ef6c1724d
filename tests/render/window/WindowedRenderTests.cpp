/*
 * Draws small scenes through an OpenGL window and judges the result by its pixels, or by the
 * renderer's counts of draws and uploads. The fixture opens a renderer for each test. Most tests
 * fill a Frame, pass it to Render, read the picture back and then call Present; one builds a scene
 * from components and lets the engine's frame loop drive the drawing. Reading comes before Present
 * because OpenGL leaves the back buffer undefined after a swap. Paint makes the materials, while
 * Measure and Near turn pictures into numbers and colour matches that allow for rounding.
 */
#include "platform/engine/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ImGuiLayer.h"
#include "platform/render/MeshBuilder.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

using engine::Color;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using render::Frame;
using render::Image;
using render::Material;
using render::Mesh;
namespace meshes = render::meshes;

namespace {

// GoogleTest builds a new fixture object for every test, so each gets its own renderer. Uploaded
// meshes, shaders defined by a test and the batching switch therefore do not carry over from one
// test to the next.
class WindowedRender : public testing::Test {
protected:
    // When no renderer can be created, the test is skipped rather than failed. A skip in SetUp
    // also keeps the test body from running, so the bodies use renderer_ without a null check.
    void SetUp() override
    {
        render::WindowSettings settings;
        settings.width = 640;
        settings.height = 360;
        settings.vsync = false;
        // This text is shown when creation fails without logging anything. Otherwise the last
        // message logged replaces it.
        std::string reason = "no display with OpenGL 3.3";
        engine::Log::SetHandler([&reason](engine::LogType, const std::string& message) { reason = message; });
        renderer_ = render::GlRenderer::Create(settings);
        // The handler holds a reference to the local reason, so it has to be removed before SetUp
        // returns. A later log message would otherwise write to a dead string.
        engine::Log::SetHandler({});
        if (!renderer_) GTEST_SKIP() << reason;
    }

    std::unique_ptr<render::GlRenderer> renderer_;
};

// Each call makes a separate material, so a test can change the emission or texture of one without
// touching another, even when both have the same colour and shader.
std::shared_ptr<Material> Paint(Color color, std::string_view shader = render::shaders::Lit)
{
    auto material = std::make_shared<Material>(shader);
    material->SetMainColor(color);
    return material;
}

struct PixelStats {
    std::size_t distinctColours = 0;
    double notBackground = 0.0; // fraction of pixels
};

// Alpha is ignored in both figures. An image without pixels gives 0 colours and 0/0, which is NaN,
// and every greater-than or less-than check on NaN fails, so an empty picture cannot pass as a
// good one.
PixelStats Measure(const Image& image, Color background)
{
    std::set<int> colours;
    std::size_t other = 0;
    const int br = static_cast<int>(std::lround(background.r * 255)), bg = static_cast<int>(std::lround(background.g * 255)),
              bb = static_cast<int>(std::lround(background.b * 255));
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        int r = image.pixels[i], g = image.pixels[i + 1], b = image.pixels[i + 2];
        // Dropping the low 3 bits leaves 32 levels per channel, packed into 15 bits. Values 200 to
        // 207 all become 25, so slight shading noise does not inflate the number of colours.
        colours.insert(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        // The tolerance applies to the sum over the three channels. Against a background of (51,
        // 77, 128), the pixel (55, 80, 132) differs by 4+3+4 = 11 and counts as background, while
        // (56, 81, 132) differs by 13 and does not.
        if (std::abs(r - br) + std::abs(g - bg) + std::abs(b - bb) > 12) ++other;
    }
    return {colours.size(), static_cast<double>(other) / static_cast<double>(image.pixels.size() / 4)};
}

// A file that cannot be read becomes a default Image, so the failure shows up in the caller's
// checks on size or content.
Image LoadPng(const std::filesystem::path& path)
{
    return render::ReadImage(path).value_or(Image());
}

// Each channel must differ by less than the tolerance; the default 0.05 is about 12 steps of 255.
// Alpha is not compared.
bool Near(Color a, Color b, float tolerance = 0.05f)
{
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

} // namespace

// Puts a mesh, a ribbon, a line and particles in one frame and takes it through the PNG file, so
// drawing, saving and loading are checked together. The limits are loose on purpose: they catch a
// blank or completely covered picture without tying the test to exact shading.
TEST_F(WindowedRender, LitBoxAndRibbonMakeAScreenshotThatIsNotBlank)
{
    const Color sky{0.2f, 0.3f, 0.5f, 1.0f};
    Frame frame;
    frame.camera.position = {0, 5, -10};
    frame.camera.rotation = Quaternion::Euler(25, 0, 0);
    frame.camera.backgroundColor = sky;
    frame.environment.sunDirection = {0.4f, -1.0f, 0.6f};
    frame.environment.fog = true;
    frame.environment.fogColor = {0.6f, 0.6f, 0.6f, 1.0f};
    frame.environment.fogStart = 20.0f;
    frame.environment.fogEnd = 80.0f;

    auto box = std::make_shared<Mesh>(meshes::Box({2, 2, 2}));
    std::vector<Vector3> curve;
    // The angle runs from 0 to 3 radians, giving 21 points on almost half a circle of radius 8
    // around (-4, 0, -4), starting at (-4, 0, 4). The ribbon and the line share these points.
    for (int i = 0; i <= 20; ++i) {
        float a = static_cast<float>(i) * 0.15f;
        curve.push_back({8.0f * std::sin(a) - 4.0f, 0.0f, 8.0f * std::cos(a) - 4.0f});
    }
    auto ribbon = std::make_shared<Mesh>(meshes::Ribbon(curve, 3.0f));
    frame.meshes.push_back({box, Paint(Color::red), Matrix4x4::TRS({0, 1, 0}, Quaternion::Euler(0, 30, 0), Vector3::one)});
    frame.meshes.push_back({ribbon, Paint({0.5f, 0.45f, 0.4f, 1.0f}), Matrix4x4::identity});
    frame.lines.push_back({curve, {}, Color::cyan, 0.3f, false});
    frame.particles.push_back({{{{-2, 2, 0}, 1.0f, Color::yellow}, {{2, 3, 0}, 1.5f, Color(1, 1, 1, 0.5f)}}, nullptr,
                               render::BlendMode::Transparent});
    renderer_->Render(frame);

    const std::filesystem::path png = std::filesystem::path(testing::TempDir()) / "render_lit_box.png";
    ASSERT_TRUE(renderer_->Screenshot(png));
    renderer_->Present();

    Image image = LoadPng(png);
    ASSERT_EQ(image.width, renderer_->width());
    ASSERT_EQ(image.height, renderer_->height());
    PixelStats stats = Measure(image, sky);
    // Sky alone would give one colour, so at least 8 need shaded or blended surfaces. The upper
    // limit on notBackground below makes sure that some sky is still visible.
    EXPECT_GE(stats.distinctColours, 8u);
    EXPECT_GT(stats.notBackground, 0.05);
    EXPECT_LT(stats.notBackground, 0.95);

    // The sun lights the faces turned to it: the box's top is brighter than its shaded side.
    bool sawRed = false;
    // One clearly red pixel is enough, and both loop conditions stop the search there. The box is
    // about 10.8 units from the camera, nearer than fogStart at 20, so the grey fog should not
    // wash its red out.
    for (int y = 0; y < image.height && !sawRed; ++y) {
        for (int x = 0; x < image.width && !sawRed; ++x) {
            Color c = image.GetPixel(x, y);
            sawRed = c.r > 0.5f && c.g < 0.2f && c.b < 0.2f;
        }
    }
    EXPECT_TRUE(sawRed);
}

// Works out with the camera's own matrices where each box centre should land, then looks at
// exactly that pixel. The formula follows the size of the picture that came back, not the size
// asked for in SetUp.
TEST_F(WindowedRender, ObjectsAppearWhereTheEngineAxesPutThem)
{
    const Color sky = Color::black;
    Frame frame;
    frame.camera.position = {0, 0, -10};
    frame.camera.backgroundColor = sky;
    auto box = std::make_shared<Mesh>(meshes::Box({1, 1, 1}));
    // Green to the right (+x), blue above (+y), unlit so the colours are exact.
    frame.meshes.push_back({box, Paint(Color::green, render::shaders::Unlit), Matrix4x4::Translate({3, 0, 0})});
    frame.meshes.push_back({box, Paint(Color::blue, render::shaders::Unlit), Matrix4x4::Translate({0, 3, 0})});
    renderer_->Render(frame);
    std::optional<Image> image = renderer_->ReadScreen();
    renderer_->Present();
    ASSERT_TRUE(image.has_value());

    const int w = image->width, h = image->height;
    // Goes from world to clip space, divides by w to get -1..1, then scales to pixels. Image rows
    // count downwards, so y is flipped: in a 640x360 picture, (0.5, 0.5) lands at x = 0.75 * 640 =
    // 480 and y = 0.25 * 360 = 90.
    auto projected = [&](Vector3 p) {
        Matrix4x4 clip = frame.camera.Projection(static_cast<float>(w) / static_cast<float>(h)) * frame.camera.WorldToCamera();
        engine::Vector4 c = clip * engine::Vector4(p, 1.0f);
        int x = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * static_cast<float>(w));
        int y = static_cast<int>((0.5f - c.y / c.w * 0.5f) * static_cast<float>(h));
        return std::pair{x, y};
    };
    auto [gx, gy] = projected({3, 0, 0});
    auto [bx, by] = projected({0, 3, 0});
    // These two checks do not depend on the picture. If the camera matrices were mirrored, the
    // drawing and the expected pixel could move together and the colour checks would still pass.
    EXPECT_GT(gx, w / 2);
    EXPECT_LT(by, h / 2);
    EXPECT_TRUE(Near(image->GetPixel(gx, gy), Color::green));
    EXPECT_TRUE(Near(image->GetPixel(bx, by), Color::blue));
    // Nothing on the left or below.
    EXPECT_TRUE(Near(image->GetPixel(w - gx, gy), sky));
    // This is the blue box's pixel mirrored about the middle row, so a picture that is upside
    // down, or drawn both ways up, fails here.
    EXPECT_TRUE(Near(image->GetPixel(bx, h - by), sky));
}

// Values a shader was given before (a colour, a place) are not sent again, so what changes
// from draw to draw and from frame to frame must still show, and what repeats must stay.
TEST_F(WindowedRender, EachDrawShowsItsOwnColourAndPlaceWhenValuesRepeatOrReturn)
{
    const Color sky = Color::black;
    auto box = std::make_shared<Mesh>(meshes::Box({1, 1, 1}));
    auto red = Paint(Color::red, render::shaders::Unlit);
    auto green = Paint(Color::green, render::shaders::Unlit);
    // The boxes point at the two shared materials instead of owning new ones, so the same material
    // objects return in every step and only their order, place or emission changes.
    struct Step {
        const char* name;
        std::vector<std::pair<const std::shared_ptr<Material>*, float>> boxes; // material, x
        Color emission;                                                       // of red
    };
    const Step steps[] = {
        {"red, green, red in a row", {{&red, -3.0f}, {&green, 0.0f}, {&red, 3.0f}}, Color::black},
        {"the same again", {{&red, -3.0f}, {&green, 0.0f}, {&red, 3.0f}}, Color::black},
        {"places swapped", {{&green, -3.0f}, {&red, 0.0f}, {&green, 3.0f}}, Color::black},
        {"red's material changed", {{&red, -3.0f}, {&red, 0.0f}, {&green, 3.0f}}, Color::blue},
        {"and back", {{&red, -3.0f}, {&green, 0.0f}, {&red, 3.0f}}, Color::black},
    };
    // The order of the steps matters. One renderer draws them all, so each frame starts from the
    // values left by the one before, and the last step must undo the blue emission of the step
    // before it.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Set in every step, even to black, because the material keeps its emission between steps.
        red->SetColor("_Emission", step.emission);
        Frame frame;
        frame.camera.position = {0, 0, -10};
        frame.camera.backgroundColor = sky;
        for (const auto& [material, x] : step.boxes) frame.meshes.push_back({box, *material, Matrix4x4::Translate({x, 0, 0})});
        renderer_->Render(frame);
        std::optional<Image> image = renderer_->ReadScreen();
        renderer_->Present();
        ASSERT_TRUE(image.has_value());
        const Matrix4x4 clip =
            frame.camera.Projection(static_cast<float>(image->width) / static_cast<float>(image->height)) * frame.camera.WorldToCamera();
        // The boxes sit at y = 0 at the camera's height, so their centres fall on the middle row
        // and only x needs projecting.
        for (const auto& [material, x] : step.boxes) {
            const engine::Vector4 c = clip * engine::Vector4(Vector3(x, 0, 0), 1.0f);
            const int px = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * static_cast<float>(image->width));
            // An unlit surface shows its colour plus its emission: red (1, 0, 0) with blue (0, 0,
            // 1) is expected as magenta. Alpha may add up to more than 1 here, which Near does not
            // look at.
            const Color expected = *material == red ? Color::red + step.emission : Color::green;
            EXPECT_TRUE(Near(image->GetPixel(px, image->height / 2), expected)) << "box at x " << x;
        }
        // A sample well above the row of boxes, at row 45 of 360, catches leftovers from an
        // earlier frame or a box in the wrong place.
        EXPECT_TRUE(Near(image->GetPixel(image->width / 2, image->height / 8), sky));
    }
}

// Runs in two passes, and their order matters: the camera view must be drawn into the target
// before the second frame uses that target as a texture.
TEST_F(WindowedRender, RenderTextureTakesACameraViewAndFeedsAMaterial)
{
    auto target = render::Texture::RenderTarget(64, 64, "Showroom");
    auto box = std::make_shared<Mesh>(meshes::Box({1, 1, 1}));
    Frame offscreen;
    offscreen.camera.position = {0, 0, -3};
    offscreen.camera.backgroundColor = Color::blue;
    offscreen.camera.target = target;
    offscreen.meshes.push_back({box, Paint(Color::red, render::shaders::Unlit), Matrix4x4::identity});
    renderer_->Render(offscreen);

    // Reads the target itself, not the window. The middle must show the box and the corner the
    // background, which proves that the view was both cleared and drawn.
    std::optional<Image> pixels = renderer_->ReadTexture(*target);
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->width, 64);
    EXPECT_TRUE(Near(pixels->GetPixel(32, 32), Color::red));
    EXPECT_TRUE(Near(pixels->GetPixel(1, 1), Color::blue));

    // The texture on a screen-filling quad shows the same picture.
    Frame screen;
    // The camera looks straight down from 5 units above a quad 40 units wide, so the quad reaches
    // past the edges of the view.
    screen.camera.position = {0, 5, 0};
    screen.camera.rotation = Quaternion::Euler(90, 0, 0);
    screen.camera.backgroundColor = Color::black;
    auto shown = std::make_shared<Material>(render::shaders::Unlit);
    shown->SetMainTexture(target);
    screen.meshes.push_back({std::make_shared<Mesh>(meshes::Quad({40, 40})), shown, Matrix4x4::identity});
    renderer_->Render(screen);
    std::optional<Image> image = renderer_->ReadScreen();
    renderer_->Present();
    ASSERT_TRUE(image.has_value());
    // Both colours in the target, red and blue, are far from black, so a nearly full share of
    // non-black pixels means the texture arrived. An unset or black texture would give about 0.
    EXPECT_GT(Measure(*image, Color::black).notBackground, 0.9);
}

// A surface without a texture is drawn without the texture fetch: the same pixels as with a
// white texture, lit or not, with vertex colours and fog.
TEST_F(WindowedRender, ASurfaceWithoutATextureLooksAsWithAWhiteOne)
{
    auto white = render::Texture::FromImage(Image(1, 1, Color::white), "White");
    render::Mesh coloured = meshes::Box({1, 1, 1}, Color(0.9f, 0.5f, 0.2f));
    auto box = std::make_shared<Mesh>(std::move(coloured));
    for (const std::string_view shader : {render::shaders::Lit, render::shaders::Unlit}) {
        SCOPED_TRACE(shader);
        std::vector<Image> pictures;
        // Draws without the texture first, so pictures[0] is the plain surface and pictures[1] the
        // one with the white texture. Everything else about the two frames is the same.
        for (const bool textured : {false, true}) {
            Frame frame;
            frame.camera.position = {1.2f, 1.5f, -3};
            frame.camera.rotation = Quaternion::Euler(25, -20, 0);
            frame.environment.fog = true;
            // The box is about 3.6 units from the camera, between the fog's start and end, so the
            // comparison covers fogged colours too.
            frame.environment.fogStart = 1.0f;
            frame.environment.fogEnd = 8.0f;
            auto material = Paint(Color(0.7f, 0.8f, 0.6f), shader);
            material->SetColor("_Emission", Color(0.05f, 0.0f, 0.1f));
            if (textured) material->SetMainTexture(white);
            frame.meshes.push_back({box, material, Matrix4x4::Rotate(Quaternion::Euler(0, 30, 0))});
            renderer_->Render(frame);
            std::optional<Image> image = renderer_->ReadScreen();
            renderer_->Present();
            ASSERT_TRUE(image.has_value());
            pictures.push_back(std::move(*image));
        }
        // Two empty pictures would also be equal, so this first makes sure that the box is
        // visible. The frames keep the default background, which is why a fresh Frame supplies it.
        EXPECT_GT(Measure(pictures[0], Frame().camera.backgroundColor).notBackground, 0.05);
        // The bytes must match exactly, without the tolerance of Near.
        EXPECT_EQ(pictures[0].pixels, pictures[1].pixels);
    }
}

// Small meshes under one transform whose materials differ only in colour and emission (a strip
// of segments, each with its own material) are one draw call, with the pixels of one call each.
TEST_F(WindowedRender, SmallMeshesSharingATransformAreOneDrawWithTheSamePixels)
{
    auto white = render::Texture::FromImage(Image(1, 1, Color::white), "White");
    // Looks the same as white but is a separate texture, so it must split a run without changing
    // the picture.
    auto other = render::Texture::FromImage(Image(1, 1, Color::white), "Other");
    const Matrix4x4 frame = Matrix4x4::Rotate(Quaternion::Euler(0, 30, 0));
    struct Case {
        const char* name;
        std::string_view shader;
        bool textured;
        bool breakRun; // one segment under another transform and one with another texture: each alone, splitting the rest
        std::size_t batchedCalls;
    };
    // In the last case segment 2 has the other texture and segment 4 another transform, which
    // leaves the runs 0-1, 2, 3, 4 and 5: five calls for six segments.
    const Case cases[] = {
        {"lit", render::shaders::Lit, false, false, 1},
        {"unlit, textured", render::shaders::Unlit, true, false, 1},
        {"runs broken", render::shaders::Unlit, true, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame scene;
        scene.camera.position = {0.5f, 3.0f, -4};
        scene.camera.rotation = Quaternion::Euler(35, 0, 0);
        scene.environment.fog = true;
        scene.environment.fogStart = 1.0f;
        scene.environment.fogEnd = 9.0f;
        for (int i = 0; i < 6; ++i) {
            const float f = static_cast<float>(i) / 6.0f;
            Mesh segment;
            // The offset goes into the vertices, from x = -2 for the first segment to 2.5 for the
            // last, so that the segments can lie side by side and still share one transform.
            // Offsets in the matrices would give every segment its own.
            segment.Append(meshes::Quad({0.8f, 0.9f}, Color(1.0f, 1.0f - f, f)), Matrix4x4::Translate({0.9f * static_cast<float>(i) - 2.0f, 0, 0}));
            auto material = Paint(Color(0.3f + f * 0.5f, 0.9f - f * 0.4f, 0.6f), c.shader);
            material->SetColor("_Emission", Color(0.1f * f, 0.05f, 0.0f));
            material->doubleSided = c.textured;
            if (c.textured) material->SetMainTexture(c.breakRun && i == 2 ? other : white);
            const Matrix4x4 at = c.breakRun && i == 4 ? Matrix4x4::Translate({0, 0.01f, 0}) * frame : frame;
            scene.meshes.push_back({std::make_shared<Mesh>(std::move(segment)), material, at});
        }
        std::vector<Image> pictures;
        std::vector<std::size_t> calls;
        for (const bool batching : {true, false}) {
            renderer_->SetBatching(batching);
            renderer_->Render(scene);
            // The count belongs to the latest Render, so it has to be taken before the next pass
            // draws.
            calls.push_back(renderer_->lastMeshDrawCallCount());
            std::optional<Image> image = renderer_->ReadScreen();
            renderer_->Present();
            ASSERT_TRUE(image.has_value());
            pictures.push_back(std::move(*image));
        }
        EXPECT_GT(Measure(pictures[0], Frame().camera.backgroundColor).notBackground, 0.05);
        // Batched comes first, as in the loop above. The second figure is one call for each of the
        // six segments.
        EXPECT_EQ(calls, (std::vector<std::size_t>{c.batchedCalls, 6}));
        EXPECT_EQ(pictures[0].pixels, pictures[1].pixels);
    }
}

// Two entries share one mesh and the frame is drawn twice, yet one upload is expected: the
// renderer must recognise the mesh across entries and across frames.
TEST_F(WindowedRender, MeshesUploadOnceAndAreDroppedWhenReleased)
{
    auto box = std::make_shared<Mesh>(meshes::Box({1, 1, 1}));
    Frame frame;
    frame.meshes.push_back({box, Paint(Color::white), Matrix4x4::identity});
    frame.meshes.push_back({box, Paint(Color::white), Matrix4x4::Translate({2, 0, 0})});
    renderer_->Render(frame);
    renderer_->Render(frame);
    EXPECT_EQ(renderer_->uploadedMeshCount(), 1u);
    // The frame's entries and box all own the mesh, so both have to let go before it can be
    // released. The count is checked after the following Present.
    frame.meshes.clear();
    box.reset();
    renderer_->Present();
    EXPECT_EQ(renderer_->uploadedMeshCount(), 0u);
}

// The layer draws into the same picture, so the order is scene, NewFrame, the ImGui calls,
// ui.Render and only then the read. Calling ui.Render before the scene would let the scene cover
// it.
TEST_F(WindowedRender, ImGuiDrawsOverTheFrame)
{
    render::ImGuiLayer ui(*renderer_);
    ASSERT_TRUE(ui.hasBackends());
    Frame frame;
    frame.camera.backgroundColor = Color::black;
    renderer_->Render(frame);
    ui.NewFrame();
    ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(100, 100), IM_COL32(255, 0, 255, 255));
    ImGui::GetForegroundDrawList()->AddText(ui.font(), 32.0f, ImVec2(200, 200), IM_COL32_WHITE, "Zorvex 2");
    ui.Render();
    std::optional<Image> image = renderer_->ReadScreen();
    renderer_->Present();
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(Near(image->GetPixel(50, 50), Color::magenta));
    bool sawText = false;
    // The background is black and the square ends at 100, so a strong red value in this area can
    // only come from the white text. One such pixel is enough, which keeps the test independent of
    // the exact glyph shapes.
    for (int y = 200; y < 240 && !sawText; ++y) {
        for (int x = 200; x < 340 && !sawText; ++x) sawText = image->GetPixel(x, y).r > 0.9f;
    }
    EXPECT_TRUE(sawText);
}

// Checks the outline by walking along the middle row, so the test does not depend on how many
// pixels wide the hull is.
TEST_F(WindowedRender, OutlineShaderDrawsAHullAroundAFlatBody)
{
    Frame frame;
    frame.camera.position = {0, 0, -6};
    frame.camera.backgroundColor = Color::black;
    auto outlined = Paint(Color::white, render::shaders::Outline);
    outlined->SetFloat("_Outline", 0.02f);
    outlined->SetColor("_OutlineColor", Color::red);
    frame.meshes.push_back({std::make_shared<Mesh>(meshes::Box({2, 2, 2})), outlined, Matrix4x4::identity});
    renderer_->Render(frame);
    std::optional<Image> image = renderer_->ReadScreen();
    renderer_->Present();
    ASSERT_TRUE(image.has_value());
    const int cx = image->width / 2, cy = image->height / 2;
    EXPECT_TRUE(Near(image->GetPixel(cx, cy), Color::white));
    // Walking right from the centre: white body, then the red hull, then the background.
    bool sawRed = false;
    int x = cx;
    // The width is tested before the pixel is read, which keeps x inside the image. Blended edge
    // pixels that match none of the three colours are simply stepped over.
    while (x < image->width && !Near(image->GetPixel(x, cy), Color::black)) {
        sawRed = sawRed || Near(image->GetPixel(x, cy), Color::red);
        ++x;
    }
    EXPECT_TRUE(sawRed);
    // Stopping before the edge proves that background was reached, so the hull surrounds the body
    // and does not fill the row.
    EXPECT_LT(x, image->width);
}

TEST_F(WindowedRender, ShadersDefinedByTheGameReadTheirMaterialProperties)
{
    // The source declares its own uniforms but not fragColor, applyFog or v_distance, so it relies
    // on DefineShader to provide them. The uniform names must match the material's property names
    // exactly.
    const char* mud = R"(
uniform vec4 _Color;
uniform float _redValue;
void main()
{
    vec3 mud = vec3(0.4, 0.25, 0.1);
    fragColor = vec4(applyFog(mix(_Color.rgb, mud, _redValue), v_distance), 1.0);
}
)";
    ASSERT_TRUE(renderer_->DefineShader("Dirt", mud));
    // The same source was just accepted as "Dirt", so the refusal here is about the name. The next
    // call has a free name but uses an undeclared identifier, so it must fail to compile.
    EXPECT_FALSE(renderer_->DefineShader("Lit", mud));
    EXPECT_FALSE(renderer_->DefineShader("Broken", "void main() { fragColor = nonsense; }"));

    Frame frame;
    frame.camera.position = {0, 0, -4};
    auto car = std::make_shared<Material>("Dirt");
    car->SetMainColor(Color::white);
    // At 1 the mix yields only the mud colour, and at 0 it would yield the white main colour. The
    // expected pixel therefore shows that the value reached the shader.
    car->SetFloat("_redValue", 1.0f);
    frame.meshes.push_back({std::make_shared<Mesh>(meshes::Box({2, 2, 2})), car, Matrix4x4::identity});
    renderer_->Render(frame);
    std::optional<Image> image = renderer_->ReadScreen();
    renderer_->Present();
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(Near(image->GetPixel(image->width / 2, image->height / 2), Color(0.4f, 0.25f, 0.1f)));
}

// No Frame is filled here: the render system has to gather camera, light, settings, meshes, line
// and particles from the components while the world runs its frames.
TEST_F(WindowedRender, TheRenderSystemDrawsAComponentSceneAndAScreenshotTakesTheFrame)
{
    engine::TestWorld world;
    render::RenderSystem system(*renderer_);

    engine::GameObject& cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetPosition({0, 6, -14});
    cameraObject.transform().SetRotation(Quaternion::Euler(20, 0, 0));
    cameraObject.AddComponent<render::Camera>();
    auto& settings = engine::GameObject::Create("Lighting").AddComponent<render::RenderSettings>();
    settings.skyColor = {0.9f, 0.55f, 0.3f, 1.0f}; // sunset
    settings.ambientLight = {0.4f, 0.3f, 0.3f, 1.0f};
    auto& sun = engine::GameObject::Create("Sun").AddComponent<render::Light>();
    sun.transform().SetRotation(Quaternion::Euler(20, -60, 0));
    sun.color = {1.0f, 0.7f, 0.5f, 1.0f};

    std::vector<Vector3> path;
    // Gives 31 points with z from -10 to 50 and x swinging out to about 10 and back, a long bend
    // running away from the camera.
    for (int i = 0; i <= 30; ++i) path.push_back({std::sin(static_cast<float>(i) * 0.1f) * 10.0f, 0, static_cast<float>(i) * 2.0f - 10.0f});
    engine::GameObject& track = engine::GameObject::Create("Track");
    track.AddComponent<render::MeshRenderer>(std::make_shared<Mesh>(meshes::Ribbon(path, 8.0f)), Paint({0.45f, 0.33f, 0.22f, 1.0f}));
    engine::GameObject& car = engine::GameObject::Create("Car");
    car.transform().SetPosition({0, 0.5f, 0});
    car.AddComponent<render::MeshRenderer>(std::make_shared<Mesh>(meshes::Box({1.9f, 1.0f, 4.4f})), Paint(Color::blue));
    auto& line = engine::GameObject::Create("Racing line").AddComponent<render::LineRenderer>();
    line.SetPositions(path);
    line.width = 0.3f;
    line.startColor = Color::white;
    line.endColor = Color::red;
    auto& spray = car.AddComponent<render::ParticleSystem>();
    spray.startColor = {0.65f, 0.49f, 0.36f, 0.5f};
    spray.emissionRate = 60.0f;
    spray.gravityModifier = 0.3f;

    const std::filesystem::path png = std::filesystem::path(testing::TempDir()) / "render_scene.png";
    bool written = false;
    // ScreenshotOrder places this in the Render phase relative to the drawing. The lambda refers
    // to png and written, so both must outlive the run; written ends up with the result of its
    // last call.
    engine::SystemHandle shot = engine::Engine::AddSystem(
        engine::FramePhase::Render, [&] { written = renderer_->Screenshot(png); }, render::RenderSystem::ScreenshotOrder);
    world.RunFrames(10);
    ASSERT_TRUE(written);

    Image image = LoadPng(png);
    // Measured against the sky colour from the settings, not a camera colour. The upper limit
    // below holds only if that sky really shows behind the scene.
    PixelStats stats = Measure(image, settings.skyColor);
    EXPECT_GE(stats.distinctColours, 8u);
    EXPECT_GT(stats.notBackground, 0.1);
    EXPECT_LT(stats.notBackground, 0.95);
}

TEST_F(WindowedRender, MeshesOutsideTheViewAreSkipped)
{
    auto box = std::make_shared<Mesh>(meshes::Box({1, 1, 1}));
    Frame frame;
    frame.camera.position = Vector3::zero;
    frame.meshes.push_back({box, Paint(Color::white), Matrix4x4::Translate({0, 0, 10})});  // ahead
    frame.meshes.push_back({box, Paint(Color::white), Matrix4x4::Translate({0, 0, -10})}); // behind
    frame.meshes.push_back({box, Paint(Color::white), Matrix4x4::Translate({100, 0, 10})}); // far right
    // Straddling the left edge of the view: still drawn.
    frame.meshes.push_back({box, Paint(Color::white), Matrix4x4::TRS({-10.5f, 0, 10}, Quaternion::identity, {4, 4, 4})});
    renderer_->Render(frame);
    renderer_->Present();
    // The two are the box ahead and the one across the left edge. That one is scaled to 4 units,
    // spanning x from -12.5 to -8.5, so its size must count as well as its position.
    EXPECT_EQ(renderer_->lastMeshDrawCount(), 2u);
}

// Draws the same frame twice and expects a single warning, so a missing shader is reported once
// and not again with every frame.
TEST_F(WindowedRender, AnUnknownShaderDrawsLitWithOneWarning)
{
    int warnings = 0;
    engine::Log::SetHandler([&warnings](engine::LogType type, const std::string&) {
        if (type == engine::LogType::Warning) ++warnings;
    });
    Frame frame;
    frame.camera.position = {0, 0, -4};
    frame.camera.backgroundColor = Color::black;
    frame.meshes.push_back({std::make_shared<Mesh>(meshes::Box({2, 2, 2})), Paint(Color::white, "NoSuchShader"), Matrix4x4::identity});
    renderer_->Render(frame);
    renderer_->Render(frame);
    std::optional<Image> image = renderer_->ReadScreen();
    renderer_->Present();
    // Removed before the checks because the handler refers to the local counter. ASSERT_TRUE
    // returns from the test when it fails, and a handler left in place would then write to a dead
    // variable.
    engine::Log::SetHandler({});
    EXPECT_EQ(warnings, 1);
    ASSERT_TRUE(image.has_value());
    EXPECT_FALSE(Near(image->GetPixel(image->width / 2, image->height / 2), Color::black));
}
