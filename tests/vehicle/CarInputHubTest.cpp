// The race engine's hub on a car of the package's own wheels: the copy of brake, handbrake and
// steering into the wheels, anti-lock braking, stability control, and the physics-step order
// that lets the wheels use the hub's inputs of the same step.
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroCarDynamicsHelpers.h"
#include "race/TavroStatistics.h"

#include "platform/engine/TestWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/PackageCar.h"
#include "vehicle/TavroDrivetrain.h"
#include "vehicle/TavroPlayerControls.h"
#include "vehicle/TavroWheel.h"

#include <gtest/gtest.h>

namespace {

// A package car of the first class alone on flat ground, nobody at the wheel.
struct PackageCarOnGround {
    explicit PackageCarOnGround(float height = 0.05f)
    {
        RegisterPackageCarTemplates();
        auto& ground = engine::GameObject::Create("Ground").AddComponent<engine::MeshCollider>();
        ground.SetMesh({{-500, 0, -500}, {500, 0, -500}, {-500, 0, 500}, {500, 0, 500}}, {0, 2, 1, 1, 2, 3});
        ground.SetSharedMaterial(std::make_shared<engine::PhysicMaterial>("TrackSurface", 1.0f));
        engine::GameObject& car = engine::Instantiate(PackageCarTemplatePath(GameConstants::CarTypes::SuperLateModel, true),
                                                      {0, height, 0}, engine::Quaternion::identity);
        hub = car.GetComponent<TavroCarControllInput>();
        body = car.GetComponent<engine::Rigidbody>();
        hub->targetGearExtarnelPhysics = TavroDrivetrain::kFirst;
        world.RunFrame();
    }
    TavroWheel& Wheel(std::size_t i) { return *hub->wheels.at(i); }

    engine::TestWorld world{50};
    engine::Ref<TavroCarControllInput> hub;
    engine::Ref<engine::Rigidbody> body;
};

TEST(CarInputHub, TheWheelsBrakeInTheSameStepTheHubTakesTheBrake)
{
    // Lifted clear of the ground: only the brake slows the spinning wheels.
    PackageCarOnGround car(20.0f);
    for (std::size_t i = 0; i < 4; ++i) car.Wheel(i).angularVelocity = 50.0f;
    car.hub->setBrakeInput(1.0f);
    car.hub->setSteerInput(-2.0f);
    car.world.RunFrame();
    for (std::size_t i = 0; i < 4; ++i) {
        TavroWheel& wheel = car.Wheel(i);
        EXPECT_FLOAT_EQ(wheel.brake, 1.0f);
        EXPECT_FLOAT_EQ(wheel.steering, -1.0f);
        // The brake of this step, not the last one, took its share of the spin off.
        EXPECT_LT(wheel.angularVelocity, 50.0f - 0.02f * wheel.brakeFrictionTorque / (wheel.inertia + wheel.drivetrainInertia) * 0.99f)
            << i;
    }
    EXPECT_FALSE(car.hub->onGround);
    EXPECT_TRUE(car.hub->allTiresOffGround);
}

TEST(CarInputHub, AntiLockReleasesTheBrakeAboveSixMetresASecond)
{
    struct Case {
        float speed;
        float slipOverPeak; // of one wheel
        bool releases;
    };
    // Released when |slip / peak| x (1 - 0.45) passes 1.
    for (const Case& c : {Case{10.0f, 2.0f, true}, Case{10.0f, 1.5f, false}, Case{6.0f, 2.0f, false}}) {
        PackageCarOnGround car;
        TavroCarControllInput& hub = *car.hub;
        hub.SetEnabled(false); // its step is run by hand
        hub.carSpeed = c.speed;
        hub.onGround = true;
        hub.actualBrake = 1.0f;
        car.Wheel(0).maxSlip = 0.1f;
        car.Wheel(0).slipRatio = -0.1f * c.slipOverPeak;
        hub.SteerHelp(0.0f);
        EXPECT_EQ(hub.absTriggered, c.releases) << c.speed << " m/s, " << c.slipOverPeak;
        EXPECT_FLOAT_EQ(hub.actualBrake, c.releases ? 0.0f : 1.0f);
    }
}

TEST(CarInputHub, StabilityControlBrakesTheRearWheelOnTheOutsideOfADrift)
{
    struct Case {
        engine::Vector3 velocity; // in the car's frame
        int braked;               // wheel index, -1 none
    };
    // 10 degrees of drift either way at 10 m/s; within 3 degrees, or at 8 m/s, nothing.
    for (const Case& c : {Case{{1.76f, 0, 10}, 3}, Case{{-1.76f, 0, 10}, 2}, Case{{0.3f, 0, 10}, -1}, Case{{1.4f, 0, 7.9f}, -1}}) {
        PackageCarOnGround car;
        TavroCarControllInput& hub = *car.hub;
        hub.SetEnabled(false);
        for (std::size_t i = 0; i < 4; ++i) car.Wheel(i).brake = 0.0f;
        hub.bodyVelocity = c.velocity;
        hub.carSpeed = c.velocity.z;
        hub.escFilter();
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(car.Wheel(static_cast<std::size_t>(i)).brake, i == c.braked ? 0.5f : 0.0f) << i;
        }
        EXPECT_EQ(hub.escTriggered, c.braked >= 0);
    }
}

TEST(CarInputHub, APackageCarSettlesOnItsSpringsAndHoldsStill)
{
    PackageCarOnGround car;
    car.world.RunFor(3.0f);
    EXPECT_TRUE(car.hub->onGround);
    EXPECT_TRUE(car.hub->onTrack) << "the track's surface has friction 1";
    EXPECT_LT(car.body->velocity().magnitude(), 0.05f);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_GT(car.Wheel(i).compression, 0.3f) << i;
        EXPECT_LT(car.Wheel(i).compression, 0.7f) << i;
    }
    EXPECT_TRUE(InspectPackageCar(car.hub->gameObject()).upright);
    EXPECT_NE(car.hub->GetDrivetrain(), nullptr);
}

TEST(PackageDrivetrain, AnAutomaticGearboxDrivesAwayShiftsUpAndReversesOnAHeldBrake)
{
    PackageCarOnGround car;
    TavroDrivetrain& drivetrain = *car.hub->GetDrivetrain();
    ASSERT_TRUE(drivetrain.automatic);
    car.hub->carPilot = true; // a human's car, the pedals set here rather than by the player controls
    car.hub->GetPlayerControls()->controlType = TavroPlayerControls::ControlType::External;
    car.hub->setThrottleInput(1.0f);
    car.world.RunFor(6.0f);
    EXPECT_GT(car.hub->carSpeed, 20.0f);
    EXPECT_GE(drivetrain.gear, TavroDrivetrain::kFirst + 1) << "shifted up on its own";
    EXPECT_TRUE(InspectPackageCar(car.hub->gameObject()).finite);

    car.hub->setThrottleInput(0.0f);
    car.hub->setBrakeInput(1.0f);
    car.world.RunFor(6.0f);
    EXPECT_EQ(drivetrain.gear, TavroDrivetrain::kReverse) << "the held brake at a standstill reverses";
    EXPECT_LT(car.hub->bodyVelocity.z, -1.0f) << "and the brake pedal drives it backwards";
}

TEST(PackageDrivetrain, TheWheelSpinTimerReadsTheFollowedCarsPackageWheels)
{
    PackageCarOnGround car;
    TavroStatistics::CurrentCar = car.hub->GetComponent<TavroCarControllerAI>();
    auto& timer = engine::GameObject::Create("Timer").AddComponent<TimeWheelSpin>();
    timer.minWheelSpinPercentage = 0.5f;
    car.world.RunFor(0.5f);
    EXPECT_GT(timer.EllapsedTime(), 0.4f) << "no spin at rest: the time grows";
    car.hub->setThrottleInput(1.0f);
    car.world.RunFor(0.5f);
    EXPECT_LT(timer.EllapsedTime(), 0.4f) << "a launch spins the rear wheels past the mark";
    TavroStatistics::CurrentCar.Reset();
}

} // namespace
