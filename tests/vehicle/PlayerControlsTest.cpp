// The package's player controls: the pedal and steering ramps from keys, the analogue path's
// pedal axes (which rest at -1), dead-zone shaping, the gear shifter, and what they write into
// the car's hub.
#include "vehicle/TavroPlayerControls.h"

#include "platform/engine/TestWorld.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroPlaceCars.h"
#include "vehicle/TavroDrivetrain.h"

#include <gtest/gtest.h>

namespace {

// A car driven by a human at a standstill: a body that does not move, the hub, the controls.
struct Driver {
    // The first flag chooses between the key ramps and the analogue path. The second adds a
    // drivetrain, which also matters to the ramps: the brake time in the table below holds for a
    // car without one.
    explicit Driver(bool digital = true, bool withDrivetrain = false)
    {
        engine::GameObject& car = engine::GameObject::Create("Car");
        body = &car.AddComponent<engine::Rigidbody>();
        // A kinematic body stays at rest, so the steering times that the tests expect are those of
        // a standing car.
        body->SetIsKinematic(true);
        hub = &car.AddComponent<TavroCarControllInput>();
        hub->carPilot = true;
        hub->controllerInputDigital = digital;
        hub->maxSteerLock = 30.0f;
        // The drivetrain is added before the controls and before the first frame, so it is there
        // when they start. Its own step is off, so gear changes come only from calls made to it.
        if (withDrivetrain) {
            drivetrain = &car.AddComponent<TavroDrivetrain>();
            drivetrain->SetEnabled(false);
        }
        controls = &car.AddComponent<TavroPlayerControls>();
        world.RunFrame();
    }
    // Presses the key and lets time pass, but does not release it. The key is still down on
    // return, so a test that needs it up must release it, and one that needs a clean start must
    // build a new Driver.
    float Hold(input::Key key, float seconds)
    {
        keys.Press(key);
        world.RunFor(seconds);
        return seconds;
    }

    // The steering test counts on the frame of 0.01 s that this rate of 100 gives. The world and
    // the scripted input are declared before the references, so both exist when the constructor
    // runs its first frame.
    engine::TestWorld world{100};
    input::ScriptedInput keys;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<TavroCarControllInput> hub;
    engine::Ref<TavroDrivetrain> drivetrain;
    engine::Ref<TavroPlayerControls> controls;
};

TEST(PlayerControls, KeyRampsRiseAndFallOverTheirTimes)
{
    struct Case {
        input::Key key;
        float seconds;
        // Points at a field of the nested struct, so one loop can read a different control for
        // each key.
        float TavroPlayerControls::car::*value;
        float expected;
    };
    // Throttle 1 s up, brake 10 s up without a drivetrain, steering 1.2 s to full lock at rest.
    const Case cases[] = {
        {SDL_SCANCODE_UP, 0.5f, &TavroPlayerControls::car::throttle, 0.5f},
        {SDL_SCANCODE_UP, 1.5f, &TavroPlayerControls::car::throttle, 1.0f},
        {SDL_SCANCODE_DOWN, 1.0f, &TavroPlayerControls::car::brake, 0.1f},
        {SDL_SCANCODE_RIGHT, 0.6f, &TavroPlayerControls::car::steering, 0.5f},
        {SDL_SCANCODE_LEFT, 1.5f, &TavroPlayerControls::car::steering, -1.0f},
        {SDL_SCANCODE_SPACE, 0.25f, &TavroPlayerControls::car::handbrake, 0.25f},
    };
    // Each expectation is the time held divided by the ramp time, limited to 1: 0.6 s of 1.2 s
    // gives 0.5 of steering, 1 s of 10 s gives 0.1 of brake, and 1.5 s on the throttle stops at 1.
    // Left gives the same ramp with a negative sign.
    for (const Case& c : cases) {
        Driver d;
        d.Hold(c.key, c.seconds);
        // The tolerance of 0.02 allows for two frames of a one-second ramp.
        EXPECT_NEAR(d.controls->Car.*(c.value), c.expected, 0.02f) << c.key << " for " << c.seconds << " s";
    }
    Driver d;
    // Two seconds is longer than the one-second rise, so the release starts from exactly full
    // throttle and 0.25 s of the 0.5 s fall leaves half.
    d.Hold(SDL_SCANCODE_UP, 2.0f);
    d.keys.Release(SDL_SCANCODE_UP);
    d.world.RunFor(0.25f);
    EXPECT_NEAR(d.controls->Car.throttle, 0.5f, 0.02f) << "released over 0.5 s";
    EXPECT_NEAR(d.hub->_inputTorque, d.controls->Car.throttle, 1e-6f) << "written into the hub";
}

TEST(PlayerControls, SteeringBackToTheCentreSpeedsUpWithTheDistanceFromIt)
{
    Driver d;
    d.Hold(SDL_SCANCODE_RIGHT, 1.5f);
    // The rate below is measured from full lock, so the test stops here if the lock was not
    // reached.
    ASSERT_FLOAT_EQ(d.controls->Car.steering, 1.0f);
    d.keys.Release(SDL_SCANCODE_RIGHT);
    // One frame at five times the rate is 5 / 0.6 x 0.01, about 0.083, which leaves the steering
    // near 0.917. A steady 0.6 s return would move only about 0.017.
    d.world.RunFrame();
    // Leaving full lock: five times the rate of a 0.6 s return.
    EXPECT_NEAR(1.0f - d.controls->Car.steering, 5.0f / 0.6f * 0.01f, 0.01f);
    // Both keys: right wins.
    d.keys.Press(SDL_SCANCODE_LEFT);
    d.keys.Press(SDL_SCANCODE_RIGHT);
    // Long enough for the steering to settle, so ending on 1 rules out that the keys cancel out or
    // that left wins by being pressed first.
    d.world.RunFor(1.5f);
    EXPECT_FLOAT_EQ(d.controls->Car.steering, 1.0f);
}

TEST(PlayerControls, APedalAtRestReadsReleasedOnTheAnaloguePath)
{
    Driver d(false);
    d.world.RunFor(0.5f);
    // The raw axis runs from -1 to 1 while the pedal runs from 0 to 1. Taken unshifted, a resting
    // pedal would read as -1 instead of released.
    EXPECT_FLOAT_EQ(input::InputSystem::Current().named.GetAxis("Vertical1"), -1.0f);
    EXPECT_FLOAT_EQ(d.controls->Car.throttleInput, 0.0f);
    EXPECT_FLOAT_EQ(d.controls->Car.throttle, 0.0f);
    EXPECT_FLOAT_EQ(d.controls->Car.brake, 0.0f);

    // A controller's right trigger half down: the pedal reads half, the throttle follows it.
    d.keys.ConnectController({7, "Pad", "Pad", "XboxOne"});
    // Half a trigger becomes 0 on the named axis, the middle of -1 to 1, and the pedal is (0 + 1)
    // / 2 = 0.5.
    d.keys.SetAxis(7, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.5f);
    d.keys.SetAxis(7, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    // The pedal reading is exact at once, but the throttle ramps towards it, so it gets a second
    // to arrive and is compared with a tolerance.
    d.world.RunFor(1.0f);
    EXPECT_FLOAT_EQ(input::InputSystem::Current().named.GetAxis("Vertical1"), 0.0f);
    EXPECT_FLOAT_EQ(d.controls->Car.throttleInput, 0.5f);
    EXPECT_NEAR(d.controls->Car.throttle, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(d.controls->Car.brake, 1.0f) << "the brake axis is taken as it is";
}

TEST(PlayerControls, DeadZoneShapingAndTheTiltFilter)
{
    struct Case {
        float value, deadZone, gain, expected;
    };
    // The expected values fit (size - zone) / (1 - zone) x gain with the sign kept: 0.55 with a
    // zone of 0.1 is 0.45 / 0.9 = 0.5, and the same size, negative and with a gain of 2, is -1.
    // The rescaling makes the output start from 0 at the zone's edge and still reach 1 at full
    // deflection.
    for (const Case& c : {Case{0.005f, 0.01f, 1.0f, 0.0f}, Case{0.5f, 0.0f, 1.0f, 0.5f}, Case{0.55f, 0.1f, 1.0f, 0.5f},
                          Case{-0.55f, 0.1f, 2.0f, -1.0f}, Case{1.0f, 0.2f, 1.0f, 1.0f}}) {
        EXPECT_NEAR(TavroPlayerControls::DeadZone(c.value, c.deadZone, c.gain), c.expected, 1e-6f) << c.value;
    }
    // The filter keeps its memory in this variable, so the second call starts from 0.25. A factor
    // of 2 would overshoot to 1.75 if it were not limited to 1.
    float state = 0.0f;
    EXPECT_FLOAT_EQ(TavroPlayerControls::LowPassFilterAccelerometer(1.0f, state, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(TavroPlayerControls::LowPassFilterAccelerometer(1.0f, state, 2.0f), 1.0f) << "at most all the way";
}

TEST(PlayerControls, TheGearShifterAsksTheDrivetrainForTheHeldButtonsGear)
{
    Driver d(false, true);
    d.drivetrain->automatic = false;
    // Starting in third makes the request for neutral visible as a change when no button is held.
    d.drivetrain->gear = d.drivetrain->gearWanted = 3;
    d.controls->useGearShifter = true;
    // The position in the list chooses the gear and neutral has no button: index 0 asks for gear
    // 0, index 1 for gear 2 and index 2 for gear 3.
    d.controls->gearShifterButtons = {"Jump", "ShiftUp", "ShiftDown"}; // reverse, first, second
    d.world.RunFrame();
    EXPECT_EQ(d.drivetrain->gearWanted, TavroDrivetrain::kNeutral) << "none held";
    d.keys.Press(SDL_SCANCODE_Z); // "ShiftDown", the third button
    d.world.RunFor(0.1f);
    EXPECT_EQ(d.drivetrain->gear, 3);
    // The computer taking the throttle switches the shifter off for good.
    d.hub->auto3 = true;
    d.world.RunFrame();
    EXPECT_FALSE(d.controls->useGearShifter);
}

TEST(PlayerControls, PauseOrAnExternalDriverLeavesTheHubAlone)
{
    Driver d;
    d.Hold(SDL_SCANCODE_UP, 0.5f);
    // The key stays held after this, so an unchanged value later shows that the hub is no longer
    // written, not that the input stopped.
    const float before = d.hub->_inputTorque;
    d.controls->controlType = TavroPlayerControls::ControlType::External;
    d.world.RunFor(0.5f);
    // The controls clear their own throttle but do not pass that zero on. The hub keeps about 0.5,
    // which leaves the field free for the external driver.
    EXPECT_FLOAT_EQ(d.controls->Car.throttle, 0.0f);
    EXPECT_FLOAT_EQ(d.hub->_inputTorque, before);
}

} // namespace

namespace {

TEST(PlayerControls, TheGridCopiesAPlayersControlSetButTheClutchButtonAndTheKeepFlag)
{
    engine::TestWorld world;
    auto& controls = engine::GameObject::Create("Car").AddComponent<TavroPlayerControls>();
    // Both sides get a different clutch button, so the check can tell a kept value from a copied
    // one.
    controls.clutchButton = "OwnClutch";
    TavroControlAsigment set;
    set.throttleTime = 0.3f;
    set.controlType = TavroPlayerControls::ControlType::Analogue;
    set.steeringAxis = "Wheel";
    set.throttleKey = 119;
    set.steerRawInput.analogRawInputs = true;
    set.gearShifterButtons = {"R", "1"};
    set.clutchButton = "PlayersClutch";
    set.useCarInputControls = true;
    // Called directly and with no frame run, so the values checked below come from the copy alone
    // and not from a step of the controls.
    TavroPlaceCars::PlayerControlsAsigment(controls, set);
    EXPECT_FLOAT_EQ(controls.throttleTime, 0.3f);
    EXPECT_EQ(controls.controlType, TavroPlayerControls::ControlType::Analogue);
    EXPECT_EQ(controls.steeringAxis, "Wheel");
    EXPECT_EQ(controls.throttleKey, 119);
    EXPECT_TRUE(controls.steerRawInput.analogRawInputs);
    EXPECT_EQ(controls.gearShifterButtons.size(), 2u);
    EXPECT_EQ(controls.clutchButton, "OwnClutch");
    // The set asks for true, so false here shows that the flag was left out of the copy.
    EXPECT_FALSE(controls.useCarInputControls);
}

} // namespace
