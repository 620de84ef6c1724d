/*
 * Checks how keys and touches become driving values, from single axes up to a moving car. Scripted
 * device events take effect when the test world runs a frame, after which a keyboard source or an
 * on-screen rig is read. The rigs add behaviour over time, such as an axis that ramps and a wheel
 * that springs back, so those tests run the clock for chosen spans. The last test joins the whole
 * chain, from a pressed key through the car's standard input to its controller.
 */
#include "platform/engine/TestWorld.h"
#include "platform/input/KeyboardDrivingSource.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/TouchControlRig.h"
#include "platform/physics/Collider.h"
#include "platform/vehiclephysics/CarTemplates.h"
#include "platform/vehiclephysics/VehicleController.h"

#include <gtest/gtest.h>

#include <memory>

namespace input {
namespace {

// The world is declared first, so it exists before the script is built and outlives it.
struct DrivingFixture : ::testing::Test {
    engine::TestWorld world;
    ScriptedInput script;
};

TEST_F(DrivingFixture, KeyboardSourceAxes)
{
    KeyboardDrivingSource source;
    struct Case {
        std::vector<Key> keys;
        float steer, throttle, brake, handbrake;
    };
    // Both steering directions together cancel to 0, and two throttle keys together still give 1,
    // not 2. Arrows and letters can be mixed freely.
    const Case cases[] = {
        {{}, 0, 0, 0, 0},
        {{SDL_SCANCODE_RIGHT}, 1, 0, 0, 0},
        {{SDL_SCANCODE_A}, -1, 0, 0, 0},
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_D}, 0, 0, 0, 0},
        {{SDL_SCANCODE_W, SDL_SCANCODE_UP}, 0, 1, 0, 0},
        {{SDL_SCANCODE_S}, 0, 0, 1, 0},
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_SPACE, SDL_SCANCODE_D}, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        for (Key key : c.keys) {
            script.Press(key);
        }
        world.RunFrame();
        const auto r = source.Read();
        EXPECT_FLOAT_EQ(r.steer, c.steer);
        EXPECT_FLOAT_EQ(r.throttle, c.throttle);
        EXPECT_FLOAT_EQ(r.brake, c.brake);
        EXPECT_FLOAT_EQ(r.handbrake, c.handbrake);
        for (Key key : c.keys) {
            script.Release(key);
        }
        // Runs a frame for the releases, so that no key of this case is still held in the next.
        world.RunFrame();
    }
}

TEST_F(DrivingFixture, ArrowRigRisesAndFallsOverItsAxisTimes)
{
    auto& rig = BuildDirectionalArrowsRig(engine::GameObject::Create("Arrows"));
    // The axis moves linearly: 0.405 s of a 0.81 s rise gives 0.5, and 0.075 s of a 0.15 s fall
    // gives 0.5 again. The fall has the wider tolerance because one frame of 1/60 s is already
    // about 0.11 of it.
    rig.horizontal.settings = {.digitalRiseTime = 0.81f, .digitalFallTime = 0.15f};
    script.Press(SDL_SCANCODE_RIGHT);
    world.RunFor(0.405f);
    EXPECT_NEAR(rig.GetAxisValue(TouchControlRig::HORIZONTAL), 0.5f, 0.03f);
    world.RunFor(0.5f);
    EXPECT_FLOAT_EQ(rig.GetAxisValue(TouchControlRig::HORIZONTAL), 1.0f);
    script.Release(SDL_SCANCODE_RIGHT);
    world.RunFor(0.075f);
    EXPECT_NEAR(rig.GetAxisValue(TouchControlRig::HORIZONTAL), 0.5f, 0.12f);
    world.RunFor(0.1f);
    EXPECT_FLOAT_EQ(rig.GetAxisValue(TouchControlRig::HORIZONTAL), 0.0f);
}

TEST_F(DrivingFixture, ARigButtonIsPressedByATouchInsideItsAreaAndAHiddenRigReadsNothing)
{
    InputSystem::Current().screenSize = {1000, 500};
    auto& rig = BuildDirectionalArrowsRig(engine::GameObject::Create("Arrows"));
    const engine::Vector2 throttle = rig.vertical.positive.area.center();
    // The button's area is in fractions of the screen, so its centre is multiplied by the screen
    // size to get pixels.
    script.TouchDown(0, {throttle.x * 1000, throttle.y * 500});
    world.RunFrame();
    EXPECT_FLOAT_EQ(rig.Read().throttle, 1.0f);
    // The finger is still down, so the zero comes from hiding the rig and not from a release.
    rig.gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(rig.Read().throttle, 0.0f);
}

TEST_F(DrivingFixture, TheWheelTurnsWithTheFingerUpToItsMaximumAndSpringsBack)
{
    InputSystem::Current().screenSize = {1000, 1000};
    auto& rig = BuildVirtualWheelRig(engine::GameObject::Create("Wheel"));
    TouchSteeringWheel& wheel = *rig.wheel;
    wheel.area = {0.0f, 0.0f, 0.4f, 0.4f}; // centre (200, 200) px
    wheel.maxTurnAngle = 180.0f;
    script.TouchDown(0, {200, 350}); // straight above the centre
    world.RunFrame();
    script.TouchMove(0, {350, 200}); // a quarter turn clockwise
    world.RunFrame();
    EXPECT_NEAR(wheel.angle(), 90.0f, 0.01f);
    // The axis is the angle over the maximum: 90 / 180 = 0.5.
    EXPECT_NEAR(rig.GetAxisValue(TouchControlRig::HORIZONTAL), 0.5f, 1e-4f);
    // Two more quarter turns, each in its own frame, would bring the wheel to 270 degrees, but it
    // stops at 180. A single jump to the opposite side would leave the direction of turning open.
    script.TouchMove(0, {200, 50});
    world.RunFrame();
    script.TouchMove(0, {50, 200});
    world.RunFrame();
    EXPECT_FLOAT_EQ(wheel.angle(), 180.0f);
    script.TouchUp(0);
    world.RunFor(1.0f);
    EXPECT_FLOAT_EQ(wheel.angle(), 0.0f);
}

TEST_F(DrivingFixture, ScriptedKeysDriveACarThroughItsStandardInput)
{
    // The templates are registered first because the car is then created by its template name.
    vehiclephysics::RegisterCarTemplates();
    auto& ground = engine::GameObject::Create("Track");
    auto& mesh = ground.AddComponent<engine::MeshCollider>();
    // A flat square of 800 by 800 units from two triangles sharing a diagonal, wound so that their
    // normals point up.
    mesh.SetMesh({{-400, 0, -400}, {400, 0, -400}, {400, 0, 400}, {-400, 0, 400}}, {0, 2, 1, 0, 3, 2});
    mesh.material().dynamicFriction = mesh.material().staticFriction = 1.0f;
    engine::GameObject& car = engine::Instantiate("Cars/SuperLateModel", {0, 0.2f, 0}, engine::Quaternion::identity);
    auto* standard = car.GetComponent<vehiclephysics::VehicleStandardInput>();
    auto* controller = car.GetComponent<vehiclephysics::VehicleController>();
    standard->source = std::make_shared<KeyboardDrivingSource>();
    // The car starts 0.2 above the ground and gets a second to settle before it is driven.
    world.RunFor(1.0f);

    script.Press(SDL_SCANCODE_W);
    world.RunFor(3.0f);
    EXPECT_FLOAT_EQ(controller->throttleInput, 1.0f);
    EXPECT_GT(controller->speed(), 5.0f);
    script.Press(SDL_SCANCODE_D);
    world.RunFor(0.5f);
    EXPECT_FLOAT_EQ(controller->steerInput, 1.0f);
    EXPECT_GT(controller->currentSteerAngle(), 1.0f);

    script.Release(SDL_SCANCODE_W);
    script.Release(SDL_SCANCODE_D);
    script.Press(SDL_SCANCODE_SPACE);
    // Two frames give the releases time to pass through the source and the standard input to the
    // controller.
    world.RunFrame();
    world.RunFrame();
    EXPECT_FLOAT_EQ(controller->throttleInput, 0.0f);
    EXPECT_FLOAT_EQ(controller->steerInput, 0.0f);
    EXPECT_FLOAT_EQ(controller->handbrakeInput, 1.0f);
}

} // namespace
} // namespace input
