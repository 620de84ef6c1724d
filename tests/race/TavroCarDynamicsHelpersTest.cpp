/*
 * Checks three small helper scripts that each read one quantity of a car and adjust or time
 * something from it. Each test builds a bare car in its own world, sets the speed or spin by hand,
 * runs a short time and reads the result. Other scripts on the car are switched off where they
 * could write the same values, so what is read comes from the helper under test. The timer test
 * also goes through the static current car, which it sets and clears itself.
 */
#include "race/TavroCarDynamicsHelpers.h"

#include "platform/engine/TestWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widgets.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/VehicleStandardInput.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::GameObject;

TEST(ThrottleInputOverride, CapsAndFloorsTheHumansThrottleBySquaredSpeed)
{
    // The two limits are the values expected after the run. Both start at -1, so -1 in a row means
    // that limit was left alone. A speed of 10 squares to 100 and falls in the lowest band.
    struct Case {
        float speed, maxThrottle, minThrottle;
    } const cases[] = {
        {10.0f, 0.5f, -1.0f}, // below 175: capped at a half, floor untouched
        {14.0f, 1.0f, -1.0f}, // 196
        {17.0f, -1.0f, 0.0f}, // 289: past every cap, the floor is 0
        {18.0f, -1.0f, 0.25f}, // 324
    };
    for (const Case& c : cases) {
        engine::TestWorld world;
        auto& car = GameObject::Create("Car");
        auto& body = car.AddComponent<engine::Rigidbody>();
        // A fall would add to the squared speed that selects the band.
        body.SetUseGravity(false);
        car.AddComponent<vehiclephysics::VehicleController>();
        auto& input = car.AddComponent<vehiclephysics::VehicleStandardInput>();
        input.SetEnabled(false);
        input.maxThrottle = -1.0f;
        input.minThrottle = -1.0f;
        car.AddComponent<ThrottleInputOverride>();
        body.SetVelocity({0, 0, c.speed});
        world.RunFor(0.03f);
        EXPECT_FLOAT_EQ(input.maxThrottle, c.maxThrottle) << c.speed;
        EXPECT_FLOAT_EQ(input.minThrottle, c.minThrottle) << c.speed;
    }
}

TEST(CoGController, LowersTheCentreOfMassByTheSquaredAngularSpeed)
{
    engine::TestWorld world;
    auto& car = GameObject::Create("Car");
    auto& body = car.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    auto& vehicle = car.AddComponent<vehiclephysics::VehicleController>();
    // Switched off so that only CoGController works on the centre of mass being read.
    vehicle.SetEnabled(false);
    car.AddComponent<CoGController>();
    body.SetAngularVelocity({0, 2, 0}); // w = 4
    world.RunFrames(1);
    // A spin of 2 squares to 4 and gives an offset of 0.004. The slower spin of 0.5 further down
    // squares to 0.25 and gives 0.4, so the offset shrinks as the car spins faster.
    EXPECT_NEAR(vehicle.centerOfMassHeightOffset, 0.004f, 1e-3f);
    EXPECT_FLOAT_EQ(vehicle.centerOfMassPosition, 0.4f);
    body.SetAngularVelocity({0, 0.5f, 0});
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(vehicle.centerOfMassHeightOffset, 0.4f);
}

// The time grows while the followed car is below minSpd, drops to 0 once it is above, and is
// frozen while no car is followed.
TEST(TimeBellowSpeed, TimesTheFollowedCarBelowTheSpeedAndKeepsItsTimeWithoutOne)
{
    engine::TestWorld world;
    auto& followed = GameObject::Create("Followed");
    auto& hub = followed.AddComponent<TavroCarControllInput>();
    // With the hub switched off, the speeds written below stay as the test sets them.
    hub.SetEnabled(false);
    auto& record = followed.AddComponent<TavroCarControllerAI>();
    record.SetEnabled(false);
    auto& probe = GameObject::Create("Probe");
    auto& text = probe.AddComponent<ui::Text>();
    auto& slow = probe.AddComponent<TimeBellowSpeed>();
    slow.minSpd = 5.0f;
    TavroStatistics::CurrentCar = &record;
    hub.carSpeed = 2.0f;
    world.RunFor(1.0f);
    EXPECT_NEAR(slow.EllapsedTime(), 1.0f, 0.05f);
    EXPECT_FALSE(text.text.empty());
    hub.carSpeed = 6.0f;
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(slow.EllapsedTime(), 0.0f);
    hub.carSpeed = 2.0f;
    world.RunFor(0.5f);
    const float kept = slow.EllapsedTime();
    // Clearing the pointer is the step under test, and it also keeps the static from pointing at a
    // record that goes away with this world.
    TavroStatistics::CurrentCar = nullptr;
    world.RunFor(0.5f);
    EXPECT_FLOAT_EQ(slow.EllapsedTime(), kept);
}

} // namespace
