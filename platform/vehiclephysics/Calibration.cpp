/*
 * Measures how a vehicle tuning drives by simulating it through six tests, then prints the results
 * as a table. Each test builds its own Rig, a world with ground, body and car, settles it under
 * the brakes and steps it with scripted inputs or a small driver. The tests fill one shared
 * CalibrationResult in a fixed order, because the oval lap plans its speeds from the grip and
 * braking measured before it. The random-input run alone decides the returned status.
 */
#include "platform/vehiclephysics/Calibration.h"

#include "platform/vehiclephysics/OvalTrack.h"
#include "platform/vehiclephysics/VehicleModel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <random>

namespace vehiclephysics {

namespace {

constexpr float kStep = 0.02f;
constexpr float kGravity = 9.81f;

// A flat dirt square, 6 km across, as a triangle mesh like the tracks.
std::shared_ptr<physics::TriangleMesh> FlatGround()
{
    auto mesh = std::make_shared<physics::TriangleMesh>();
    constexpr int kCells = 12;
    constexpr float kHalf = 3000.0f;
    constexpr float kCell = 2.0f * kHalf / kCells;
    for (int z = 0; z <= kCells; ++z) {
        for (int x = 0; x <= kCells; ++x) {
            mesh->vertices.emplace_back(-kHalf + x * kCell, 0.0f, -kHalf + z * kCell);
        }
    }
    for (int z = 0; z < kCells; ++z) {
        for (int x = 0; x < kCells; ++x) {
            const int a = z * (kCells + 1) + x;
            const int b = a + 1;
            const int c = a + kCells + 1;
            const int d = c + 1;
            // Wound so that both triangles face up: with a at the origin, c along +z and b along
            // +x, (c - a) x (b - a) points to +y.
            mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
        }
    }
    return mesh;
}

// One car alone on the flat ground.
struct Rig {
    explicit Rig(const VehicleTuning& tuning, const btTransform& pose = btTransform::getIdentity(),
                 std::shared_ptr<physics::TriangleMesh> surface = FlatGround())
    {
        physics::Body::Settings settings;
        ground = std::make_unique<physics::Body>(world, settings);
        physics::Material dirt;
        dirt.staticFriction = dirt.dynamicFriction = 1.0f;
        ground->AddCollider(physics::ShapeDesc::Mesh(std::move(surface)), btTransform::getIdentity(), dirt);
        btTransform start = pose;
        start.getOrigin() += btVector3(0, 0.1f, 0);
        body = CreateVehicleBody(world, tuning, start);
        car = std::make_unique<VehicleModel>(world, *body, tuning);
        // The game's traction control and a typical friction balance; no steering aids,
        // so that cornering shows the tyres themselves.
        car->settings.tractionControl = 0.4f;
        car->settings.tireFrictionBalance = 0.48f;
    }

    void Step()
    {
        car->Step(kStep);
        world.Step(kStep);
        time += kStep;
    }

    // Runs 100 steps, 2 simulated seconds, then restarts the clock so that measured times exclude
    // them. The full brake stays in car->input afterwards, so a caller must replace the input
    // before driving off.
    void Settle()
    {
        car->input = {};
        car->input.brake = 1.0f;
        for (int i = 0; i < 100; ++i) {
            Step();
        }
        time = 0.0f;
    }

    float Speed() const { return body->Velocity().length(); }

    // Declared first so that it is destroyed last: the bodies and the car are built on this world,
    // and the car also on body.
    physics::World world;
    std::unique_ptr<physics::Body> ground;
    std::unique_ptr<physics::Body> body;
    std::unique_ptr<VehicleModel> car;
    float time = 0.0f;
};

void MeasureStraightLine(const VehicleTuning& tuning, CalibrationResult& result)
{
    Rig rig(tuning);
    rig.Settle();
    rig.car->input = {};
    rig.car->input.throttle = 1.0f;
    result.zeroToHundred = -1.0f;
    float best = 0.0f;
    float bestAt = 0.0f;
    while (rig.time < 90.0f) {
        rig.Step();
        const float speed = rig.Speed();
        if (result.zeroToHundred < 0.0f && speed >= 100.0f / 3.6f) {
            result.zeroToHundred = rig.time;
        }
        // best moves only in steps of more than 0.01 m/s, so a speed that merely jitters near the
        // top leaves bestAt alone and the run ends 5 s later.
        if (speed > best + 0.01f) {
            best = speed;
            bestAt = rig.time;
        }
        if (rig.time - bestAt > 5.0f) {
            break; // no longer gaining
        }
    }
    result.topSpeed = best;
}

void MeasureBraking(const VehicleTuning& tuning, CalibrationResult& result)
{
    Rig rig(tuning);
    rig.Settle();
    rig.car->input = {};
    rig.car->input.throttle = 1.0f;
    while (rig.Speed() < 30.0f && rig.time < 60.0f) {
        rig.Step();
    }
    const btVector3 start = rig.body->Pose().getOrigin();
    const float v0 = rig.Speed();
    rig.car->input = {};
    rig.car->input.brake = 1.0f;
    const float t0 = rig.time;
    while (rig.Speed() > 0.05f && rig.time - t0 < 20.0f) {
        rig.Step();
    }
    const float distance = (rig.body->Pose().getOrigin() - start).length();
    // From v^2 = 2ad: stopping from 30 m/s in 50 m is 900 / 100 = 9 m/s^2, about 0.92 g.
    result.brakingG = distance > 0.0f ? v0 * v0 / (2.0f * distance) / kGravity : 0.0f;
}

// Holds a 40 m circle with a simple line-following driver while the target speed rises
// slowly; the steady lateral acceleration is the best v^2/r the car held on the line.
void MeasureCornering(const VehicleTuning& tuning, CalibrationResult& result)
{
    constexpr float kRadius = 40.0f;
    // Start on the circle round the origin at (kRadius, 0, 0), heading +z: a left-hand turn.
    Rig rig(tuning, btTransform(btQuaternion::getIdentity(), btVector3(kRadius, 0, 0)));
    rig.Settle();
    float target = 8.0f;
    float best = 0.0f;
    float heldFor = 0.0f;
    while (rig.time < 120.0f) {
        const btTransform pose = rig.body->Pose();
        const btVector3 p = pose.getOrigin();
        const btVector3 forward = pose.getBasis().getColumn(2);
        const btVector3 velocity = rig.body->Velocity();
        const float r = std::sqrt(p.x() * p.x() + p.z() * p.z());
        // Tangent for travelling anticlockwise seen from above (turning left).
        const btVector3 radial = btVector3(p.x(), 0, p.z()) / std::max(r, 1e-3f);
        const btVector3 tangent(-radial.z(), 0, radial.x());
        // Positive when the nose points outside the circle. It is subtracted below because
        // negative steer turns left, back towards the line.
        const float headingError = std::atan2(forward.dot(radial), forward.dot(tangent));
        const float crossError = r - kRadius; // positive: outside the line, steer left
        // Base steering for the circle as a fraction of full lock, so the two error terms only
        // have to correct it. atan(2.7 / 40) is about 3.9 degrees; with a maxSteerAngle of 35 that
        // gives -0.11.
        const float feedForward = -std::atan(2.7f / kRadius) * 57.3f / tuning.maxSteerAngle;
        VehicleInput in;
        in.steer = std::clamp(feedForward - 0.08f * crossError - 1.2f * headingError, -1.0f, 1.0f);
        const float speed = velocity.dot(forward);
        const float error = target - speed;
        in.throttle = std::clamp(error * 0.6f + 0.25f, 0.0f, 1.0f);
        // Braking waits until the car is more than 1 m/s too fast. The throttle is already shut
        // from about 0.42 m/s over, so the two do not overlap.
        in.brake = error < -1.0f ? std::clamp(-error * 0.3f, 0.0f, 1.0f) : 0.0f;
        rig.car->input = in;
        rig.Step();

        // The target rises by 0.15 m/s per second only while line and speed both hold, and a speed
        // counts after 2 s of that. With only the speed off, the target waits and heldFor is kept;
        // 1.5 m off the line resets heldFor and can end the run. Holding 18 m/s gives 324 / 40 =
        // 8.1 m/s^2, about 0.83 g.
        if (std::fabs(crossError) < 1.5f && std::fabs(speed - target) < 1.0f) {
            heldFor += kStep;
            if (heldFor > 2.0f) {
                best = std::max(best, speed * speed / kRadius);
            }
            target += 0.15f * kStep;
        } else if (std::fabs(crossError) >= 1.5f) {
            heldFor = 0.0f;
            if (best > 0.0f && rig.time > 10.0f) {
                break; // past the limit: the line no longer holds
            }
        }
    }
    result.lateralG = best / kGravity;
}

// Throws the car into a slide with a flick and the handbrake, then holds it with throttle
// and counter-steer: the throttle keeps the rear wheels spinning as far as the slip angle
// asks, the steering follows the slide.
void MeasureSlide(const VehicleTuning& tuning, CalibrationResult& result)
{
    constexpr float kTargetAngle = 20.0f;
    constexpr float kWindow = 20.0f;
    Rig rig(tuning);
    rig.car->settings.tractionControl = 0.0f;
    rig.Settle();
    float held = 0.0f;
    float speedSum = 0.0f;
    float bestSpeedSum = 0.0f;
    while (rig.time < 3.6f + kWindow) {
        const btTransform pose = rig.body->Pose();
        const btVector3 v = rig.body->Velocity();
        const float forward = v.dot(pose.getBasis().getColumn(2));
        const float side = v.dot(pose.getBasis().getColumn(0));
        const float angle = std::atan2(side, std::max(0.5f, std::fabs(forward))) * 57.2958f;
        const float speed = v.length();
        VehicleInput in;
        // Three phases: 3 s of full throttle, 0.6 s of flick with the handbrake on for roughly the
        // last 0.4 s, then 20 s in which the slide is held and scored.
        if (rig.time < 3.0f) {
            in.throttle = 1.0f;
        } else if (rig.time < 3.6f) {
            in.throttle = 0.5f;
            in.steer = -0.7f;
            in.handbrake = rig.time > 3.2f ? 1.0f : 0.0f;
        } else {
            // Steer is zero at 7.5 degrees of slide and asks for 10 degrees of lock at 20.
            // Throttle is 0.6 at 20 degrees, full at 12 or less and shut from 32, so a slide that
            // grows too wide loses its drive.
            in.steer = std::clamp((angle * 0.8f - 6.0f) / tuning.maxSteerAngle, -1.0f, 1.0f);
            in.throttle = std::clamp(0.6f + 0.05f * (kTargetAngle - angle), 0.0f, 1.0f);
            if (angle > 10.0f && angle < 45.0f && speed > 8.0f) {
                held += kStep;
                speedSum += speed * kStep;
            } else {
                held = 0.0f;
                speedSum = 0.0f;
            }
            // Keeps the longest unbroken stretch together with its own speed sum, so slideSpeed is
            // the average over that stretch: 60 m in 5 s gives 12 m/s.
            if (held > result.slideHeld) {
                result.slideHeld = held;
                bestSpeedSum = speedSum;
            }
        }
        rig.car->input = in;
        rig.Step();
    }
    result.slideSpeed = result.slideHeld > 0.0f ? bestSpeedSum / result.slideHeld : 0.0f;
}

// Laps the oval with a plain driver that brakes for a corner speed the measured grip and the
// banking allow; times the second lap.
void MeasureOvalLap(const VehicleTuning& tuning, CalibrationResult& result)
{
    Rig rig(tuning, oval::StartPose(0.0f, 0.0f), oval::Mesh());
    rig.Settle();
    const float mu = std::max(0.5f, result.lateralG);
    const float bank = std::tan(oval::kBankDegrees * 0.0174533f);
    // The limit for a banked turn is v^2 = g r (tan b + mu) / (1 - mu tan b); 8 per cent is held
    // back. With tan b 0.2 and mu 0.8 the quotient is 1 / 0.84 = 1.19. The floor of 0.2 is for
    // strong grip on steep banking, where the divisor would near zero or turn negative.
    const float cornerSpeed =
        0.92f * std::sqrt(kGravity * oval::kTurnRadius * (bank + mu) / std::max(0.2f, 1.0f - mu * bank));
    const float brakeDecel = 0.7f * std::max(0.5f, result.brakingG) * kGravity;
    float travelled = 0.0f;
    float last = oval::Progress(rig.body->Pose().getOrigin());
    float lapStart = -1.0f;
    while (rig.time < 120.0f) {
        rig.car->input = oval::Drive(rig.body->Pose(), rig.body->Velocity(), cornerSpeed, brakeDecel);
        rig.Step();
        const btVector3 p = rig.body->Pose().getOrigin();
        const float now = oval::Progress(p);
        float delta = now - last;
        // Undoes the wrap of Progress at the end of a lap: on a 1000 m lap, going from 998 to 3
        // reads as -995 and becomes +5.
        if (delta < -oval::LapLength() * 0.5f) {
            delta += oval::LapLength();
        }
        travelled += delta;
        last = now;
        // The first lap starts from a standstill, so the clock and the worst offset begin only
        // once it is complete.
        if (lapStart < 0.0f && travelled >= oval::LapLength()) {
            lapStart = rig.time;
        }
        if (lapStart >= 0.0f) {
            result.ovalWorstOffset = std::max(result.ovalWorstOffset, std::fabs(oval::Offset(p)));
            if (travelled >= 2.0f * oval::LapLength()) {
                result.ovalLap = rig.time - lapStart;
                return;
            }
        }
    }
}

void MeasureRandomInputs(const VehicleTuning& tuning, std::uint32_t seed, CalibrationResult& result)
{
    Rig rig(tuning);
    rig.Settle();
    std::mt19937 random(seed);
    // The standard fixes the sequence of std::mt19937 but not the results of
    // std::uniform_real_distribution, so the scaling is done by hand. The top 24 bits fit a float
    // exactly and give a fraction below 1.
    const auto uniform = [&random](float low, float high) {
        return low + (high - low) * static_cast<float>(random() >> 8) / static_cast<float>(1u << 24);
    };
    bool finite = true;
    while (rig.time < 60.0f) {
        if (static_cast<int>(rig.time / kStep) % 25 == 0) {
            VehicleInput in;
            in.steer = uniform(-1.0f, 1.0f);
            in.throttle = uniform(-0.6f, 1.0f);
            in.brake = uniform(0.0f, 1.0f) < 0.2f ? uniform(0.0f, 1.0f) : 0.0f;
            in.handbrake = uniform(0.0f, 1.0f) < 0.1f ? 1.0f : 0.0f;
            rig.car->input = in;
        }
        rig.Step();
        const btVector3 p = rig.body->Pose().getOrigin();
        finite = finite && std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
    }
    const btVector3 up = rig.body->Pose().getBasis().getColumn(1);
    // Above 0.5 the car leans less than 60 degrees from upright. Only the final pose is judged, so
    // a car that rolled and came back passes.
    result.survivedRandomInputs = finite && up.y() > 0.5f;
}

} // namespace

CalibrationResult CalibrateVehicle(const VehicleTuning& tuning, std::uint32_t seed)
{
    CalibrationResult result;
    result.name = tuning.name;
    MeasureStraightLine(tuning, result);
    MeasureBraking(tuning, result);
    MeasureCornering(tuning, result);
    MeasureSlide(tuning, result);
    MeasureOvalLap(tuning, result);
    MeasureRandomInputs(tuning, seed, result);
    return result;
}

// Each class gets the same seed and so the same random inputs, which keeps the survival results
// comparable.
std::vector<CalibrationResult> CalibrateCarClasses(std::uint32_t seed)
{
    std::vector<CalibrationResult> results;
    for (const VehicleTuning& tuning : CarClassTunings()) {
        results.push_back(CalibrateVehicle(tuning, seed));
    }
    return results;
}

std::string FormatCalibrationTable(const std::vector<CalibrationResult>& results)
{
    // The rows below repeat these column widths; change both together or the columns drift apart.
    std::string text = fmt::format("{:<16} {:>8} {:>8} {:>10} {:>10} {:>14} {:>16} {:>12}\n", "class", "top m/s",
                                   "0-100 s", "braking g", "lateral g", "slide held s", "oval lap s", "random 60 s");
    for (const CalibrationResult& r : results) {
        const std::string accel = r.zeroToHundred < 0.0f ? "never" : fmt::format("{:.2f}", r.zeroToHundred);
        const std::string slide = fmt::format("{:.1f} @ {:.0f} m/s", r.slideHeld, r.slideSpeed);
        const std::string lap = r.ovalLap > 0.0f ? fmt::format("{:.2f} (+-{:.1f} m)", r.ovalLap, r.ovalWorstOffset)
                                                 : std::string("no lap");
        text += fmt::format("{:<16} {:>8.1f} {:>8} {:>10.2f} {:>10.2f} {:>14} {:>16} {:>12}\n", r.name, r.topSpeed,
                            accel, r.brakingG, r.lateralG, slide, lap, r.survivedRandomInputs ? "upright" : "FAILED");
    }
    return text;
}

int RunVehicleCalibration(std::ostream& out, std::uint32_t seed)
{
    const auto results = CalibrateCarClasses(seed);
    out << FormatCalibrationTable(results);
    // std::all_of is true for an empty list, so having no classes also returns 0.
    const bool ok = std::all_of(results.begin(), results.end(),
                                [](const CalibrationResult& r) { return r.survivedRandomInputs; });
    return ok ? 0 : 1;
}

} // namespace vehiclephysics
