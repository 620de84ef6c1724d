/*
 * Checks the input system frame by frame: keys, touches, controllers, player actions, rumble, tilt
 * and loss of focus. Each test queues scripted device events, runs the world so that they are
 * taken in, and then reads the system's state. Events queued between two frames are handled
 * together, so the number of frames run between the checks is part of what is tested: a press or
 * release edge lasts for one frame, while a held state stays until something ends it.
 */
#include "platform/engine/TestWorld.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"

#include <gtest/gtest.h>

namespace input {
namespace {

// The reference to the current input system is bound last, once the world and the script have been
// constructed.
struct InputFixture : ::testing::Test {
    engine::TestWorld world;
    ScriptedInput script;
    InputSystem& system = InputSystem::Current();
};

// Follows one key over four frames: down and held, held, up, and nothing.
TEST_F(InputFixture, AKeyIsDownForOneFrameHeldUntilReleasedAndUpForOneFrame)
{
    script.Press(SDL_SCANCODE_UP);
    world.RunFrame();
    EXPECT_TRUE(system.keyboard.GetKeyDown(SDL_SCANCODE_UP));
    EXPECT_TRUE(system.keyboard.GetKey(SDL_SCANCODE_UP));
    world.RunFrame();
    EXPECT_FALSE(system.keyboard.GetKeyDown(SDL_SCANCODE_UP));
    EXPECT_TRUE(system.keyboard.GetKey(SDL_SCANCODE_UP));
    script.Release(SDL_SCANCODE_UP);
    world.RunFrame();
    EXPECT_TRUE(system.keyboard.GetKeyUp(SDL_SCANCODE_UP));
    EXPECT_FALSE(system.keyboard.GetKey(SDL_SCANCODE_UP));
    world.RunFrame();
    EXPECT_FALSE(system.keyboard.GetKeyUp(SDL_SCANCODE_UP));
}

TEST_F(InputFixture, ScheduledEventsLandOnTheVirtualClockAndATapIsHeldForAFrame)
{
    script.At(1.0f, DeviceEvent::KeyDown(SDL_SCANCODE_SPACE));
    world.RunFor(0.9f);
    EXPECT_FALSE(system.keyboard.GetKey(SDL_SCANCODE_SPACE));
    // The limit of 20 frames keeps a lost event from running forever. At 60 frames a second it
    // reaches to about 1.23 s, well past the event.
    world.RunUntil([&] { return system.keyboard.GetKey(SDL_SCANCODE_SPACE); }, 20);
    EXPECT_GE(engine::Time::time(), 1.0f);
    // The key may be seen up to one and a half frames after its time, since events are taken in at
    // frame steps.
    EXPECT_LT(engine::Time::time(), 1.0f + 1.5f / 60.0f);

    // The press and the release are queued by one call, yet the key reads as held in the first
    // frame and the release shows in the second.
    script.Tap(SDL_SCANCODE_RETURN);
    world.RunFrame();
    EXPECT_TRUE(system.keyboard.GetKeyDown(SDL_SCANCODE_RETURN));
    EXPECT_TRUE(system.keyboard.GetKey(SDL_SCANCODE_RETURN));
    world.RunFrame();
    EXPECT_TRUE(system.keyboard.GetKeyUp(SDL_SCANCODE_RETURN));
}

TEST_F(InputFixture, TheMouseIsOneTouchWithPhases)
{
    script.TouchDown(0, {100, 50});
    world.RunFrame();
    ASSERT_EQ(system.touchCount(), 1);
    EXPECT_EQ(system.touches()[0].phase, TouchPhase::Began);
    world.RunFrame();
    EXPECT_EQ(system.touches()[0].phase, TouchPhase::Stationary);
    script.TouchMove(0, {120, 40});
    world.RunFrame();
    EXPECT_EQ(system.touches()[0].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(system.touches()[0].deltaPosition.x, 20.0f);
    script.TouchUp(0);
    world.RunFrame();
    // A lifted touch stays in the list for one more frame as Ended, so that readers can see the
    // release; it is gone a frame later. The count is asserted first because the next line indexes
    // the list.
    ASSERT_EQ(system.touchCount(), 1);
    EXPECT_EQ(system.touches()[0].phase, TouchPhase::Ended);
    world.RunFrame();
    EXPECT_EQ(system.touchCount(), 0);
}

TEST_F(InputFixture, ControllersConnectAndDisconnectWithEventsAndJoinPlayerZero)
{
    // The player has to exist before the controller connects in order to be given its id.
    system.controls.players.emplace_back(0);
    std::vector<std::string> seen;
    system.onControllerConnected().Add([&](const ControllerInfo& c) { seen.push_back("+" + c.hardwareName); });
    system.onControllerDisconnected().Add([&](const ControllerInfo& c) { seen.push_back("-" + c.hardwareName); });

    script.ConnectController({7, "PS4 Controller", "DualShock 4", "PS4"});
    world.RunFrame();
    ASSERT_EQ(system.joysticks().size(), 1u);
    EXPECT_EQ(system.controls.GetPlayer(0)->joystickIds, std::vector<int>{7});
    // A second report of the same device is not a second controller.
    script.ConnectController({7, "PS4 Controller", "DualShock 4", "PS4"});
    // The repeated connect and both disconnects fall in one frame. The list of events at the end
    // holds one "+" and one "-", so neither repeat reached the handlers.
    script.DisconnectController(7);
    script.DisconnectController(7);
    world.RunFrame();
    EXPECT_TRUE(system.joysticks().empty());
    EXPECT_TRUE(system.controls.GetPlayer(0)->joystickIds.empty());
    EXPECT_EQ(seen, (std::vector<std::string>{"+DualShock 4", "-DualShock 4"}));
}

// Binds three actions: 3 is an axis on the left stick and on the left arrow key, 22 is the
// negative side of the D-pad's down button, and 23 is button A. The player is then asked by action
// id alone, whatever device is behind it.
TEST_F(InputFixture, ActionsReadThroughThePlayersMaps)
{
    ControllerMap pad(ControllerType::Joystick, 0, 0);
    pad.CreateElementMap({.controllerType = ControllerType::Joystick, .elementType = ControllerElementType::Axis,
                          .elementIdentifierId = SDL_CONTROLLER_AXIS_LEFTX, .actionId = 3});
    pad.CreateElementMap({.controllerType = ControllerType::Joystick, .elementIdentifierId = SDL_CONTROLLER_BUTTON_A,
                          .actionId = 23});
    pad.CreateElementMap({.controllerType = ControllerType::Joystick, .elementIdentifierId = SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                          .actionId = 22, .axisContribution = Pole::Negative});
    ControllerMap keys(ControllerType::Keyboard, 0, 0);
    keys.CreateElementMap({.keyCode = SDL_SCANCODE_LEFT, .actionId = 3, .axisContribution = Pole::Negative});
    system.controls.actionIds = {3, 22, 23};
    // The pad's map is a default that takes effect for the player when a pad connects, while the
    // keyboard's map is added to the player directly.
    system.controls.defaultMaps = {pad};
    system.controls.players.emplace_back(0);
    system.controls.players[0].AddMap({ControllerType::Keyboard, 0}, keys);
    // Taken after the player was added, since growing the vector could move its elements and leave
    // the reference dangling.
    const Player& player = system.controls.players[0];

    script.ConnectController({1, "Xbox Controller", "Xbox One Controller", "XboxOne"});
    // Connecting, moving the stick and pressing the button are all queued before one frame, so the
    // pad's map must be in place by the time the later two are read.
    script.SetAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 0.4f);
    script.PressButton(1, SDL_CONTROLLER_BUTTON_A);
    world.RunFrame();
    EXPECT_FLOAT_EQ(player.GetAxis(3), 0.4f);
    EXPECT_TRUE(player.GetButtonDown(23));
    EXPECT_TRUE(player.GetButton(23));

    // The key's full contribution outweighs the stick.
    script.Press(SDL_SCANCODE_LEFT);
    script.ReleaseButton(1, SDL_CONTROLLER_BUTTON_A);
    script.PressButton(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    world.RunFrame();
    // The stick still gives 0.4 and the key gives -1. The stronger one wins; a sum would read
    // -0.6.
    EXPECT_FLOAT_EQ(player.GetAxis(3), -1.0f);
    EXPECT_TRUE(player.GetButtonUp(23));
    EXPECT_FALSE(player.GetButtonDown(23));
    // A button bound with a negative contribution answers through the negative queries, and the
    // plain ones stay false.
    EXPECT_TRUE(player.GetNegativeButtonDown(22));
    EXPECT_FALSE(player.GetButtonDown(22));

    world.RunFrame();
    EXPECT_FALSE(player.GetNegativeButtonDown(22));
    EXPECT_TRUE(player.GetNegativeButton(22));
    // A disconnected pad's bindings read nothing.
    script.Release(SDL_SCANCODE_LEFT);
    // The D-pad button was never released, so its action ends because the pad is gone.
    script.DisconnectController(1);
    world.RunFrame();
    EXPECT_FLOAT_EQ(player.GetAxis(3), 0.0f);
    EXPECT_FALSE(player.GetNegativeButton(22));

    // A key pressed and let go between two frames is a press in the first and a release after.
    script.Press(SDL_SCANCODE_LEFT);
    script.Release(SDL_SCANCODE_LEFT);
    world.RunFrame();
    EXPECT_TRUE(player.GetNegativeButtonDown(3));
    world.RunFrame();
    EXPECT_FALSE(player.GetNegativeButton(3));
}

TEST_F(InputFixture, RumbleReachesTheHandlerOnlyForAConnectedController)
{
    // No controller 3 is connected yet, so this request is dropped; the single recorded rumble
    // below is the later one.
    system.SetVibration(3, 0.2f, 0.0f, 0.025f);
    script.ConnectController({3, "PS4 Controller", "DualShock 4", "PS4"});
    world.RunFrame();
    // The strength of 1.5 is cut to 1, while the duration is passed on unchanged.
    system.SetVibration(3, 1.5f, 0.0f, 0.05f);
    ASSERT_EQ(script.rumbles().size(), 1u);
    EXPECT_EQ(script.rumbles()[0].controllerId, 3);
    EXPECT_FLOAT_EQ(script.rumbles()[0].lowFrequency, 1.0f);
    EXPECT_FLOAT_EQ(script.rumbles()[0].seconds, 0.05f);
}

TEST_F(InputFixture, NoAccelerometerOnADesktopReadsZeroUntilOneReports)
{
    // An absent sensor reads as zero, so the flag is what tells it from a device that reports no
    // tilt. The first report sets it.
    EXPECT_FALSE(system.accelerometer.present);
    EXPECT_FLOAT_EQ(system.accelerometer.acceleration.x, 0.0f);
    script.Tilt({0.5f, 0.0f, -1.0f});
    world.RunFrame();
    EXPECT_TRUE(system.accelerometer.present);
    EXPECT_FLOAT_EQ(system.accelerometer.acceleration.x, 0.5f);
}

TEST_F(InputFixture, LosingTheWindowFocusLetsGoOfHeldKeys)
{
    script.Press(SDL_SCANCODE_W);
    world.RunFrame();
    // No release is sent for the key. Losing focus has to end the hold by itself, and it does so
    // with a normal key-up edge, so code waiting for the release still sees one.
    script.Send(DeviceEvent::Make(DeviceEvent::Kind::FocusLost));
    world.RunFrame();
    EXPECT_FALSE(system.keyboard.GetKey(SDL_SCANCODE_W));
    EXPECT_TRUE(system.keyboard.GetKeyUp(SDL_SCANCODE_W));
}

} // namespace
} // namespace input
