// Physics step time for a field of cars on a banked oval: the cost the race pays every
// fixed step. Target: at most 10 us per car per step with 20 cars.
#include "platform/engine/TestWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/BulletConvert.h"
#include "platform/vehiclephysics/CarTemplates.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/VehicleModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using vehiclephysics::VehicleModel;

constexpr float kStep = 0.02f;
constexpr float kPi = 3.14159265f;
constexpr float kStraight = 160.0f; // length of each straight
constexpr float kTurnRadius = 55.0f; // centreline radius of the turns
constexpr float kWidth = 18.0f;
constexpr float kBank = 12.0f * kPi / 180.0f;

// Centreline point and heading at distance s along a stadium-shaped lap.
struct LinePoint {
    btVector3 position;
    btVector3 direction;
};

float LapLength()
{
    return 2.0f * kStraight + 2.0f * kPi * kTurnRadius;
}

LinePoint Centreline(float s)
{
    const float lap = LapLength();
    s = std::fmod(std::fmod(s, lap) + lap, lap);
    const float turn = kPi * kTurnRadius;
    const float half = kStraight * 0.5f;
    if (s < kStraight) { // right straight, heading +z
        return {{kTurnRadius, 0, -half + s}, {0, 0, 1}};
    }
    s -= kStraight;
    if (s < turn) { // far turn round (0, 0, half), turning left
        const float a = s / kTurnRadius;
        return {{kTurnRadius * std::cos(a), 0, half + kTurnRadius * std::sin(a)},
                {-std::sin(a), 0, std::cos(a)}};
    }
    s -= turn;
    if (s < kStraight) { // left straight, heading -z
        return {{-kTurnRadius, 0, half - s}, {0, 0, -1}};
    }
    s -= kStraight;
    const float a = kPi + s / kTurnRadius;
    return {{kTurnRadius * std::cos(a), 0, -half + kTurnRadius * std::sin(a)}, {-std::sin(a), 0, std::cos(a)}};
}

// The racing surface as a triangle strip, banked in the turns, with a flat apron round it.
std::shared_ptr<physics::TriangleMesh> TrackMesh()
{
    auto mesh = std::make_shared<physics::TriangleMesh>();
    const int segments = 240;
    const float lap = LapLength();
    const float offsets[] = {-kWidth * 0.5f - 8.0f, -kWidth * 0.5f, 0.0f, kWidth * 0.5f, kWidth * 0.5f + 8.0f};
    constexpr int kColumns = 5;
    for (int i = 0; i < segments; ++i) {
        const LinePoint p = Centreline(lap * static_cast<float>(i) / segments);
        const btVector3 outward(p.direction.z(), 0, -p.direction.x()); // right of travel
        // The banking builds up over the end of the straight and the entry of the turn.
        const float turnShare = std::clamp((std::fabs(p.position.z()) - (kStraight * 0.5f - 30.0f)) / 45.0f, 0.0f, 1.0f);
        for (int c = 0; c < kColumns; ++c) {
            const float o = offsets[c];
            const float clamped = std::clamp(o, -kWidth * 0.5f, kWidth * 0.5f);
            const float height = turnShare * std::tan(kBank) * (clamped + kWidth * 0.5f);
            mesh->vertices.push_back(p.position + outward * o + btVector3(0, height, 0));
        }
    }
    // Flat ground all round, a little below the track, so a car that leaves it still lands.
    const int base = static_cast<int>(mesh->vertices.size());
    mesh->vertices.insert(mesh->vertices.end(), {{-400, -0.05f, -400}, {400, -0.05f, -400}, {400, -0.05f, 400}, {-400, -0.05f, 400}});
    mesh->indices.insert(mesh->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    for (int i = 0; i < segments; ++i) {
        const int a = i * kColumns;
        const int b = ((i + 1) % segments) * kColumns;
        for (int c = 0; c + 1 < kColumns; ++c) {
            mesh->indices.insert(mesh->indices.end(), {a + c, b + c, a + c + 1, a + c + 1, b + c, b + c + 1});
        }
    }
    return mesh;
}

// Distance along the lap of the centreline point nearest to a position.
float ProgressOf(const btVector3& p)
{
    const float half = kStraight * 0.5f;
    const float turn = kPi * kTurnRadius;
    if (p.z() > half) {
        return kStraight + std::atan2(p.z() - half, p.x()) * kTurnRadius;
    }
    if (p.z() < -half) {
        return 2.0f * kStraight + turn + (std::atan2(p.z() + half, p.x()) + kPi) * kTurnRadius;
    }
    return p.x() >= 0.0f ? p.z() + half : kStraight + turn + (half - p.z());
}

// A plain line follower keeps every car on the track at racing speed.
vehiclephysics::VehicleInput Follow(const btTransform& pose, const btVector3& velocity)
{
    const btVector3 position = pose.getOrigin();
    const LinePoint ahead = Centreline(ProgressOf(position) + 12.0f);
    btVector3 to = ahead.position - position;
    to.setY(0);
    const btVector3 forward = pose.getBasis().getColumn(2);
    const btVector3 right = pose.getBasis().getColumn(0);
    const float angle = std::atan2(to.dot(right), to.dot(forward));
    vehiclephysics::VehicleInput in;
    in.steer = std::clamp(angle * 2.0f, -1.0f, 1.0f);
    const float speed = velocity.dot(forward);
    in.throttle = speed < 19.0f ? 1.0f : 0.15f;
    in.brake = speed > 23.0f ? 0.5f : 0.0f;
    return in;
}

struct Field {
    explicit Field(int count)
    {
        ground = std::make_unique<physics::Body>(world, physics::Body::Settings{});
        ground->AddCollider(physics::ShapeDesc::Mesh(TrackMesh()), btTransform::getIdentity(), {1, 1, 0});
        const auto specs = vehiclephysics::CarClassSpecs();
        for (int i = 0; i < count; ++i) {
            const float s = LapLength() * static_cast<float>(i) / static_cast<float>(count);
            const LinePoint p = Centreline(s);
            const float lane = (i % 2 == 0 ? -3.0f : 3.0f);
            const btVector3 outward(p.direction.z(), 0, -p.direction.x());
            btTransform pose(btQuaternion(btVector3(0, 1, 0), std::atan2(p.direction.x(), p.direction.z())),
                             p.position + outward * lane + btVector3(0, 2.5f, 0));
            const auto& spec = specs[static_cast<std::size_t>(i) % specs.size()];
            bodies.push_back(vehiclephysics::CreateVehicleBody(world, spec, pose));
            cars.push_back(std::make_unique<VehicleModel>(world, *bodies.back(), spec));
        }
        for (int i = 0; i < 150; ++i) {
            Step();
        }
    }

    void Drive(std::size_t i) { cars[i]->input = Follow(bodies[i]->Pose(), bodies[i]->Velocity()); }

    void Step()
    {
        for (std::size_t i = 0; i < cars.size(); ++i) {
            Drive(i);
            cars[i]->Step(kStep);
        }
        world.Step(kStep);
        world.DispatchEvents([](const physics::ContactEvent&) {});
    }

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
    int grounded = 0;
    for (const auto& car : field.cars) {
        grounded += car->GroundedWheels();
    }
    state.counters["cars"] = count;
    state.counters["wheels_on_ground"] = grounded;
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
    vehiclephysics::RegisterCarTemplates();
    auto& track = engine::GameObject::Create("Track");
    auto& collider = track.AddComponent<engine::MeshCollider>();
    collider.SetSharedMesh(TrackMesh());
    collider.material().dynamicFriction = 1.0f;
    std::vector<vehiclephysics::VehicleController*> cars;
    const auto paths = vehiclephysics::CarTemplatePaths();
    for (int i = 0; i < count; ++i) {
        const LinePoint p = Centreline(LapLength() * static_cast<float>(i) / static_cast<float>(count));
        const btVector3 outward(p.direction.z(), 0, -p.direction.x());
        const btVector3 at = p.position + outward * (i % 2 == 0 ? -3.0f : 3.0f) + btVector3(0, 2.5f, 0);
        const float yaw = std::atan2(p.direction.x(), p.direction.z()) * 57.2957795f;
        auto& car = engine::Instantiate(paths[static_cast<std::size_t>(i) % paths.size()], engine::FromBullet(at),
                                        engine::Quaternion::Euler(0, yaw, 0));
        cars.push_back(car.GetComponent<vehiclephysics::VehicleController>());
    }
    const auto drive = [&] {
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const auto& rb = *cars[i]->GetComponent<engine::Rigidbody>();
            const auto in = Follow(rb.body().Pose(), rb.body().Velocity());
            cars[i]->steerInput = in.steer;
            cars[i]->throttleInput = in.throttle;
            cars[i]->brakeInput = in.brake;
        }
    };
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
