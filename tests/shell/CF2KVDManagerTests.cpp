/*
 * Tests the input manager from its pure tables up to a car that it steers. ManagerFixture replaces
 * the booted manager with a fresh one, routes its outgoing calls into counters and lists, and
 * feeds it devices through ScriptedInput; DrivingFixture adds a car on flat ground. A test changes
 * the scripted devices, runs frames so that the manager reads them, then looks at the manager, the
 * screens, the rumble record or the car. Whether a frame runs before Connect matters: a joystick
 * present in the first frame is the manager's first contact, a later one is a change.
 * StoredKeyboardMap starts from saved preferences instead.
 */
#include "ShellFixture.h"

#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/vehiclephysics/CarTemplates.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/ui/Widgets.h"
#include "shell/CF2KVDManager.h"
#include "shell/GameControls.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ControllerType = GameConstants::ExternalControllerType;
using GameConstants::ControlMode;

// The three points of each table lie on a straight line. Rise time is 1.11 - 0.3 s, so 2.0 gives
// 0.51 and 0.1 gives 1.08; the angle is 250 - 50 s, so 2.0 gives 150 and 0.1 gives 245. Higher
// sensitivity means a quicker rise and a smaller turn.
TEST(CF2KVDManagerTables, ArrowRiseTimeAndWheelAngleFollowTheSensitivity)
{
    EXPECT_FLOAT_EQ(CF2KVDManager::ArrowRiseTime(1.0f), 0.81f);
    EXPECT_FLOAT_EQ(CF2KVDManager::ArrowRiseTime(2.0f), 0.51f);
    EXPECT_FLOAT_EQ(CF2KVDManager::ArrowRiseTime(0.1f), 1.08f);
    EXPECT_FLOAT_EQ(CF2KVDManager::WheelTurnAngle(1.0f), 200.0f);
    EXPECT_FLOAT_EQ(CF2KVDManager::WheelTurnAngle(2.0f), 150.0f);
    EXPECT_FLOAT_EQ(CF2KVDManager::WheelTurnAngle(0.1f), 245.0f);
}

// The expected values follow (|x| - zone) * (1 - zone) with the sign of x put back: 0.5 with a
// zone of 0.05 gives 0.45 * 0.95 = 0.4275. The factor multiplies the span, so full deflection ends
// at 0.95 * 0.95 = 0.9025 and not at 1.
TEST(CF2KVDManagerTables, DeadZoneScalesTheSpanByOneMinusTheZone)
{
    struct Case {
        float x, deadZone, expected;
    };
    // The edge belongs to the zone, so 0.05 with a zone of 0.05 gives 0, while a zone of 0 returns
    // x unchanged.
    for (const Case& c : {Case{0.04f, 0.05f, 0.0f}, Case{-0.049f, 0.05f, 0.0f}, Case{0.5f, 0.05f, 0.4275f},
                          Case{-0.5f, 0.05f, -0.4275f}, Case{1.0f, 0.05f, 0.9025f}, Case{0.3f, 0.0f, 0.3f},
                          Case{0.05f, 0.05f, 0.0f}}) {
        // A tolerance is used because products such as 0.45 * 0.95 round in float. The streamed
        // pair names the failing case.
        EXPECT_NEAR(CF2KVDManager::ApplyDeadZone(c.x, c.deadZone), c.expected, 1e-6f) << c.x << " " << c.deadZone;
    }
}

// The pads share the pattern family, underscore, key. The keyboard differs for keys with their own
// picture: Pause becomes ESC and X becomes GarageShortcut.
TEST(CF2KVDManagerTables, GlyphsPerControllerFamily)
{
    using Key = GameConstants::NavigationKey;
    EXPECT_EQ(CF2KVDManager::SpriteNameForNavigation(ControllerType::PS4, Key::A), "PS4_A");
    EXPECT_EQ(CF2KVDManager::SpriteNameForNavigation(ControllerType::Xbox, Key::Pause), "Xbox_Pause");
    EXPECT_EQ(CF2KVDManager::SpriteNameForNavigation(ControllerType::Nintendo, Key::RBumper), "Nintendo_RBumper");
    EXPECT_EQ(CF2KVDManager::SpriteNameForNavigation(ControllerType::Keyboard, Key::Pause), "Keyboard_ESC");
    EXPECT_EQ(CF2KVDManager::SpriteNameForNavigation(ControllerType::Keyboard, Key::X), "Keyboard_GarageShortcut");
    EXPECT_EQ(CF2KVDManager::SpriteNameForNavigation(ControllerType::None, Key::A), "");
}

// The boot scene's screens with an input manager of the test's own beside them, made after the
// boot (the boot scene's own goes first), so that each test sees its first contact.
struct ManagerFixture : ShellTest {
    void SetUp() override
    {
        ShellTest::SetUp();
        // The boot may have made no manager, hence the null check. The frame after Destroy gives
        // the old object time to go before its successor is built.
        if (CF2KVDManager* booted = CF2KVDManager::Instance()) {
            engine::Destroy(booted->gameObject());
            world.RunFrame();
        }
        // Installed before the manager is built, so that its earliest messages are caught too.
        // Logged compares whole lines, trailing spaces included.
        engine::Log::SetHandler([this](engine::LogType, const std::string& message) { lines.push_back(message); });
        engine::GameObject& object = engine::GameObject::Create("Input");
        manager = &BuildInputManager(object);
        // Name and dumped parameters are joined without a separator, so an event with an empty
        // object reads ControllerDisconnected{}.
        manager->neighbours.sendAnalyticsEvent = [this](const std::string& name, const nlohmann::json& p) {
            analytics.push_back(name + p.dump());
        };
        manager->neighbours.pauseRace = [this] { ++pauses; };
        manager->neighbours.nextCamera = [this] { ++cameraChanges; };
        manager->neighbours.redrawControlsScreen = [this] { ++redraws; };
        // The manager and the app have separate neighbours. Both must be given the same flag, or
        // they would disagree on whether a race is running.
        manager->neighbours.playerCarExists = [this] { return carExists; };
        app().neighbours.playerCarExists = [this] { return carExists; };
        // The listener is added before the first frame, so the count includes what the manager
        // announces at first contact.
        manager->OnControllerConnectionStatusChange.Add([this] { ++statusChanges; });
    }

    void Connect(int id, const std::string& hardwareName, const std::string& identifier = "XboxOne")
    {
        // One name fills both name fields of the device, which is why the connect message checked
        // below shows it twice.
        script.ConnectController({id, hardwareName, hardwareName, identifier});
    }
    bool Logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    bool Shown(const engine::Ref<input::TouchControlRig>& rig) const { return rig->gameObject().activeSelf(); }
    // A race is running with the in-race screen up.
    void StartRace()
    {
        // The flag is set before the screen is shown, so that anything the in-race screen triggers
        // already finds a car.
        carExists = true;
        screens().ShowUI(UIManager::UIScreen::InGame);
    }

    // As a member it is constructed before SetUp runs, and so before the manager can look for
    // devices.
    input::ScriptedInput script;
    CF2KVDManager* manager = nullptr;
    std::vector<std::string> analytics;
    std::vector<std::string> lines;
    int pauses = 0;
    int cameraChanges = 0;
    int redraws = 0;
    int statusChanges = 0;
    bool carExists = false;
};

TEST_F(ManagerFixture, ControllerTypeComesFromTheFirstJoysticksHardwareName)
{
    // This frame uses up first contact with no joystick present. The pads below then arrive as
    // later changes and do not meet the name check that the next test covers; "sony dualshock" has
    // no "Controller" in it.
    world.RunFrame();
    EXPECT_EQ(manager->ConnectedControllerType, ControllerType::None);
    EXPECT_TRUE(Logged("1. ControllerB: No Joystick."));
    struct Case {
        std::string hardwareName;
        ControllerType expected;
    };
    int id = 10;
    for (const Case& c : {Case{"DualShock 4 Wireless Controller", ControllerType::PS4}, Case{"sony dualshock", ControllerType::PS4},
                          Case{"Xbox One Controller", ControllerType::Xbox},
                          Case{"Nintendo Switch Pro Controller", ControllerType::Xbox}}) {
        // A new id per case and the disconnect at the end of the loop leave one joystick present
        // at a time, so the pad under test is the first one.
        Connect(++id, c.hardwareName);
        world.RunFrame();
        EXPECT_EQ(manager->ConnectedControllerType, c.expected) << c.hardwareName;
        script.DisconnectController(id);
        world.RunFrame();
        EXPECT_EQ(manager->ConnectedControllerType, ControllerType::None);
    }
    EXPECT_TRUE(Logged("1. ControllerB: sony dualshock - Connected: PS4"));
    // None is not the same as the keyboard: with the last pad gone the manager still does not
    // report a PC keyboard.
    EXPECT_FALSE(manager->IsUsingPCKeyboard());
}

TEST_F(ManagerFixture, AtFirstContactAJoystickNotNamedControllerLeavesNoneAfterListenersWereTold)
{
    // Connecting before any frame has run makes this joystick part of first contact.
    Connect(1, "Generic USB Gamepad", "Unknown");
    world.RunFrame();
    EXPECT_EQ(manager->ConnectedControllerType, ControllerType::None);
    EXPECT_TRUE(Logged("3. ControllerB Unknown - Generic USB Gamepad"));
    // Plugged in before the manager started: first contact told the listeners, nothing after the reset.
    EXPECT_EQ(statusChanges, 1);
    // nlohmann::json keeps object keys sorted, so ControllerHardwareName comes before
    // ControllerName in the dump whatever order they were set in.
    EXPECT_EQ(analytics.back(), R"(ControllerConnected{"ControllerHardwareName":"Generic USB Gamepad","ControllerName":"Unknown"})");
}

TEST_F(ManagerFixture, AtFirstContactASwitchIdentifierKeepsTheController)
{
    // As above, the hardware name lacks "Controller"; the identifier makes the difference. The two
    // log checks tell the kept branch, numbered 2, from the reset, numbered 3.
    Connect(1, "Pro Pad", "SwitchPro");
    world.RunFrame();
    EXPECT_EQ(manager->ConnectedControllerType, ControllerType::Xbox);
    EXPECT_TRUE(Logged("2. ControllerB SwitchPro - Pro Pad"));
    EXPECT_FALSE(Logged("3. ControllerB SwitchPro - Pro Pad"));
}

TEST_F(ManagerFixture, AControllerConnectingOrLeavingPausesARaceAndRedrawsTheControlsScreen)
{
    world.RunFrame();
    StartRace();
    Connect(1, "Xbox One Controller");
    world.RunFrame();
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(Logged("Controller connected Xbox One Controller - Xbox One Controller "));
    script.DisconnectController(1);
    world.RunFrame();
    EXPECT_EQ(pauses, 2);
    EXPECT_TRUE(Logged("Controller disconnected"));
    EXPECT_EQ(analytics.back(), "ControllerDisconnected{}");

    screens().ShowUI(UIManager::UIScreen::PauseMenu);
    Connect(2, "Xbox One Controller");
    world.RunFrame();
    EXPECT_EQ(pauses, 2);
    // Three device changes give one redraw: the first two came on the in-race screen and paused,
    // the third came on the pause menu and left the pause count at 2.
    EXPECT_EQ(redraws, 1);
}

TEST_F(ManagerFixture, TheControlModeShowsOneRigWithTheStoredSensitivities)
{
    world.RunFrame();
    manager->SetControlMode(ControlMode::DirectionalArrows);
    EXPECT_TRUE(Shown(manager->ArrowControl));
    EXPECT_FALSE(Shown(manager->WheelControl));
    // 0.81 here and 200 for the wheel below are the table values for a sensitivity of 1.0, so both
    // stored defaults are 1.0.
    const input::AxisSettings arrows = manager->ArrowControl->GetAxis(CF2KVDManager::HORIZONTAL_BINDING)->settings;
    EXPECT_FLOAT_EQ(arrows.digitalRiseTime, 0.81f);
    EXPECT_FLOAT_EQ(arrows.digitalFallTime, 0.15f);

    manager->SetControlMode(ControlMode::VirtualWheel);
    EXPECT_FALSE(Shown(manager->ArrowControl));
    EXPECT_TRUE(Shown(manager->WheelControl));
    EXPECT_FLOAT_EQ(manager->TouchSteeringWheelControl->maxTurnAngle, 200.0f);

    PlayerPreferencesManager& preferences = prefs();
    // Entry 1 belongs to the wheel and entry 2 to tilt. The wheel mode is set again after the
    // change, although it is already current, so that the stored values are applied: sensitivity
    // 2.0 turns 200 into 150.
    preferences.Prefs.Settings.ControlsSensitivity[1].Sensitivity = 2.0f;
    preferences.Prefs.Settings.ControlsSensitivity[2].TiltDeadZonePercentage = 0.08f;
    manager->SetControlMode(ControlMode::VirtualWheel);
    EXPECT_FLOAT_EQ(manager->TouchSteeringWheelControl->maxTurnAngle, 150.0f);
    manager->SetControlMode(ControlMode::TiltSteering);
    EXPECT_TRUE(Shown(manager->TiltControl));
    EXPECT_FLOAT_EQ(manager->TiltDeadZone(), 0.08f);

    // With true the current mode is forgotten along with the rig. The driving test passes false
    // and checks that the last pedal values stay.
    manager->DisableAllControls(true);
    EXPECT_FALSE(Shown(manager->TiltControl));
    EXPECT_FALSE(manager->CurrentControlMode().has_value());
}

TEST_F(ManagerFixture, WithAControllerNoRigIsShownAndTheControllerSensitivityApplies)
{
    Connect(1, "Xbox One Controller");
    world.RunFrame();
    manager->SetControlMode(ControlMode::DirectionalArrows);
    EXPECT_FALSE(Shown(manager->ArrowControl));
    // Stored default -0.5: 1 - low-curve(0.5) with the default low curve 0.5 t.
    EXPECT_FLOAT_EQ(manager->ControllerSensitivityMultiplier(), 0.75f);
    EXPECT_FLOAT_EQ(manager->ControllerDeadZone(), 0.0f);
    EXPECT_TRUE(Logged("ExternalControllerSens: 0.75. DeadZone: 0"));
    EXPECT_FLOAT_EQ(manager->ControllerMultiplier(0.5f), 1.5f);
}

TEST_F(ManagerFixture, RumbleDrivesOneMotorOfTheFirstControllerAndNeedsOne)
{
    // A rumble without a controller is dropped and not kept for later: once the pad is there, the
    // record holds the two later calls and no third.
    world.RunFrame();
    manager->VibrateHardImpact(true);
    EXPECT_TRUE(script.rumbles().empty());
    Connect(4, "Xbox One Controller");
    world.RunFrame();
    // The method sets strength and length, the flag picks the motor. Soft with true gives 0.2 on
    // the low-frequency motor for 0.025 s; hard with false gives 0.3 on the high-frequency motor
    // for 0.05 s. The other motor gets 0.
    manager->VibrateSoftImpact(true);
    manager->VibrateHardImpact(false);
    ASSERT_EQ(script.rumbles().size(), 2u);
    EXPECT_EQ(script.rumbles()[0].controllerId, 4);
    EXPECT_FLOAT_EQ(script.rumbles()[0].lowFrequency, 0.2f);
    EXPECT_FLOAT_EQ(script.rumbles()[0].highFrequency, 0.0f);
    EXPECT_FLOAT_EQ(script.rumbles()[0].seconds, 0.025f);
    EXPECT_FLOAT_EQ(script.rumbles()[1].lowFrequency, 0.0f);
    EXPECT_FLOAT_EQ(script.rumbles()[1].highFrequency, 0.3f);
    EXPECT_FLOAT_EQ(script.rumbles()[1].seconds, 0.05f);
}

TEST_F(ManagerFixture, InARaceThePadPausesResumesAndChangesTheCameraAndBackDoesNotNavigate)
{
    Connect(1, "Xbox One Controller");
    world.RunFrame();
    StartRace();
    // A copy taken before the buttons are tapped, so that a navigation caused by B would show up
    // as a difference.
    const auto history = screens().NavigationHistory();
    script.TapButton(1, SDL_CONTROLLER_BUTTON_B);
    script.TapButton(1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    world.RunFrames(3);
    EXPECT_EQ(screens().NavigationHistory(), history);
    EXPECT_EQ(cameraChanges, 1);
    EXPECT_EQ(pauses, 0);
    script.TapButton(1, SDL_CONTROLLER_BUTTON_START);
    script.TapButton(1, SDL_CONTROLLER_BUTTON_BACK);
    world.RunFrames(3);
    EXPECT_EQ(pauses, 1);
    // pauseRace just counts in this fixture, so the paused state and its screen are set by hand
    // before B is tried as the resume button.
    app().SetIsPaused(true);
    screens().ShowUI(UIManager::UIScreen::PauseMenu);
    script.TapButton(1, SDL_CONTROLLER_BUTTON_B);
    world.RunFrames(3);
    EXPECT_FALSE(app().IsPaused());
    EXPECT_EQ(screens().CurrentUIScreen(), UIManager::UIScreen::InGame);
}

TEST_F(ManagerFixture, BackInTheMenusClosesThePopupOrStaysHomeOrGoesBackOneScreen)
{
    using Screen = UIManager::UIScreen;
    Connect(1, "Xbox One Controller");
    world.RunFrame();
    ASSERT_EQ(screens().CurrentUIScreen(), Screen::HomeScreen);
    script.TapButton(1, SDL_CONTROLLER_BUTTON_B);
    world.RunFrames(3);
    // The whole history is compared, not just the current screen, because a second home entry
    // would otherwise go unnoticed.
    EXPECT_EQ(screens().NavigationHistory(), std::vector<Screen>{Screen::HomeScreen});

    ASSERT_TRUE(screens().HelpPopupInstance);
    screens().HelpPopupInstance->Show();
    script.TapButton(1, SDL_CONTROLLER_BUTTON_B);
    world.RunFrames(3);
    EXPECT_FALSE(screens().HelpPopupInstance->IsHelpShown());
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::HomeScreen);

    screens().ShowUI(Screen::RaceSetup);
    script.TapButton(1, SDL_CONTROLLER_BUTTON_B);
    world.RunFrames(3);
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::HomeScreen);
}

TEST_F(ManagerFixture, APromptShowsTheGlyphOfTheConnectedControllerAndHidesWithoutOne)
{
    world.RunFrame();
    engine::GameObject& prompt = engine::GameObject::Create("Prompt");
    // The object stays inactive while its image and key are filled in, so that the element finds
    // both when it is activated.
    prompt.SetActive(false);
    auto& image = prompt.AddComponent<ui::Image>();
    auto& element = prompt.AddComponent<NavigationElement>();
    element.NavigationImage = &image;
    element.NavigationKey = GameConstants::NavigationKey::Pause;
    prompt.SetActive(true);
    EXPECT_FALSE(image.enabled());
    Connect(1, "DualShock 4");
    world.RunFrame();
    EXPECT_TRUE(image.enabled());
    EXPECT_EQ(image.sprite, "Glyphs/PS4_Pause");
    // Deactivation comes before the disconnect: an element still listening would react to the
    // change to None and hide its image.
    prompt.SetActive(false);
    script.DisconnectController(1);
    world.RunFrame();
    EXPECT_TRUE(image.enabled()); // no longer listening
}

TEST_F(ManagerFixture, ImpactRumbleOnlyOnTheInRaceScreenAndNotWhilePaused)
{
    Connect(1, "Xbox One Controller");
    world.RunFrame();
    manager->RumbleForImpact({1, 0, 0}, true);
    EXPECT_TRUE(script.rumbles().empty());
    StartRace();
    // The strengths are those of the rumble test above. An x of 3 with true gives the hard 0.3 on
    // the low-frequency motor, an x of -3 with false the soft 0.2 on the high-frequency one.
    manager->RumbleForImpact({3, 0, 1}, true);
    manager->RumbleForImpact({-3, 0, 1}, false);
    ASSERT_EQ(script.rumbles().size(), 2u);
    EXPECT_FLOAT_EQ(script.rumbles()[0].lowFrequency, 0.3f);
    EXPECT_FLOAT_EQ(script.rumbles()[1].highFrequency, 0.2f);
    app().SetIsPaused(true);
    manager->RumbleForImpact({3, 0, 1}, true);
    EXPECT_EQ(script.rumbles().size(), 2u);
}

// A player's car on a flat ground, reached through the manager's neighbours.
struct DrivingFixture : ManagerFixture {
    void SetUp() override
    {
        ManagerFixture::SetUp();
        // The templates must be registered before Instantiate can find the car by its name.
        vehiclephysics::RegisterCarTemplates();
        auto& ground = engine::GameObject::Create("Track");
        auto& mesh = ground.AddComponent<engine::MeshCollider>();
        // Two triangles form a square of 800 by 800. Their index order makes the cross product of
        // the first two edges from vertex 0 point up, towards the car that starts 0.2 above.
        mesh.SetMesh({{-400, 0, -400}, {400, 0, -400}, {400, 0, 400}, {-400, 0, 400}}, {0, 2, 1, 0, 3, 2});
        mesh.material().dynamicFriction = mesh.material().staticFriction = 1.0f;
        car = &engine::Instantiate("Cars/SuperLateModel", {0, 0.2f, 0}, engine::Quaternion::identity);
        controller = car->GetComponent<vehiclephysics::VehicleController>();
        manager->neighbours.playerCarController = [this] { return controller; };
        StartRace();
    }

    engine::GameObject* car = nullptr;
    vehiclephysics::VehicleController* controller = nullptr;
};

TEST_F(DrivingFixture, AControllerDrivesThePlayersCarWhileControlsAreOn)
{
    Connect(1, "Xbox One Controller");
    world.RunFrame();
    manager->SetControlMode(ControlMode::DirectionalArrows);
    manager->EnableControls();
    script.SetAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 0.5f);
    script.SetAxis(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.6f);
    script.SetAxis(1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.2f);
    world.RunFrame();
    // Stick 0.5 times the default controller sensitivity 0.75 gives 0.375. The triggers arrive
    // unscaled.
    EXPECT_FLOAT_EQ(controller->steerInput, 0.375f);
    EXPECT_FLOAT_EQ(manager->ThrottleInput, 0.6f);
    EXPECT_FLOAT_EQ(manager->BrakeInput, 0.2f);

    // The standard input reads the manager each physics step and keeps the written steering.
    script.PressButton(1, SDL_CONTROLLER_BUTTON_A); // full throttle
    world.RunFrames(2);
    // The A button wins over the right trigger, which is still held at 0.6.
    EXPECT_FLOAT_EQ(manager->ThrottleInput, 1.0f);
    EXPECT_FLOAT_EQ(controller->throttleInput, 1.0f);
    EXPECT_FLOAT_EQ(controller->steerInput, 0.375f);

    // Controls off: the last values stay and steering is not written.
    manager->DisableAllControls(false);
    script.ReleaseButton(1, SDL_CONTROLLER_BUTTON_A);
    script.SetAxis(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
    script.SetAxis(1, SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    controller->steerInput = 0.1f;
    world.RunFrame();
    EXPECT_FLOAT_EQ(manager->ThrottleInput, 1.0f);
    EXPECT_FLOAT_EQ(manager->BrakeInput, 0.2f);
    // A written stick of -1.0 would give -1.0 * 0.75 = -0.75. The check rules out that value and
    // does not insist on the 0.1 set by hand.
    EXPECT_NE(controller->steerInput, -0.75f);
}

TEST_F(DrivingFixture, OnTheLoadingScreenNoControllerActionHasAnyEffect)
{
    Connect(1, "Xbox One Controller");
    world.RunFrame();
    // Car, pad and enabled controls are in place, so the screen is what holds the input back.
    screens().ShowUI(UIManager::UIScreen::LoadingScreen);
    manager->EnableControls();
    script.SetAxis(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.7f);
    script.PressButton(1, SDL_CONTROLLER_BUTTON_START);
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(manager->ThrottleInput, 0.0f);
    EXPECT_EQ(pauses, 0);
    screens().ShowUI(UIManager::UIScreen::InGame);
    world.RunFrame();
    // The trigger has not moved since the loading screen; its held value counts as soon as the
    // screen allows it.
    EXPECT_FLOAT_EQ(manager->ThrottleInput, 0.7f);
}

TEST_F(DrivingFixture, WithoutAControllerTheKeyboardDrivesThroughTheShownArrowRig)
{
    world.RunFrame();
    manager->SetControlMode(ControlMode::DirectionalArrows);
    manager->EnableControls();
    script.Press(SDL_SCANCODE_UP);
    script.Press(SDL_SCANCODE_RIGHT);
    world.RunFor(1.0f);
    EXPECT_FLOAT_EQ(controller->throttleInput, 1.0f);
    EXPECT_FLOAT_EQ(controller->steerInput, 1.0f); // past the 0.81 s rise
    script.Release(SDL_SCANCODE_UP);
    script.Press(SDL_SCANCODE_DOWN);
    world.RunFrames(3);
    // The sum accepts full demand as brake or as negative throttle, so the test does not depend on
    // which of the two the car chooses.
    EXPECT_FLOAT_EQ(controller->brakeInput + std::fabs(controller->throttleInput), 1.0f);
}

TEST_F(DrivingFixture, TiltSteersFromTheAccelerometerWithTheTiltDeadZone)
{
    world.RunFrame();
    manager->SetControlMode(ControlMode::TiltSteering);
    script.Tilt({0.5f, 0.0f, 0.0f});
    world.RunFrame();
    EXPECT_FLOAT_EQ(controller->steerInput, 0.0f); // controls still off
    manager->EnableControls();
    world.RunFrames(2);
    // The same numbers as in the dead zone table: (0.5 - 0.05) * 0.95, with the default tilt dead
    // zone of 0.05.
    EXPECT_NEAR(controller->steerInput, 0.4275f, 1e-6f);
}

} // namespace

namespace {

// A returning player whose keyboard map moves the first driving action to another key.
class StoredKeyboardMap : public ShellTest {
protected:
    // The preferences are prepared in the constructor because gtest calls SetUp, which boots the
    // shell, after it. A local ControllerInput supplies the default map to start from.
    StoredKeyboardMap()
    {
        input::ControllerInput game;
        GameControls::SetUp(game);
        std::optional<input::ControllerMap> map = game.GetControllerMapInstance(
            {input::ControllerType::Keyboard, 0}, GameControls::DEFAULT_CATEGORY, GameControls::DEFAULT_LAYOUT);
        input::ActionElementMap binding = map->AllMaps().front();
        // The copy keeps its action, and both key fields change together so that they name the
        // same key.
        binding.elementIdentifierId = binding.keyCode = SDL_SCANCODE_F9;
        movedAction = binding.actionId;
        map->CreateElementMap(binding);
        std::string ids;
        for (int id : game.actionIds) {
            // The comma goes in front of later ids, so ids 1, 2 and 3 would give "1,2,3" with none
            // at the end.
            if (!ids.empty()) ids += ',';
            ids += std::to_string(id);
        }
        nlohmann::json prefs;
        prefs["Settings"]["PlayerName"] = "Tester";
        prefs["Controls"]["ControlMaps"] = nlohmann::json::array({{{"ControlMap", map->ToXmlString()}, {"ActionIds", ids}}});
        prefsFile = prefs.dump();
    }
    int movedAction = 0;
};

} // namespace

TEST_F(StoredKeyboardMap, ComesBackIntoTheControllerLayerOnceTheInputManagerSetItUp)
{
    BuildInputManager(engine::GameObject::Create("Input"));
    world.RunFrames(2);
    input::Player& player = *input::InputSystem::Current().controls.GetPlayer(GameControls::PLAYER_ID);
    bool found = false;
    for (const input::ControllerMap& map : player.Maps({input::ControllerType::Keyboard, 0})) {
        for (const input::ActionElementMap& binding : map.AllMaps()) {
            // Key and action have to match in one binding; F9 on another action or the action on
            // another key does not count.
            found = found || (binding.keyCode == SDL_SCANCODE_F9 && binding.actionId == movedAction);
        }
    }
    EXPECT_TRUE(found);
}
