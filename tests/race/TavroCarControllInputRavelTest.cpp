/*
 * Checks how the adapter on a race car passes the hub's requests and the human's hands on to the
 * vehicle physics. A fixture spawns a car from its template with the computer driver disabled;
 * each test writes hub fields or a fake hand reading, runs frames, and reads what arrived at the
 * vehicle controller. Other tests compare values the adapter gives the hub and the driver, the
 * order of the components, and the friction figures against a fresh calibration. The race gate is
 * a static flag shared by all cars, so the fixture closes it both when built and when destroyed.
 */
#include "race/TavroCarControllInputRavel.h"

#include "platform/engine/TestWorld.h"
#include "platform/physics/Collider.h"
#include "foundation/TuningTables.h"
#include "platform/vehiclephysics/Calibration.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/VehicleTuning.h"
#include "platform/vehiclephysics/VehicleStandardInput.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroRaceCar.h"
#include "race/TavroStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

using engine::GameObject;

// A race car on flat ground whose driver is switched off, so the test writes the hub itself.
struct AdapterFixture {
    // The templates have to be registered before a car can be instantiated by name. The driver is
    // disabled before the first frame, so it cannot overwrite the hub values a test sets; that one
    // frame is also all the adapter gets to hand over its figures before the tests read them.
    AdapterFixture()
    {
        TavroStatistics::canRace = false;
        RegisterRaceCarTemplates();
        // A flat square of 400 m at height 0. Taken in the order 0, 2, 1, the edges have a cross
        // product along +y, so both triangles face up.
        GameObject::Create("Ground").AddComponent<engine::MeshCollider>().SetMesh(
            {{-200, 0, -200}, {200, 0, -200}, {200, 0, 200}, {-200, 0, 200}}, {0, 2, 1, 0, 3, 2});
        car = &engine::Instantiate("Cars/SuperLateModelAI", {0, 0.3f, 0}, engine::Quaternion::identity);
        hub = car->GetComponent<TavroCarControllInput>();
        record = car->GetComponent<TavroCarControllerAI>();
        adapter = car->GetComponent<TavroCarControllInputRavel>();
        controller = car->GetComponent<vehiclephysics::VehicleController>();
        standard = car->GetComponent<vehiclephysics::VehicleStandardInput>();
        record->SetEnabled(false);
        // The fixture keeps its own handle on the source, so a test can change the reading later
        // and the car sees it on a following step.
        standard->source = hands;
        world.RunFrames(1);
    }
    ~AdapterFixture() { TavroStatistics::canRace = false; }

    // Declared first, so the world exists before the constructor body creates objects in it and is
    // destroyed after the other members.
    engine::TestWorld world;
    std::shared_ptr<vehiclephysics::FixedVehicleInputSource> hands = std::make_shared<vehiclephysics::FixedVehicleInputSource>();
    GameObject* car = nullptr;
    TavroCarControllInput* hub = nullptr;
    TavroCarControllerAI* record = nullptr;
    TavroCarControllInputRavel* adapter = nullptr;
    vehiclephysics::VehicleController* controller = nullptr;
    vehiclephysics::VehicleStandardInput* standard = nullptr;
};

TEST(TavroRaceCar, PhysicsStepCallbacksRunHubThenDriverThenAdapterThenVehicle)
{
    AdapterFixture f;
    std::vector<std::string> order;
    // The order is read from the component list rather than by running steps. Because whole lists
    // are compared, a missing or doubled component fails as well as a swapped one.
    for (engine::Component* c : f.car->GetComponents<engine::Component>()) {
        if (dynamic_cast<TavroCarControllInput*>(c)) order.push_back("hub");
        if (dynamic_cast<TavroCarControllerAI*>(c)) order.push_back("driver");
        if (dynamic_cast<TavroCarControllInputRavel*>(c)) order.push_back("adapter");
        if (dynamic_cast<vehiclephysics::VehicleController*>(c)) order.push_back("vehicle");
        if (dynamic_cast<vehiclephysics::VehicleStandardInput*>(c)) order.push_back("hands");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"hub", "driver", "adapter", "vehicle", "hands"}));
    EXPECT_EQ(f.car->tag, "Player");
    EXPECT_EQ(f.adapter->frontWheels.size(), 2u);
}

TEST(TavroCarControllInputRavel, TellsTheDriverAndTheHubTheVehiclePhysics)
{
    AdapterFixture f;
    EXPECT_FLOAT_EQ(f.hub->topSpeed, 150.0f);
    EXPECT_EQ(f.hub->gearRatiosLengthExternalPhysics, 3);
    EXPECT_FLOAT_EQ(f.hub->maxRpmExternalPhysics, 1000.0f);
    EXPECT_EQ(f.hub->gearSpeedsExternalCarPhysics, (std::vector<float>{0, 0, 0}));
    EXPECT_FLOAT_EQ(f.record->_maxSteerLock, 28.0f);
    EXPECT_EQ(f.record->_kFriction, f.adapter->kfriction);
    EXPECT_FLOAT_EQ(f.record->_cl, f.adapter->liftCoefficient);
    EXPECT_FLOAT_EQ(f.record->_wingca, 0.0f);
    // The driver's downforce and drag terms are the vehicle's (its first frame works them out).
    f.record->ComputeDownforceConstants();
    EXPECT_NEAR(f.record->_ca, vehiclephysics::SuperLateModelSpec().downforceCoefficient, 1e-4f);
    EXPECT_FLOAT_EQ(f.record->CW, vehiclephysics::SuperLateModelSpec().dragCoefficient);
    EXPECT_NE(f.car->transform().Find("FrontTavroWheelsCenter"), nullptr);
}

struct Case {
    const char* name;
    bool human;
    // The rows show what each aid takes over from the human: auto1 the brake, auto2 the steering,
    // auto3 the throttle. Whatever is not taken over stays with the hands.
    bool auto1, auto2, auto3;
    bool raceOpen;
    bool rolling;
    // As the row names say, 0 is reverse, 1 neutral and 2 drive. A computer car in 0 or 1 gets its
    // throttle negated, so a request of 0.5 arrives as -0.5.
    int gear;
    // expected controller inputs after the steps
    float throttle, brake, steer;
    bool standardOn;
};

TEST(TavroCarControllInputRavel, FeedsTheVehicleByDriverAidsGateStartAndGear)
{
    // Hub requests: steer 0.3, throttle 0.5, brake 0.2, handbrake 0.1. The human's hands: steer
    // -0.6 with the up arrow held (throttle 1) for the first two of three steps.
    const Case cases[] = {
        {"computer held on the grid", false, false, false, false, false, false, 2, 0.0f, 1.0f, 0.3f, false},
        {"computer racing in drive", false, false, false, false, true, false, 2, 0.5f, 0.2f, 0.3f, false},
        {"computer racing in neutral goes backwards", false, false, false, false, true, false, 1, -0.5f, 0.2f, 0.3f, false},
        {"computer racing in reverse", false, false, false, false, true, false, 0, -0.5f, 0.2f, 0.3f, false},
        {"computer on a rolling start before the gate", false, false, false, false, false, true, 2, 0.5f, 0.2f, 0.3f, false},
        {"human with computer throttle", true, false, false, true, true, false, 2, 0.5f, 0.0f, -0.6f, false},
        {"human with computer braking and steering", true, true, true, false, true, false, 2, 0.1f, 0.2f, 0.3f, false},
        {"human with computer steering keeps the keyed throttle", true, false, true, false, true, false, 2, 0.1f, 0.0f, 0.3f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world and car for each row, so no ramped throttle or pedal value carries over from
        // the row before.
        AdapterFixture f;
        f.hub->carPilot = c.human;
        f.hub->auto1 = c.auto1;
        f.hub->auto2 = c.auto2;
        f.hub->auto3 = c.auto3;
        f.record->rollingStart = c.rolling;
        TavroStatistics::canRace = c.raceOpen;
        f.hub->targetGearExtarnelPhysics = c.gear;
        f.hub->inputSteer = 0.3f;
        f.hub->inputTorque(0.5f);
        f.hub->brake(0.2f);
        f.hub->handbrake = 0.1f;
        f.controller->throttleInput = 0.0f;
        f.controller->brakeInput = 0.0f;
        f.standard->SetEnabled(c.human);
        f.hands->reading = {-0.6f, 1.0f, 0.0f, 0.0f};
        // The held steps are counted from the physics clock, not assumed. Steps of 0.02 s pass the
        // 0.05 s mark at 0.06 s, which is 3 steps; rounding keeps a float result just under 3 from
        // becoming 2.
        const float start = engine::Time::fixedTime();
        while (engine::Time::fixedTime() < start + 0.05f) f.world.RunFrames(1);
        // Release the arrow after these steps and take one more.
        const int stepsHeld = static_cast<int>(std::lround((engine::Time::fixedTime() - start) / 0.02f));
        f.hands->reading = {-0.6f, 0.0f, 0.0f, 0.0f};
        // The limit lies just under one 0.02 s step, so a rounding error in the clock cannot cause
        // a second step.
        const float before = engine::Time::fixedTime();
        while (engine::Time::fixedTime() < before + 0.019f) f.world.RunFrames(1);
        float throttle = c.throttle;
        // A keyed throttle gains 0.05 for each held step, so 3 steps give 0.15, and the step after
        // the release must leave it there. This replaces the table's throttle for human rows
        // without auto3.
        if (c.human && !c.auto3) throttle = 0.05f * static_cast<float>(stepsHeld);
        if (c.human && !c.auto1 && !c.auto2 && !c.auto3) continue;
        EXPECT_NEAR(f.controller->throttleInput, throttle, 1e-5f);
        EXPECT_NEAR(f.controller->brakeInput, c.brake, 1e-5f);
        EXPECT_NEAR(f.controller->steerInput, c.steer, 1e-5f);
        // The handbrake request passes through unchanged in every row, even for a car held on the
        // grid.
        EXPECT_FLOAT_EQ(f.controller->handbrakeInput, 0.1f);
        EXPECT_EQ(f.standard->enabled(), c.standardOn);
    }
}

TEST(TavroCarControllInputRavel, HandsTheStandardInputBackToAHumanWithoutAids)
{
    AdapterFixture f;
    f.standard->SetEnabled(true);
    f.world.RunFor(0.05f);
    EXPECT_FALSE(f.standard->enabled()); // a computer car never keeps it

    // Only the pilot flag changes here; the three aid flags keep the values they had after the
    // spawn.
    f.hub->carPilot = true;
    f.world.RunFor(0.05f);
    EXPECT_TRUE(f.standard->enabled());
    f.hands->reading = {0.4f, 1.0f, 0.0f, 0.0f};
    // Five steps of 0.02 s would bring a throttle ramped by 0.05 a step only to 0.25, so reading
    // 1.0 shows that the hands now reach the vehicle without the ramp.
    f.world.RunFor(0.1f);
    EXPECT_FLOAT_EQ(f.controller->steerInput, 0.4f);
    EXPECT_FLOAT_EQ(f.controller->throttleInput, 1.0f);
}

TEST(TavroRaceCar, TheDriversGripIsTheVehiclesMeasuredGrip)
{
    // The table the templates carry against a fresh run of the vehicle's calibration.
    const auto measured = vehiclephysics::CalibrateCarClasses(1);
    // Stops the test on a length mismatch, since the loop indexes both tables in step. The classes
    // must therefore also be listed in the same order.
    ASSERT_EQ(measured.size(), MeasuredCarHandling().size());
    for (std::size_t i = 0; i < measured.size(); ++i) {
        SCOPED_TRACE(measured[i].name);
        EXPECT_EQ(measured[i].name, MeasuredCarHandling()[i].carClass);
        EXPECT_NEAR(measured[i].lateralG, MeasuredCarHandling()[i].lateralG, 0.02f);
        EXPECT_NEAR(measured[i].brakingG, MeasuredCarHandling()[i].brakingG, 0.02f);
    }
    // A driver at the reference cornering factor plans corners at the measured grip.
    engine::TestWorld world;
    RegisterRaceCarTemplates();
    auto& car = engine::Instantiate("Cars/StreetStockAI");
    const auto* adapter = car.GetComponent<TavroCarControllInputRavel>();
    // The first friction entry is stored divided by the reference cornering factor, so multiplying
    // by it gives back 0.82. The second entry is compared as it stands.
    EXPECT_NEAR(adapter->kfriction[0] * kReferenceCorneringFactor, 0.82f, 1e-4f);
    EXPECT_FLOAT_EQ(adapter->kfriction[1], 0.97f);
    EXPECT_FLOAT_EQ(car.GetComponent<vehiclephysics::VehicleController>()->tractionControl, kComputerTractionControl);
}

} // namespace
