// Physics step time for a field of cars on a banked oval: the cost the race pays every
// fixed step. Target: at most 10 us per car per step with 20 cars.
#include "platform/engine/TestWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/BulletConvert.h"
#include "platform/vehiclephysics/CarTemplates.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/OvalTrack.h"
#include "platform/vehiclephysics/VehicleModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using vehiclephysics::VehicleModel;

// 50 steps a second, the same rate as the engine world below, so both benchmarks can be compared.
constexpr float kStep = 0.02f;
namespace oval = vehiclephysics::oval;

// Every car runs the oval's plain driver at a modest corner speed, so that the field keeps
// lapping on its wheels.
vehiclephysics::VehicleInput Follow(const btTransform& pose, const btVector3& velocity)
{
    return oval::Drive(pose, velocity, 20.0f, 6.0f);
}

// Spreads the cars evenly over one lap and alternates their side offset. With 20 cars, car 5
// starts a quarter of a lap round at offset 3, and its neighbours at -3.
btTransform GridPose(int i, int count)
{
    return oval::StartPose(oval::LapLength() * static_cast<float>(i) / static_cast<float>(count),
                           i % 2 == 0 ? -3.0f : 3.0f);
}

struct Field {
    explicit Field(int count)
    {
        ground = std::make_unique<physics::Body>(world, physics::Body::Settings{});
        ground->AddCollider(physics::ShapeDesc::Mesh(oval::Mesh()), btTransform::getIdentity(), {1, 1, 0});
        const auto tunings = vehiclephysics::CarClassTunings();
        for (int i = 0; i < count; ++i) {
            const btTransform pose = GridPose(i, count);
            const auto& tuning = tunings[static_cast<std::size_t>(i) % tunings.size()];
            bodies.push_back(vehiclephysics::CreateVehicleBody(world, tuning, pose));
            // The model gets a reference to the body. Holding bodies through pointers keeps that
            // address valid while the vector grows.
            cars.push_back(std::make_unique<VehicleModel>(world, *bodies.back(), tuning));
        }
        // 150 steps of 0.02 s are 3 simulated seconds, so that the drop onto the wheels and the
        // start from the grid fall outside the measurement.
        for (int i = 0; i < 150; ++i) {
            Step();
        }
    }

    void Drive(std::size_t i) { cars[i]->input = Follow(bodies[i]->Pose(), bodies[i]->Velocity()); }

    // All cars get their input and their own step before the world steps once for the whole field.
    // The empty handler still has the contact events dispatched, so that cost is part of the time.
    void Step()
    {
        for (std::size_t i = 0; i < cars.size(); ++i) {
            Drive(i);
            cars[i]->Step(kStep);
        }
        world.Step(kStep);
        world.DispatchEvents([](const physics::ContactEvent&) {});
    }

    // Declared first and so destroyed last: the models go before the bodies, and the bodies before
    // the world they were created in.
    physics::World world;
    std::unique_ptr<physics::Body> ground;
    std::vector<std::unique_ptr<physics::Body>> bodies;
    std::vector<std::unique_ptr<VehicleModel>> cars;
};

void BM_PhysicsStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Field field(count);
    for (auto _ : state) {
        field.Step();
    }
    // A check on the measurement: a low count for the number of cars means the time was taken on
    // cars that had left the track surface.
    int grounded = 0;
    for (const auto& car : field.cars) {
        grounded += car->GroundedWheels();
    }
    state.counters["cars"] = count;
    state.counters["wheels_on_ground"] = grounded;
    // The flags multiply the count by the iterations, divide by the time and invert, which leaves
    // seconds per car and step. Twenty cars at 100 us a step give 5 us.
    state.counters["per_car"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

// The same field as engine objects from the car templates: one frame at 50 frames per second
// is one fixed step with every FixedUpdate, the transform sync and the contact dispatch.
void BM_EngineFixedStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    engine::TestWorld world(50);
    // The templates have to be registered before Instantiate can build cars from their paths.
    vehiclephysics::RegisterCarTemplates();
    auto& track = engine::GameObject::Create("Track");
    auto& collider = track.AddComponent<engine::MeshCollider>();
    collider.SetSharedMesh(oval::Mesh());
    collider.material().dynamicFriction = 1.0f;
    std::vector<vehiclephysics::VehicleController*> cars;
    const auto paths = vehiclephysics::CarTemplatePaths();
    for (int i = 0; i < count; ++i) {
        const btTransform pose = GridPose(i, count);
        auto& car = engine::Instantiate(paths[static_cast<std::size_t>(i) % paths.size()],
                                        engine::FromBullet(pose.getOrigin()), engine::FromBullet(pose.getRotation()));
        cars.push_back(car.GetComponent<vehiclephysics::VehicleController>());
    }
    // Gives the controllers the same driver's input as Field uses. It runs before each frame and
    // inside the timed loop, so its cost counts in both benchmarks.
    const auto drive = [&] {
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const auto& rb = *cars[i]->GetComponent<engine::Rigidbody>();
            const auto in = Follow(rb.body().Pose(), rb.body().Velocity());
            cars[i]->steerInput = in.steer;
            cars[i]->throttleInput = in.throttle;
            cars[i]->brakeInput = in.brake;
        }
    };
    // The same 3 simulated seconds of settling as in Field, here as 150 frames of one fixed step
    // each.
    for (int i = 0; i < 150; ++i) {
        drive();
        world.RunFrame();
    }
    for (auto _ : state) {
        drive();
        world.RunFrame();
    }
    int grounded = 0;
    for (auto* car : cars) {
        grounded += car->groundedWheels();
    }
    state.counters["wheels_on_ground"] = grounded;
    state.counters["cars"] = count;
    state.counters["per_car"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_EngineFixedStep)->Arg(1)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
