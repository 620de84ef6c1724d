#include "platform/engine/TestWorld.h"

#include <benchmark/benchmark.h>

namespace {

struct Ticker : engine::Behaviour {
    float total = 0.0f;
    void FixedUpdate() override { total += engine::Time::deltaTime(); }
    void Update() override { total += engine::Time::deltaTime(); }
};

// Frames of a scene shaped like a race: cars of a few dozen objects, a behaviour on each.
void BM_FrameLoop(benchmark::State& state)
{
    engine::TestWorld world;
    const int cars = static_cast<int>(state.range(0));
    for (int c = 0; c < cars; ++c) {
        engine::GameObject& car = engine::GameObject::Create("Car");
        car.AddComponent<Ticker>();
        for (int part = 0; part < 30; ++part) {
            engine::GameObject::Create("Part", &car.transform()).AddComponent<Ticker>();
        }
    }
    for (auto _ : state) world.RunFrame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameLoop)->Arg(1)->Arg(20);

} // namespace

BENCHMARK_MAIN();
