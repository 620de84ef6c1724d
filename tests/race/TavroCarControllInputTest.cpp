/*
 * Checks the input hub on its own, on a bare rigidbody with one solid box and one trigger. The
 * tests write requests through the hub's setters or properties, run frames where a physics step
 * matters, and read back fields such as the measured speed, the pedals and the target gear. The
 * fixture builds the car once per test, so the hub starts from its defaults each time.
 */
#include "race/TavroCarControllInput.h"

#include "platform/engine/TestWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::Vector3;

struct HubFixture : ::testing::Test {
    // The hub is added last because the size test runs no frame: the colliders must already be in
    // place when the hub measures them. Gravity is off, so the velocity a test sets is not changed
    // by falling.
    HubFixture()
    {
        car.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        auto& bodyObject = GameObject::Create("Body", &car.transform());
        bodyObject.transform().SetLocalPosition({0, 0.5f, 0.25f});
        bodyObject.AddComponent<engine::BoxCollider>().SetSize({2, 1, 4.5f});
        auto& trigger = GameObject::Create("Sensor", &car.transform());
        auto& sensor = trigger.AddComponent<engine::BoxCollider>();
        sensor.SetIsTrigger(true);
        sensor.SetSize({10, 10, 10});
        hub = &car.AddComponent<TavroCarControllInput>();
    }

    engine::TestWorld world;
    GameObject& car = GameObject::Create("Car");
    TavroCarControllInput* hub = nullptr;
};

// If the trigger counted, its 10 m cube would show up as sides of at least 10 m.
TEST_F(HubFixture, MeasuresTheColliderBoxWithoutTriggersFromTheOrigin)
{
    // The box grows from the car's origin over the body: x -1..1, y 0..1, z -2..2.5.
    EXPECT_FLOAT_EQ(hub->carSize.size().x, 2.0f);
    EXPECT_FLOAT_EQ(hub->carSize.size().y, 1.0f);
    EXPECT_FLOAT_EQ(hub->carSize.size().z, 4.5f);
    EXPECT_FLOAT_EQ(hub->carSize.center.z, 0.25f);
}

TEST_F(HubFixture, APhysicsStepMeasuresTheSpeedAndCopiesThePedals)
{
    car.transform().SetRotation(engine::Quaternion::Euler(0, 90, 0)); // facing +x
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(hub->topSpeed, 10.0f);
    EXPECT_TRUE(hub->isThirdPartyPhysics);

    hub->inputTorque(0.7f);
    hub->brake(-0.5f); // the property does not clamp
    // With the car facing +x its right side points to -z, so this velocity is -12 along the car
    // and -3 across it. The speed is the size of the forward part, 12, not the full length of
    // about 12.4.
    car.GetComponent<engine::Rigidbody>()->SetVelocity({-12, 0, 3});
    world.RunFrames(2);
    EXPECT_NEAR(hub->carSpeed, 12.0f, 1e-3f); // reversing reads as a positive speed
    EXPECT_NEAR(hub->bodyVelocity.z, -12.0f, 1e-3f);
    EXPECT_NEAR(hub->bodyVelocity.x, -3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(hub->inputTorque(), 0.7f);
    EXPECT_FLOAT_EQ(hub->brake(), -0.5f);
}

TEST_F(HubFixture, SettersClampAndPropertiesDoNot)
{
    // Plain functions rather than pointers to members: GCC 12's alignment check misreads a call
    // through a member-function pointer (clang's sanitizers find nothing here).
    using Hub = TavroCarControllInput;
    struct Case {
        void (*set)(Hub&, float);
        float in;
        float (*field)(const Hub&);
        float expected;
    };
    // Steering is held to -1..1 and the pedals, handbrake and clutch to 0..1. Each row reads the
    // field its own setter writes, so one hub can serve them all.
    const Case cases[] = {
        {[](Hub& h, float v) { h.setSteerInput(v); }, 2.0f, [](const Hub& h) { return h.inputSteer; }, 1.0f},
        {[](Hub& h, float v) { h.setSteerInput(v); }, -3.0f, [](const Hub& h) { return h.inputSteer; }, -1.0f},
        {[](Hub& h, float v) { h.setBrakeInput(v); }, -0.5f, [](const Hub& h) { return h._brake; }, 0.0f},
        {[](Hub& h, float v) { h.setThrottleInput(v); }, 1.5f, [](const Hub& h) { return h._inputTorque; }, 1.0f},
        {[](Hub& h, float v) { h.setHandBrakeInput(v); }, 7.0f, [](const Hub& h) { return h.handbrake; }, 1.0f},
        {[](Hub& h, float v) { h.setClutchInput(v); }, -1.0f, [](const Hub& h) { return h.inputClutch; }, 0.0f},
    };
    for (const Case& c : cases) {
        c.set(*hub, c.in);
        EXPECT_FLOAT_EQ(c.field(*hub), c.expected) << c.in;
    }
}

TEST_F(HubFixture, GearButtonsStayInsideTheThreeGearsOfTheVehiclePhysics)
{
    world.RunFrames(1);
    hub->gearRatiosLengthExternalPhysics = 3;
    hub->targetGearExtarnelPhysics = 0;
    hub->shiftDown();
    EXPECT_EQ(hub->targetGearExtarnelPhysics, 0); // not -1
    // Five shifts up from 0 would reach 5; the count of 3 gears stops them at index 2.
    for (int i = 0; i < 5; ++i) hub->shiftUp();
    EXPECT_EQ(hub->targetGearExtarnelPhysics, 2);
    hub->shiftDown();
    EXPECT_EQ(hub->targetGearExtarnelPhysics, 1);
}

TEST_F(HubFixture, TheEnginelessCallsReportAndTheTractionFilterPassesThrough)
{
    EXPECT_FLOAT_EQ(hub->GetMaxRpms(), 0.0f);
    EXPECT_EQ(hub->GetDrivetrain(), nullptr);
    hub->carSpeed = 20.0f;
    EXPECT_FLOAT_EQ(hub->tractionFilter(0.6f), 0.6f);
    // The same request that just passed is now cut to 0: -1 times the lowest float is a huge
    // positive number, far over the limit of 1.
    hub->TCLSlip = 2.0f; // (1 - 2) * lowest float > 1
    EXPECT_FLOAT_EQ(hub->tractionFilter(0.6f), 0.0f);
    EXPECT_TRUE(hub->tclTriggered);
}

} // namespace
