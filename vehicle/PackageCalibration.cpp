/*
 * Measures each package car class by driving it in the physics engine: top speed and 0-100 time,
 * braking, cornering grip and a minute of random inputs. Every test builds its own Rig, lets the
 * car settle, then alternates between setting inputs and stepping one frame while it reads the
 * body's motion. The results collect in one PackageCalibration per class, which is printed as a
 * table row. The engine is global state, so only one Rig may exist at a time.
 */
#include "vehicle/PackageCalibration.h"

#include "foundation/EnumReflection.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehiclephysics/VehicleTuning.h"
#include "race/TavroCarControllInput.h"
#include "vehicle/PackageCar.h"
#include "vehicle/TavroDrivetrain.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>

namespace {

constexpr float kGravity = 9.81f;
constexpr int kFrameRate = 50; // one physics step per frame

// One package car alone on flat ground of the track's surface material, on a fresh engine.
struct Rig {
    // The order matters: the reset comes before any setup, and the templates are registered before
    // one is instantiated by its path.
    Rig(GameConstants::CarTypes car, engine::Vector3 position = engine::Vector3::zero)
    {
        engine::Engine::Reset();
        engine::Engine::UseVirtualClock();
        engine::Application::SetTargetFrameRate(kFrameRate);
        RegisterPackageCarTemplates();
        auto& ground = engine::GameObject::Create("Ground").AddComponent<engine::MeshCollider>();
        constexpr float kHalf = 3000.0f;
        // Two triangles form a 6 km square around the origin. Both are wound the same way, so
        // their normals agree; keep that when changing the indices.
        ground.SetMesh({{-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf}, {-kHalf, 0, kHalf}, {kHalf, 0, kHalf}}, {0, 2, 1, 1, 2, 3});
        ground.SetSharedMaterial(std::make_shared<engine::PhysicMaterial>("TrackSurface", 1.0f));
        engine::GameObject& object =
            engine::Instantiate(PackageCarTemplatePath(car, true), position + engine::Vector3(0, 0.05f, 0), engine::Quaternion::identity);
        hub = object.GetComponent<TavroCarControllInput>();
        body = object.GetComponent<engine::Rigidbody>();
        hub->targetGearExtarnelPhysics = TavroDrivetrain::kFirst;
    }
    ~Rig() { engine::Engine::Reset(); }

    void Drive(float steer, float throttle, float brake, float handbrake = 0.0f)
    {
        hub->setSteerInput(steer);
        hub->setThrottleInput(throttle);
        hub->setBrakeInput(brake);
        hub->setHandBrakeInput(handbrake);
    }
    void Step() { engine::Engine::RunFrame(); }
    float time() const { return engine::Time::time(); }
    float Speed() const { return body->velocity().magnitude(); }
    // Holds the brake for 100 frames, two seconds, so that the drop from 5 cm has died down. It
    // also sets start, from which the tests measure their time limits, so call it before driving.
    void Settle()
    {
        Drive(0, 0, 1);
        for (int i = 0; i < 2 * kFrameRate; ++i) Step();
        start = time();
    }

    engine::Ref<TavroCarControllInput> hub;
    engine::Ref<engine::Rigidbody> body;
    float start = 0.0f;
};

// Full throttle until the best speed has not improved for 5 s, or 90 s have passed.
void StraightLine(GameConstants::CarTypes car, PackageCalibration& result)
{
    Rig rig(car);
    rig.Settle();
    rig.Drive(0, 1, 0);
    float best = 0.0f;
    float bestAt = rig.time();
    while (rig.time() - rig.start < 90.0f && rig.time() - bestAt < 5.0f) {
        rig.Step();
        const float speed = rig.Speed();
        // A negative value means not reached yet, so only the first frame at 27.78 m/s (100 / 3.6)
        // is recorded. If it stays negative the table prints "never".
        if (result.zeroToHundred < 0.0f && speed >= 100.0f / 3.6f) result.zeroToHundred = rig.time() - rig.start;
        // The margin keeps tiny gains from restarting the 5 s wait, which would stretch the run to
        // its full 90 s.
        if (speed > best + 0.01f) {
            best = speed;
            bestAt = rig.time();
        }
    }
    result.topSpeed = best;
}

// Gives the average deceleration over the stop, v0^2 / (2 d), in g. Stopping from 30 m/s in 50 m
// is 900 / 100 = 9 m/s^2, or 0.92 g. The measured v0 is used because the run-up may time out below
// 30 m/s or overshoot it slightly.
void Braking(GameConstants::CarTypes car, PackageCalibration& result)
{
    Rig rig(car);
    rig.Settle();
    rig.Drive(0, 1, 0);
    while (rig.Speed() < 30.0f && rig.time() - rig.start < 60.0f) rig.Step();
    const engine::Vector3 from = rig.body->position();
    const float v0 = rig.Speed();
    rig.Drive(0, 0, 1);
    const float t0 = rig.time();
    while (rig.Speed() > 0.05f && rig.time() - t0 < 20.0f) rig.Step();
    const float distance = (rig.body->position() - from).magnitude();
    result.brakingG = distance > 0.0f ? v0 * v0 / (2.0f * distance) / kGravity : 0.0f;
}

// A 40 m circle held by a simple line-following driver while the target speed rises slowly; the
// steady lateral acceleration is the best v^2/r held on the line.
void Cornering(GameConstants::CarTypes car, const vehiclephysics::VehicleTuning& tuning, PackageCalibration& result)
{
    constexpr float kRadius = 40.0f;
    // The car starts on the circle, and the tangent computed below points along +z there, so it
    // begins in line with the path.
    Rig rig(car, {kRadius, 0, 0});
    rig.Settle();
    // Wheels 0 and 2 are taken as one front and one rear wheel. The fallback serves a tuning with
    // fewer than four wheels.
    const float wheelbase = tuning.wheels.size() >= 4 ? tuning.wheels[0].position.z() - tuning.wheels[2].position.z() : 2.7f;
    float target = 8.0f;
    float best = 0.0f;
    float heldFor = 0.0f;
    while (rig.time() - rig.start < 120.0f) {
        const engine::Transform& pose = rig.body->transform();
        const engine::Vector3 p = pose.position();
        const engine::Vector3 forward = pose.forward();
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        const engine::Vector3 radial = engine::Vector3(p.x, 0, p.z) / std::max(r, 1e-3f);
        const engine::Vector3 tangent(-radial.z, 0, radial.x); // anticlockwise from above: a left turn
        // Positive when the nose points out of the circle, just as crossError is positive outside
        // it. Both are subtracted from the steering, where negative means left, so either error
        // turns the car further in.
        const float headingError = std::atan2(engine::Vector3::Dot(forward, radial), engine::Vector3::Dot(forward, tangent));
        const float crossError = r - kRadius;
        // The steering angle that the geometry alone asks for, as a share of full lock. A 2.7 m
        // wheelbase on 40 m needs about 3.9 degrees.
        const float feedForward = -std::atan(wheelbase / kRadius) * 57.3f / tuning.maxSteerAngle;
        const float steer = std::clamp(feedForward - 0.08f * crossError - 1.2f * headingError, -1.0f, 1.0f);
        const float speed = engine::Vector3::Dot(rig.body->velocity(), forward);
        const float error = target - speed;
        // The 0.25 keeps some throttle on at zero error to hold the speed. The throttle is closed
        // once the car is about 0.42 m/s too fast and the brake starts beyond 1 m/s, so the two do
        // not overlap.
        rig.Drive(steer, std::clamp(error * 0.6f + 0.25f, 0.0f, 1.0f), error < -1.0f ? std::clamp(-error * 0.3f, 0.0f, 1.0f) : 0.0f);
        rig.Step();
        // The target rises, by 0.15 m/s per second, only while the car keeps both line and speed.
        // When just the speed is off, the target waits and heldFor is kept.
        if (std::fabs(crossError) < 1.5f && std::fabs(speed - target) < 1.0f) {
            heldFor += 1.0f / kFrameRate;
            // Two seconds on the line are required so that a brief pass through it does not count.
            // At 20 m/s this gives 400 / 40 = 10 m/s^2, or 1.02 g.
            if (heldFor > 2.0f) best = std::max(best, speed * speed / kRadius);
            target += 0.15f / kFrameRate;
        } else if (std::fabs(crossError) >= 1.5f) {
            heldFor = 0.0f;
            if (best > 0.0f && rig.time() - rig.start > 10.0f) break; // past the limit
        }
    }
    result.lateralG = best / kGravity;
}

void RandomInputs(GameConstants::CarTypes car, std::uint32_t seed, PackageCalibration& result)
{
    Rig rig(car);
    rig.Settle();
    std::mt19937 random(seed);
    const auto uniform = [&random](float low, float high) {
        // Dropping 8 of the 32 bits leaves 24, which a float holds exactly, so the fraction lies
        // in [0, 1).
        return low + (high - low) * static_cast<float>(random() >> 8) / static_cast<float>(1u << 24);
    };
    bool finite = true;
    for (int frame = 0; frame < 60 * kFrameRate; ++frame) {
        // New inputs every half second: reverse in about 15 % of the draws, some braking in 20 %
        // and full handbrake in 10 %.
        if (frame % 25 == 0) {
            rig.hub->targetGearExtarnelPhysics = uniform(0.0f, 1.0f) < 0.15f ? TavroDrivetrain::kReverse : TavroDrivetrain::kFirst;
            rig.Drive(uniform(-1.0f, 1.0f), uniform(0.0f, 1.0f), uniform(0.0f, 1.0f) < 0.2f ? uniform(0.0f, 1.0f) : 0.0f,
                      uniform(0.0f, 1.0f) < 0.1f ? 1.0f : 0.0f);
        }
        rig.Step();
        const engine::Vector3 p = rig.body->position();
        // Once a coordinate is not finite the flag stays false, even if later positions are finite
        // again.
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }
    // An up.y above 0.5 means less than 60 degrees of tilt. It is read only after the last frame,
    // so a car that rolled and came back upright passes.
    result.survivedRandomInputs = finite && rig.body->transform().up().y > 0.5f;
}

} // namespace

PackageCalibration CalibratePackageCar(GameConstants::CarTypes car, std::uint32_t seed)
{
    PackageCalibration result;
    result.name = std::string(zorvex::EnumName(car));
    vehiclephysics::VehicleTuning tuning;
    for (const vehiclephysics::VehicleTuning& candidate : vehiclephysics::CarClassTunings()) {
        // Tunings are matched by the enum name; without a match the default-constructed tuning is
        // used for the cornering driver.
        if (candidate.name == result.name) tuning = candidate;
    }
    StraightLine(car, result);
    Braking(car, result);
    Cornering(car, tuning, result);
    RandomInputs(car, seed, result);
    return result;
}

int RunPackageCalibration(std::ostream& out, std::uint32_t seed)
{
    out << fmt::format("{:<16} {:>8} {:>8} {:>10} {:>10} {:>12}\n", "package class", "top m/s", "0-100 s", "braking g",
                       "lateral g", "random 60 s");
    bool ok = true;
    for (const auto& member : zorvex::EnumMembers<GameConstants::CarTypes>()) {
        const PackageCalibration r = CalibratePackageCar(member.value, seed);
        const std::string accel = r.zeroToHundred < 0.0f ? "never" : fmt::format("{:.2f}", r.zeroToHundred);
        out << fmt::format("{:<16} {:>8.1f} {:>8} {:>10.2f} {:>10.2f} {:>12}\n", r.name, r.topSpeed, accel, r.brakingG,
                           r.lateralG, r.survivedRandomInputs ? "upright" : "FAILED");
        // Only the random-input test decides the exit code; the other figures are just reported.
        ok = ok && r.survivedRandomInputs;
    }
    return ok ? 0 : 1;
}
