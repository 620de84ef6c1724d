// Frame cost of a 20-car race scene at 1280x720 (run under xvfb-run -a -s "-screen 0 1280x720x24"
// for Mesa's software rasteriser).
#include "bench/render/ProcessTime.h"
#include "platform/render/GlRenderer.h"
#include "platform/engine/Log.h"
#include "platform/render/MeshBuilder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using engine::Color;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
namespace meshes = render::meshes;

namespace {

// A late-model-like car: a long body, a cabin, a rear spoiler, number panels and four wheels.
render::Mesh CarModel()
{
    // Sizes are in metres with the body centred on the origin. The wheels reach lowest: centre at
    // -0.3 less a radius of 0.36 gives -0.66, and RaceScene lifts each car by that 0.66 to stand
    // it on the track. Change the wheels and that height has to follow.
    render::Mesh car = meshes::Box({1.9f, 0.6f, 4.6f});
    car.Append(meshes::Box({1.5f, 0.55f, 1.8f}, Color(0.8f, 0.8f, 0.85f)), Matrix4x4::Translate({0, 0.55f, -0.3f}));
    car.Append(meshes::Box({1.9f, 0.4f, 0.08f}), Matrix4x4::Translate({0, 0.6f, -2.25f}));
    for (float side : {-1.0f, 1.0f}) {
        // The body's flank is at 0.95, so a 0.02 thick panel centred at 0.96 lies just outside it
        // and its face does not flicker against the paint.
        car.Append(meshes::Box({0.02f, 0.45f, 0.8f}, Color::white), Matrix4x4::Translate({side * 0.96f, 0.0f, 0.2f}));
        for (float end : {-1.0f, 1.0f}) {
            car.Append(meshes::Cylinder(0.36f, 0.3f, 14, Color(0.08f, 0.08f, 0.08f), meshes::Axis::X),
                       Matrix4x4::Translate({side * 0.95f, -0.3f, end * 1.5f}));
        }
    }
    return car;
}

struct Scene {
    render::Frame frame;
};

// Builds the scene in a fixed order: centre line, edges offset from it, ground and walls, then the
// 20 cars as the last meshes, because the camera finds its car by counting back from the end of
// the list.
Scene RaceScene()
{
    Scene scene;
    render::Frame& f = scene.frame;
    f.environment.sunDirection = {0.3f, -0.8f, 0.5f};
    f.environment.fog = true;
    f.environment.fogColor = {0.55f, 0.6f, 0.7f, 1.0f};
    f.camera.backgroundColor = {0.45f, 0.62f, 0.85f, 1.0f};

    // An oval of two 100 m straights and two half circles of 50 m radius, 16 m wide.
    std::vector<Vector3> centre, left, right, outer, inner;
    const int points = 240;
    for (int i = 0; i < points; ++i) {
        // The points follow x = 96 sin s, z = 50 cos s: point 0 is at (0, 0, 50) and point 60 at
        // (96, 0, 0). AddRacingLineSegments repeats the 96 and 50, so both places must change
        // together.
        const float s = static_cast<float>(i) / static_cast<float>(points) * 2.0f * 3.14159265f;
        const Vector3 p(60.0f * std::sin(s) * 1.6f, 0.0f, 50.0f * std::cos(s));
        centre.push_back(p);
    }
    for (int i = 0; i < points; ++i) {
        // The modulo lets point 239 take its direction from point 0, which closes the loop without
        // a kink.
        const Vector3 forward = (centre[static_cast<std::size_t>((i + 1) % points)] - centre[static_cast<std::size_t>(i)]).normalized();
        // This vector points to the inside of the loop: at point 0 forward is about +x and side
        // about -z. So right and inner lie towards the middle, left and outer away from it.
        const Vector3 side = Vector3::Cross(Vector3::up, forward);
        left.push_back(centre[static_cast<std::size_t>(i)] - side * 8.0f);
        right.push_back(centre[static_cast<std::size_t>(i)] + side * 8.0f);
        outer.push_back(centre[static_cast<std::size_t>(i)] - side * 8.5f);
        inner.push_back(centre[static_cast<std::size_t>(i)] + side * 8.5f);
    }
    auto paint = [](Color c) {
        auto m = std::make_shared<render::Material>();
        m->SetMainColor(c);
        return m;
    };
    meshes::ExtrudeOptions closed;
    closed.closed = true;
    auto add = [&](render::Mesh mesh, Color c) {
        f.meshes.push_back({std::make_shared<render::Mesh>(std::move(mesh)), paint(c), Matrix4x4::identity});
    };
    // The ground lies 0.1 below the track and infield, as surfaces at one height would fight for
    // the same depth.
    f.meshes.push_back({std::make_shared<render::Mesh>(meshes::Quad({600, 600})), paint({0.3f, 0.45f, 0.2f}), Matrix4x4::Translate({0, -0.1f, 0})});
    add(meshes::StripBetween(left, right, true), {0.45f, 0.33f, 0.22f});
    add(meshes::FlatPolygon(inner), {0.25f, 0.5f, 0.2f});
    add(meshes::Wall(outer, 1.2f, 0.4f, closed), {0.85f, 0.85f, 0.85f});
    add(meshes::Wall(inner, 0.8f, 0.4f, closed), {0.7f, 0.2f, 0.2f});
    f.lines.push_back({centre, {}, Color::cyan, 0.275f, true});

    auto car = std::make_shared<render::Mesh>(CarModel());
    for (int k = 0; k < 20; ++k) {
        // Cars stand on every second point, from 2 for the first to 40 for the twentieth, so i + 1
        // stays within the 240 points and needs no wrap.
        const int i = 2 * k + 2;
        const Vector3 p = centre[static_cast<std::size_t>(i)] + Vector3(0, 0.66f, 0) +
                          Vector3::Cross(Vector3::up, (centre[static_cast<std::size_t>(i + 1)] - centre[static_cast<std::size_t>(i)]).normalized()) *
                              ((k % 2) ? 3.0f : -3.0f);
        const Quaternion r = Quaternion::LookRotation(centre[static_cast<std::size_t>(i + 1)] - centre[static_cast<std::size_t>(i)]);
        // All cars share one mesh, but each has a material of its own, with red rising from 0.2 to
        // 0.96 and blue falling from 0.9 to 0.33.
        f.meshes.push_back({car, paint(Color(0.2f + 0.04f * static_cast<float>(k), 0.3f, 0.9f - 0.03f * static_cast<float>(k))),
                            Matrix4x4::TRS(p, r, Vector3::one)});
    }
    // The chase camera: behind and above the last car of the field.
    const Matrix4x4& last = f.meshes[f.meshes.size() - 20].localToWorld;
    // Car 0 is the rearmost, since the cars face rising point numbers. The reference points into
    // f.meshes, so nothing may be added to that list until the camera is placed.
    const Vector3 target = last.GetPosition();
    const Vector3 behind = last.MultiplyVector(Vector3::back);
    f.camera.position = target + behind * 6.0f + Vector3(0, 2.5f, 0);
    f.camera.rotation = Quaternion::LookRotation(target - f.camera.position);
    f.camera.fieldOfView = 50.0f;
    return scene;
}

// The racing line as the game lays it: one quad object with its own material per waypoint.
void AddRacingLineSegments(render::Frame& frame, int count)
{
    // Each segment ends where the next begins; with 1000 of them each spans 0.36 degrees. A count
    // of 0 adds nothing and never reaches the division.
    for (int i = 0; i < count; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(count) * 2.0f * 3.14159265f;
        const float b = static_cast<float>(i + 1) / static_cast<float>(count) * 2.0f * 3.14159265f;
        const std::vector<Vector3> segment = {{96.0f * std::sin(a), 0.02f, 50.0f * std::cos(a)},
                                              {96.0f * std::sin(b), 0.02f, 50.0f * std::cos(b)}};
        // A fresh material and mesh per segment is the load being measured; sharing them would
        // change what the benchmark shows.
        auto glow = std::make_shared<render::Material>(render::shaders::Unlit);
        glow->SetMainColor(Color::cyan);
        glow->SetColor("_Emission", Color::cyan);
        frame.meshes.push_back({std::make_shared<render::Mesh>(meshes::Ribbon(segment, 0.275f)), glow, Matrix4x4::identity});
    }
}

// One frame of a 20-car race from the chase camera at 1280x720; the argument is the number
// of racing-line segment objects.
void BM_RaceFrame(benchmark::State& state)
{
    engine::Log::SetEchoToStderr(true);
    render::WindowSettings settings;
    settings.width = 1280;
    settings.height = 720;
    // With vsync on, Present could wait for the display and the figures would show its refresh
    // rate instead of the drawing cost.
    settings.vsync = false;
    auto renderer = render::GlRenderer::Create(settings);
    if (!renderer) {
        state.SkipWithError("no window with OpenGL 3.3 (run under xvfb-run)");
        return;
    }
    Scene scene = RaceScene();
    AddRacingLineSegments(scene.frame, static_cast<int>(state.range(0)));
    renderer->Render(scene.frame); // uploads and shader warm-up stay out of the timing
    renderer->Present();
    // Read after the warm-up frame, so its uploads are left out of the processor time too.
    const double cpuBefore = ProcessSeconds();
    for (auto _ : state) {
        renderer->Render(scene.frame);
        renderer->Present();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Processor time of all threads per frame, which can exceed the wall time when the rasteriser
    // works in parallel: 4 s used over 100 frames reads as 40 ms.
    state.counters["all_threads_ms"] = (ProcessSeconds() - cpuBefore) * 1000.0 / static_cast<double>(state.iterations());
}
// The run with 0 segments is the baseline; the difference to the run with 1000 is the cost of the
// separate line objects.
BENCHMARK(BM_RaceFrame)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Defines main for the program, so no other source linked with this one may define it.
BENCHMARK_MAIN();
