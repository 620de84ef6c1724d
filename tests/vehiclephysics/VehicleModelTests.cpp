/*
 * Drives a simulated car over a flat square of ground and checks where it ends up, how fast it
 * goes and which gear it holds. Each driving test builds its own Car, sets the model's input and
 * advances the model and the physics world together in fixed steps, so tests share no state. Most
 * let the car settle for a second or two before giving it work. The thresholds are loose bounds on
 * behaviour, except in the determinism test, which compares bits. The last test drives nothing
 * itself and judges the table of figures that the calibration returns for five car classes.
 */
#include "platform/vehiclephysics/Calibration.h"
#include "platform/vehiclephysics/VehicleModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

namespace vehiclephysics {
namespace {

constexpr float kStep = 0.02f;

// The two triangles share the diagonal from corner 0 to corner 2. Their index order makes both
// normals point up: for 0, 2, 1 the cross product of the two edges from corner 0 is (0, 1000000,
// 0). Swapping two indices would turn that face downwards.
std::shared_ptr<physics::TriangleMesh> Ground()
{
    auto mesh = std::make_shared<physics::TriangleMesh>();
    mesh->vertices = {{-500, 0, -500}, {500, 0, -500}, {500, 0, 500}, {-500, 0, 500}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    return mesh;
}

struct Car {
    explicit Car(const VehicleTuning& tuning = SuperLateModelSpec())
    {
        ground = std::make_unique<physics::Body>(world, physics::Body::Settings{});
        ground->AddCollider(physics::ShapeDesc::Mesh(Ground()), btTransform::getIdentity(), {1.0f, 1.0f, 0.0f});
        // The body starts 0.1 above the ground plane, so it has to drop and settle before a
        // position can serve as a reference.
        body = CreateVehicleBody(world, tuning, btTransform(btQuaternion::getIdentity(), btVector3(0, 0.1f, 0)));
        model = std::make_unique<VehicleModel>(world, *body, tuning);
    }

    void Run(float seconds)
    {
        // Adding 0.5 rounds to the nearest step count, since 0.02 has no exact float form and a
        // plain cast could lose a step. Run(2.0f) gives 100 steps and Run(kStep) exactly one.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) {
            model->Step(kStep);
            world.Step(kStep);
        }
    }

    btVector3 Position() const { return body->Pose().getOrigin(); }

    // Members are destroyed in reverse order, so the model goes before the body it refers to, and
    // the world outlives everything created in it.
    physics::World world;
    std::unique_ptr<physics::Body> ground;
    std::unique_ptr<physics::Body> body;
    std::unique_ptr<VehicleModel> model;
};

TEST(VehicleModel, StandsStillWithoutInputs)
{
    Car car;
    car.Run(2.0f);
    const btVector3 settled = car.Position();
    EXPECT_EQ(car.model->GroundedWheels(), 4);
    // A minute is 3000 steps, so even a creep of a few micrometres per step would add up to more
    // than the 0.01 allowed.
    car.Run(60.0f);
    const btVector3 p = car.Position();
    ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()));
    EXPECT_LT((p - settled).length(), 0.01f);
    // The body must still be awake after a minute at rest.
    EXPECT_FALSE(car.body->IsSleeping());
    EXPECT_NEAR(car.model->EngineRpm(), car.model->Tuning().idleRpm, 1.0f);
}

TEST(VehicleModel, ThrottleDrivesForwardsAndBackwardsAndBrakeStops)
{
    Car car;
    car.Run(1.0f);
    car.model->input.throttle = 1.0f;
    car.Run(4.0f);
    EXPECT_GT(car.model->Speed(), 15.0f);
    EXPECT_GT(car.Position().z(), 20.0f);
    EXPECT_GT(car.model->EngineRpm(), car.model->Tuning().idleRpm);
    EXPECT_GE(car.model->Gear(), 1);

    car.model->input.throttle = 0.0f;
    car.model->input.brake = 1.0f;
    car.Run(4.0f);
    EXPECT_NEAR(car.model->Speed(), 0.0f, 0.05f);
    // Reversing is later measured from this point, because the car has already travelled well
    // forward along z.
    const float stoppedAt = car.Position().z();
    car.Run(2.0f);
    EXPECT_NEAR(car.Position().z(), stoppedAt, 0.01f);

    car.model->input.brake = 0.0f;
    car.model->input.throttle = -1.0f;
    car.Run(3.0f);
    EXPECT_EQ(car.model->Gear(), -1);
    EXPECT_LT(car.model->Speed(), -3.0f);
    EXPECT_LT(car.Position().z(), stoppedAt - 3.0f);
}

TEST(VehicleModel, NegativeThrottleBrakesAForwardCarBeforeReversing)
{
    Car car;
    car.Run(1.0f);
    car.model->input.throttle = 1.0f;
    car.Run(3.0f);
    car.model->input.throttle = -1.0f;
    // Only the model steps here, so the body still has its forward motion when the gear is read.
    // Full negative throttle must not select reverse at that moment; the eight seconds after it
    // leave time to stop and back away.
    car.model->Step(kStep);
    EXPECT_GT(car.model->Gear(), 0);
    car.Run(8.0f);
    EXPECT_LT(car.model->Speed(), 0.0f);
}

TEST(VehicleModel, PositiveSteerTurnsRight)
{
    Car car;
    car.Run(1.0f);
    car.model->input.throttle = 0.3f; // gently: more spins the rear wheels and the car with them
    car.model->input.steer = 1.0f;
    car.Run(3.0f);
    EXPECT_GT(car.model->SteerAngle(), 0.0f);
    EXPECT_GT(car.Position().x(), 2.0f);
    // Column 2 of the basis is the car's forward axis. An x part above 0.3 means the nose itself
    // has swung at least about 17 degrees to the right, not just that the car slid sideways.
    EXPECT_GT(car.body->Pose().getBasis().getColumn(2).x(), 0.3f);
}

TEST(VehicleModel, SteeringLimitNarrowsTheLockAtSpeed)
{
    Car car;
    car.Run(1.0f);
    car.model->input.throttle = 1.0f;
    car.Run(4.0f);
    car.model->settings.steeringLimit = 1.0f;
    car.model->Step(kStep);
    EXPECT_LT(car.model->MaxSteerAngle(), car.model->Tuning().maxSteerAngle * 0.6f);
    car.model->settings.steeringLimit = 0.0f;
    car.model->Step(kStep);
    // Exact equality, at nearly the same speed as above, shows that a limit of zero leaves the
    // tuned lock unscaled.
    EXPECT_EQ(car.model->MaxSteerAngle(), car.model->Tuning().maxSteerAngle);
}

TEST(VehicleModel, HandbrakeAtSpeedSwingsTheTailOut)
{
    Car car;
    car.Run(1.0f);
    car.model->input.throttle = 1.0f;
    car.Run(3.0f);
    car.model->input.throttle = 0.3f;
    car.model->input.steer = -0.6f;
    car.model->input.handbrake = 1.0f;
    car.Run(0.8f);
    const btVector3 v = car.body->Velocity();
    const btTransform pose = car.body->Pose();
    // Angle between the car's travel and its long axis, in degrees. Taking absolute values makes a
    // slide to either side count alike: 3 sideways with 12 forwards gives about 14 degrees, which
    // passes.
    const float drift = std::atan2(std::fabs(v.dot(pose.getBasis().getColumn(0))),
                                   std::fabs(v.dot(pose.getBasis().getColumn(2)))) * 57.3f;
    EXPECT_GT(drift, 12.0f);
    EXPECT_GT(car.model->SkidRatio(), 0.1f);
    EXPECT_GT(car.body->Pose().getBasis().getColumn(1).y(), 0.8f); // still on its wheels
}

TEST(VehicleModel, SameInputsGiveBitIdenticalRuns)
{
    const auto run = [] {
        Car car(StreetStockSpec());
        std::mt19937 random(7);
        for (int i = 0; i < 1500; ++i) {
            // Inputs change every 20 steps, or 0.4 s, over a 30 s run. Steer spans -1 to 1,
            // throttle -0.6 to 1, and the handbrake is drawn at odds of one in eight. The fixed
            // seed gives both runs the same sequence.
            if (i % 20 == 0) {
                car.model->input.steer = static_cast<float>(random() % 2001) / 1000.0f - 1.0f;
                car.model->input.throttle = static_cast<float>(random() % 1601) / 1000.0f - 0.6f;
                car.model->input.handbrake = random() % 8 == 0 ? 1.0f : 0.0f;
            }
            car.Run(kStep);
        }
        return car.Position();
    };
    const btVector3 a = run();
    const btVector3 b = run();
    // Comparing bytes is stricter than comparing floats, as it also tells 0 from -0. The fourth
    // float is padding in a btVector3 and is left out.
    EXPECT_EQ(std::memcmp(a.m_floats, b.m_floats, sizeof(float) * 3), 0);
}

TEST(VehicleCalibration, FiveClassesGiveBelievableNumbers)
{
    const auto results = CalibrateCarClasses();
    ASSERT_EQ(results.size(), 5u);
    const auto& superLate = results[0];
    const auto& streetStock = results[4];
    EXPECT_EQ(superLate.name, "SuperLateModel");
    EXPECT_EQ(streetStock.name, "StreetStock");
    for (const auto& r : results) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(r.survivedRandomInputs);
        EXPECT_GT(r.topSpeed, 38.0f);
        EXPECT_LT(r.topSpeed, 62.0f);
        EXPECT_GT(r.zeroToHundred, 2.5f);
        EXPECT_LT(r.zeroToHundred, 9.0f);
        EXPECT_GE(r.brakingG, 0.8f);
        EXPECT_LE(r.brakingG, 1.6f);
        EXPECT_GE(r.lateralG, 0.75f);
        EXPECT_LE(r.lateralG, 1.3f);
        EXPECT_GE(r.slideHeld, 8.0f); // every class can be held in a slide
        EXPECT_GT(r.slideSpeed, 8.0f);
        // The loop also compares the street stock with itself; the 0.01 of slack lets that strict
        // comparison hold. The lap checks below allow equality for the same reason.
        EXPECT_LT(streetStock.topSpeed, r.topSpeed + 0.01f);
        // Drivable on a banked oval: a full flying lap that keeps well inside the 18 m width.
        EXPECT_GT(r.ovalLap, 15.0f);
        EXPECT_LT(r.ovalWorstOffset, 5.0f);
        EXPECT_LE(superLate.ovalLap, r.ovalLap);
        EXPECT_GE(streetStock.ovalLap, r.ovalLap);
    }
    EXPECT_GT(superLate.topSpeed, streetStock.topSpeed + 5.0f);
    EXPECT_GT(results[2].topSpeed, results[3].topSpeed); // crate late model over B-mod
    EXPECT_NE(FormatCalibrationTable(results).find("StreetStock"), std::string::npos);
}

} // namespace
} // namespace vehiclephysics
