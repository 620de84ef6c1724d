/*
 * Checks how the objects of a scene become frames on a renderer: which meshes and cameras are
 * drawn, in what order, and when a finished frame is shown. Most system tests build a world, a
 * screen and a render system, run frames, and read what the null renderer recorded. One uses a
 * logging renderer instead, because the order of its calls is what matters there. The camera,
 * particle and line tests at the end need no render system and ask the components directly.
 */
#include "platform/render/RenderSystem.h"

#include "platform/engine/TestWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using render::Camera;
using render::MeshRenderer;

namespace {

// Each box gets a mesh of its own, so the mesh pointer in a recorded draw tells which object it
// came from.
MeshRenderer& AddBox(const std::string& name, Vector3 position)
{
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(position);
    auto mesh = std::make_shared<render::Mesh>(render::meshes::Box({1, 1, 1}));
    return go.AddComponent<MeshRenderer>(mesh, std::make_shared<render::Material>());
}

// The camera carries no tag and no target texture, so it draws to the screen until a test changes
// that.
Camera& AddCamera(const std::string& name, Vector3 position, Quaternion rotation = Quaternion::identity)
{
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(position);
    go.transform().SetRotation(rotation);
    return go.AddComponent<Camera>();
}

} // namespace

TEST(RenderSystem, DrawsEveryActiveRendererFromTheCameraEachFrame)
{
    engine::TestWorld world;
    render::NullRenderer screen(1280, 720);
    // Made last, so it is destroyed before the screen it was given and before the world.
    render::RenderSystem system(screen);

    Camera& camera = AddCamera("Main Camera", {0, 3, -8}, Quaternion::Euler(15, 0, 0));
    camera.gameObject().tag = "MainCamera";
    camera.fieldOfView = 50.0f;
    auto& settings = GameObject::Create("Lighting").AddComponent<render::RenderSettings>();
    settings.ambientLight = {0.1f, 0.1f, 0.2f, 1.0f};
    settings.skyColor = {0.05f, 0.05f, 0.1f, 1.0f};
    settings.fog = true;
    auto& sun = GameObject::Create("Moon").AddComponent<render::Light>();
    sun.transform().SetRotation(Quaternion::Euler(50, 30, 0));
    sun.intensity = 0.4f;

    MeshRenderer& car = AddBox("Car", {0, 0, 5});
    // The next boxes cover the three ways to be left out: an inactive object, a disabled
    // component, and a layer the camera does not see. Only "Car" should remain.
    AddBox("Hidden", {1, 0, 5}).gameObject().SetActive(false);
    AddBox("Switched off", {2, 0, 5}).SetEnabled(false);
    MeshRenderer& other = AddBox("Other layer", {3, 0, 5});
    other.gameObject().layer = 9;
    // All layers except number 9, whose bit is cleared from the mask.
    camera.cullingMask = engine::LayerMask::Everything & ~(1u << 9);

    world.RunFrame();
    world.RunFrame();

    // One present for each of the two frames run.
    EXPECT_EQ(screen.presentCount(), 2u);
    ASSERT_EQ(screen.lastPresented().size(), 1u);
    const render::Frame& frame = screen.lastPresented().front();
    ASSERT_EQ(frame.meshes.size(), 1u);
    EXPECT_EQ(frame.meshes[0].mesh, car.mesh);
    EXPECT_EQ(frame.meshes[0].localToWorld.GetPosition(), Vector3(0, 0, 5));
    EXPECT_EQ(frame.camera.position, Vector3(0, 3, -8));
    EXPECT_EQ(frame.camera.rotation, Quaternion::Euler(15, 0, 0));
    EXPECT_EQ(frame.camera.fieldOfView, 50.0f);
    // The clear flags were left at their default, with which the background is the scene's sky
    // colour and not a colour of the camera's own.
    EXPECT_EQ(frame.camera.backgroundColor, settings.skyColor);
    EXPECT_EQ(frame.environment.ambientColor, settings.ambientLight);
    EXPECT_TRUE(frame.environment.fog);
    EXPECT_EQ(frame.environment.sunDirection, sun.transform().forward());
    EXPECT_EQ(frame.environment.sunIntensity, 0.4f);
    // Found through the MainCamera tag set above.
    EXPECT_EQ(Camera::main(), &camera);

    // A camera moved in a frame is drawn from where it ended.
    camera.transform().SetPosition({0, 10, 0});
    world.RunFrame();
    EXPECT_EQ(screen.lastPresented().front().camera.position, Vector3(0, 10, 0));
}

// The system keeps its renderer lists between frames: every change of what is active shows in
// the next frame, in the order of a walk of the scenes.
TEST(RenderSystem, EachChangeOfWhatIsActiveShowsInTheNextFrame)
{
    engine::TestWorld world;
    render::NullRenderer screen;
    render::RenderSystem system(screen);
    AddCamera("Main", {0, 0, -10});
    MeshRenderer& a = AddBox("A", {});
    MeshRenderer& b = AddBox("B", {});
    b.gameObject().SetActive(false);
    GameObject& holder = GameObject::Create("Holder");
    // Turns a recorded mesh back into its object's name. The search includes inactive objects, and
    // "?" marks a mesh with no owner, which would spoil the comparison.
    const auto nameOf = [](const std::shared_ptr<const render::Mesh>& mesh) {
        for (MeshRenderer* r : engine::FindObjectsOfType<MeshRenderer>(true)) {
            if (r->mesh == mesh) return r->gameObject().name;
        }
        return std::string("?");
    };
    // Each step starts from the state the one before it left, so they can't be reordered:
    // "enabled" undoes "disabled", and "its parent activated" needs the move before it.
    const struct {
        const char* change;
        std::function<void()> apply;
        std::string drawn; // in any order
    } steps[] = {
        {"nothing", [] {}, "A"},
        {"activated", [&] { b.gameObject().SetActive(true); }, "AB"},
        {"disabled", [&] { a.SetEnabled(false); }, "B"},
        {"enabled", [&] { a.SetEnabled(true); }, "AB"},
        {"added", [&] { AddBox("C", {}); }, "ABC"},
        {"moved under an inactive object",
         [&] {
             // A keeps its own switches on and still has to vanish, because an inactive parent
             // makes it inactive too.
             holder.SetActive(false);
             a.transform().SetParent(&holder.transform());
         },
         "BC"},
        {"its parent activated", [&] { holder.SetActive(true); }, "ABC"},
        {"destroyed", [&] { engine::Destroy(b.gameObject()); world.RunFrame(); }, "AC"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        world.RunFrame();
        std::string drawn;
        for (const render::MeshDraw& draw : screen.lastPresented().front().meshes) drawn += nameOf(draw.mesh);
        std::string walked;
        // The reference is a fresh search of the scenes, which a stale list inside the system
        // would not match.
        for (MeshRenderer* r : engine::FindObjectsOfType<MeshRenderer>()) {
            if (r->isActiveAndEnabled()) walked += r->gameObject().name;
        }
        // Compared before sorting, as the order counts here. The sort that follows is for the
        // hand-written expectation, which ignores order.
        EXPECT_EQ(drawn, walked);
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, step.drawn);
    }
}

TEST(RenderSystem, TextureCamerasDrawFirstThenByDepthAndNoCameraClearsToBlack)
{
    engine::TestWorld world;
    render::NullRenderer screen;
    render::RenderSystem system(screen);

    // With no camera at all a frame is still presented, empty and black, so the screen does not
    // keep an old picture.
    world.RunFrame();
    ASSERT_EQ(screen.lastPresented().size(), 1u);
    EXPECT_TRUE(screen.lastPresented()[0].meshes.empty());
    EXPECT_EQ(screen.lastPresented()[0].camera.backgroundColor, Color::black);

    // The cameras are made in exactly the reverse of the order they must be drawn in, so drawing
    // them as created would fail.
    Camera& overlay = AddCamera("Overlay", {});
    overlay.depth = 5.0f;
    // Clears depth but not colour, so the overlay is drawn on top of what the main camera left.
    overlay.clearFlags = render::CameraClearFlags::Depth;
    Camera& main = AddCamera("Main", {});
    main.depth = -1.0f;
    main.clearFlags = render::CameraClearFlags::SolidColor;
    main.backgroundColor = Color::red;
    Camera& showroom = AddCamera("Showroom", {});
    // The highest depth would put this camera last; its target texture puts it first, so that the
    // texture is ready for the cameras that draw to the screen.
    showroom.depth = 10.0f;
    showroom.targetTexture = render::Texture::RenderTarget(256, 256);
    world.RunFrame();

    const auto& frames = screen.lastPresented();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].camera.target, showroom.targetTexture);
    EXPECT_EQ(frames[1].camera.backgroundColor, Color::red);
    EXPECT_TRUE(frames[1].camera.clearColor);
    EXPECT_FALSE(frames[2].camera.clearColor);
    EXPECT_TRUE(frames[2].camera.clearDepth);
}

namespace {

// A renderer whose driver shows a finished frame later, as the window's does; it writes down
// what it is asked to do.
class LateScreen final : public render::Renderer {
public:
    // Keeps a reference to the test's log, which must outlive the screen.
    explicit LateScreen(std::vector<std::string>& log) : log_(log) {}
    bool isHeadless() const override { return false; }
    int width() const override { return 640; }
    int height() const override { return 360; }
    void Render(const render::Frame& frame) override
    {
        // A texture may be drawn while a finished frame waits, so the target is tested first. The
        // "unshown frame" text appears in none of the expected lists, so drawing the screen too
        // early makes a row fail.
        log_.push_back(frame.camera.target ? "texture" : finished_ ? "screen over an unshown frame" : "screen");
    }
    std::optional<render::Image> ReadScreen() override { return std::nullopt; }
    std::optional<render::Image> ReadTexture(const render::Texture&) override { return std::nullopt; }
    void Present() override
    {
        // "show" means that a finished frame was waiting, "present" that none was. The flag is
        // cleared either way, so one frame can't be shown twice.
        log_.push_back(finished_ ? "show" : "present");
        finished_ = false;
    }
    void Finish() override
    {
        log_.push_back("finish");
        finished_ = true;
    }
    void ShowFinished() override
    {
        // Does nothing when no frame waits, so extra calls leave no trace in the log.
        if (finished_) Present();
    }
    bool DefineShader(std::string_view, std::string_view) override { return false; }

private:
    std::vector<std::string>& log_;
    // True from Finish until the next Present.
    bool finished_ = false;
};

} // namespace

TEST(RenderSystem, AFinishedFrameIsShownOnceBeforeTheScreenIsDrawnAgainOrTheLoopHoldsStill)
{
    engine::TestWorld world;
    std::vector<std::string> log;
    LateScreen screen(log);
    render::RenderSystem system(screen);
    // The scene creates no camera, which the last row relies on.
    engine::SceneManager::RegisterScene("Track", [&](engine::Scene&) { log.push_back("build"); });
    // Stands for the widgets: it runs after the cameras have drawn and before the frame is
    // finished.
    engine::SystemHandle ui =
        engine::Engine::AddSystem(engine::FramePhase::Render, [&] { log.push_back("ui"); }, render::RenderSystem::UiOrder);
    engine::SystemHandle load = engine::Engine::AddSystem(engine::FramePhase::Render, [&] {
        // Frame 5 is the fifth row below, so a row added or removed before that one needs this
        // number changed as well.
        if (engine::Time::frameCount() == 5) engine::SceneManager::LoadScene("Track");
    });

    // Filled by the second row and used by the third. The load in the fifth row takes the camera
    // away, so later rows must not touch it.
    Camera* main = nullptr;
    // The frame finished in one row is the one shown in the next. The first row has no "show"
    // because nothing came before it, and the last has none because its predecessor was already
    // shown ahead of the build.
    const struct {
        const char* what;
        std::function<void()> before;
        std::vector<std::string> expected;
    } frames[] = {
        {"no camera", [] {}, {"screen", "ui", "finish"}},
        {"a screen camera", [&] { main = &AddCamera("Main", {}); }, {"show", "screen", "ui", "finish"}},
        // The widgets still draw on the screen: the frame it holds is shown first.
        {"only a texture camera", [&] { main->targetTexture = render::Texture::RenderTarget(64, 64); },
         {"texture", "show", "ui", "finish"}},
        {"a texture camera and a screen one", [] { AddCamera("Main", {}); }, {"texture", "show", "screen", "ui", "finish"}},
        // The scene's build waits for nothing drawn: the frame before it is shown first.
        {"a scene loaded at the frame's end", [] {}, {"texture", "show", "screen", "ui", "finish", "show", "build"}},
        {"the new scene without a camera", [] {}, {"screen", "ui", "finish"}},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.what);
        frame.before();
        // Cleared after the change and before the frame, so that the row compares this frame's
        // calls alone.
        log.clear();
        world.RunFrame();
        EXPECT_EQ(log, frame.expected);
    }
    log.clear();
    // The last row left a finished frame waiting, and shutting down must show it exactly once and
    // draw nothing more.
    engine::Engine::Shutdown();
    EXPECT_EQ(log, std::vector<std::string>{"show"});
}

TEST(Camera, ProjectsWorldPointsToScreenPixels)
{
    engine::TestWorld world;
    Camera& camera = AddCamera("Main", {0, 0, 0});
    // No render system runs here, so the size has to be given by hand. Its middle, 640 by 360, is
    // where a point straight ahead should land.
    camera.SetScreenSize(1280, 720);
    Vector3 ahead = camera.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(ahead.x, 640.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, 360.0f, 1e-3f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-5f);
    // Up in the world gives a larger y, so screen y counts from the bottom.
    Vector3 rightUp = camera.WorldToScreenPoint({2, 1, 10});
    EXPECT_GT(rightUp.x, 640.0f);
    EXPECT_GT(rightUp.y, 360.0f);
    // A negative z is how a caller can tell that the point lies behind the camera, whatever its x
    // and y say.
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -5}).z, 0.0f);
    // The top edge of a 60 degree view at 10 m is 10 tan 30 up.
    EXPECT_NEAR(camera.WorldToViewportPoint({0, 10.0f * std::tan(30.0f * engine::Mathf::Deg2Rad), 10}).y, 1.0f, 1e-4f);
}

TEST(ParticleSystem, EmitsAtItsRateAndBlendsSizeAndColourOverLife)
{
    engine::TestWorld world(50);
    GameObject& go = GameObject::Create("Mud");
    go.transform().SetRotation(Quaternion::Euler(-90, 0, 0)); // forward is up
    auto& mud = go.AddComponent<render::ParticleSystem>();
    mud.emissionRate = 20.0f;
    mud.startLifetime = 0.5f;
    // Without spread every particle flies exactly along forward, which is why x can be expected to
    // stay at 0.
    mud.spreadAngle = 0.0f;
    mud.startSpeed = 2.0f;
    mud.startSize = 1.0f;
    mud.endSize = 3.0f;
    mud.startColor = Color::red;
    mud.endColor = Color::blue;

    // Two seconds are four lifetimes, so by now as many particles die as are born.
    world.RunFor(2.0f);
    // Half a second of life at 20 per second.
    EXPECT_NEAR(static_cast<double>(mud.particleCount()), 10.0, 1.0);
    render::ParticleDraw draw = mud.ToDraw();
    ASSERT_FALSE(draw.particles.empty());
    // The oldest particle comes first. At 0.4 s of its 0.5 s life it would be 80 percent through:
    // size 1 + 0.8 * 2 = 2.6, blue 0.8, and 0.8 up at speed 2. The limits below ask for about that
    // age.
    const render::Particle& oldest = draw.particles.front();
    EXPECT_GT(oldest.size, 2.5f);
    EXPECT_GT(oldest.color.b, 0.8f);
    EXPECT_GT(oldest.position.y, 0.8f); // flew up along forward
    EXPECT_NEAR(oldest.position.x, 0.0f, 1e-4f);

    // Paused: nothing moves or ages.
    engine::Time::SetTimeScale(0.0f);
    const std::size_t count = mud.particleCount();
    world.RunFrames(20);
    EXPECT_EQ(mud.particleCount(), count);
    engine::Time::SetTimeScale(1.0f);

    // Ends the emission but not the particles already flying. They live for 0.5 s at most, so one
    // second is enough to empty the system.
    mud.Stop();
    world.RunFor(1.0f);
    EXPECT_EQ(mud.particleCount(), 0u);
}

TEST(ParticleSystem, TheSameSeedGivesTheSameParticles)
{
    engine::TestWorld world;
    auto make = [] {
        auto& p = GameObject::Create("Spray").AddComponent<render::ParticleSystem>();
        p.Stop(); // it woke, and so started, inside AddComponent
        p.spreadAngle = 60.0f;
        // Both systems get the same seed, and nothing else in them differs.
        p.seed = 7;
        return &p;
    };
    render::ParticleSystem* a = make();
    render::ParticleSystem* b = make();
    // Emit works on a stopped system, which lets the test ask for exactly five.
    a->Emit(5);
    b->Emit(5);
    // Simulate moves the particles by hand, without running the world, so their different
    // directions show in their positions.
    a->Simulate(0.1f);
    b->Simulate(0.1f);
    render::ParticleDraw da = a->ToDraw(), db = b->ToDraw();
    ASSERT_EQ(da.particles.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(da.particles[i].position, db.particles[i].position);
    // Keeps the comparison above meaningful: it would also hold if the seed sent all particles the
    // same way.
    EXPECT_NE(da.particles[0].position, da.particles[1].position);
}

TEST(LineRenderer, LocalPointsFollowTheObjectAndColoursBlendAlongTheLine)
{
    engine::TestWorld world;
    GameObject& go = GameObject::Create("Racing line");
    go.transform().SetPosition({10, 0, 0});
    auto& line = go.AddComponent<render::LineRenderer>();
    // With local points the object's position is added: (0, 0, 10) on an object at x = 10 is drawn
    // at (10, 0, 10).
    line.useWorldSpace = false;
    line.SetPositions({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
    line.startColor = Color::white;
    line.endColor = Color::red;
    render::LineDraw draw = line.ToDraw();
    ASSERT_EQ(draw.points.size(), 3u);
    EXPECT_EQ(draw.points[2], Vector3(10, 0, 10));
    // The middle point is half way from white to red, so green and blue have dropped from 1 to 0.5
    // while red stays at 1.
    EXPECT_EQ(draw.colors[1], Color(1.0f, 0.5f, 0.5f, 1.0f));
}
