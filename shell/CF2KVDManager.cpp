/*
 * Reads tilt, touch rigs and a game controller, and turns them into steering, throttle and brake
 * for the player's car and button readings for the screens. Start sets up the controls and
 * installs the cars' default input source; Update then polls the controller first and applies tilt
 * after it. The connected controller type decides which path runs: with none, a rig or tilt
 * steers, otherwise the controller's axes do. SetControlMode switches the controls off each time,
 * so they have to be enabled again afterwards before tilt or controller steering is written.
 * Connection changes re-read the type and notify the prompts that show key glyphs.
 */
#include "shell/CF2KVDManager.h"

#include "foundation/EnumReflection.h"
#include "foundation/MonobehaviourHelpers.h"
#include "foundation/PlayerPreferencesManager.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TouchKeyboard.h"
#include "platform/ui/Widgets.h"
#include "shell/ApplicationManager.h"
#include "shell/AudioManager.h"
#include "shell/GameControls.h"
#include "shell/UIManager.h"

#include <algorithm>
#include <cmath>

namespace {

using ControllerType = GameConstants::ExternalControllerType;
namespace Helpers = KVD::Util::Helpers;

bool Contains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

// False while no UI manager exists, so a caller cannot tell "another screen" from "no screens
// yet": rumble is then refused, while controller polling is not held back as it is on the loading
// screen.
bool IsCurrentScreen(std::initializer_list<UIManager::UIScreen> screens)
{
    const UIManager* ui = UIManager::Instance();
    if (ui == nullptr) {
        return false;
    }
    const UIManager::UIScreen current = ui->CurrentUIScreen();
    return std::find(screens.begin(), screens.end(), current) != screens.end();
}

// Both strings are taken by value because they are lowered in place; the caller's text keeps its
// case.
bool ContainsIgnoringCase(std::string text, std::string part)
{
    const auto lower = [](std::string& s) {
        // The unsigned char parameter matters: std::tolower is undefined for negative values,
        // which a plain char can hold for non-ASCII letters in a device name.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    };
    lower(text);
    lower(part);
    return Contains(text, part);
}

} // namespace

// The manager as the cars' standard input sees it; reads nothing once the manager is gone.
class CF2KVDManager::VehicleSource final : public vehiclephysics::VehicleInputSource {
public:
    explicit VehicleSource(CF2KVDManager& manager) : manager_(&manager) {}
    vehiclephysics::VehicleInputReading Read() override { return manager_ ? manager_->ReadForVehicle() : vehiclephysics::VehicleInputReading{}; }

private:
    engine::Ref<CF2KVDManager> manager_;
};

namespace {

// A text field or the on-screen keyboard has the keys.
bool KeysTypeText()
{
    if (ui::TouchKeyboard::visible()) {
        return true;
    }
    const ui::EventSystem* events = ui::EventSystem::current();
    const engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    const ui::InputField* field = selected ? selected->GetComponent<ui::InputField>() : nullptr;
    // Being selected is not enough: a field that is selected but not focused leaves the keys to
    // the menus.
    return field != nullptr && field->isFocused();
}

bool IsInFTUE()
{
    const UIManager* ui = UIManager::Instance();
    return ui != nullptr && ui->IsInFTUE();
}

} // namespace

// Keyboard and None both count as no controller here, whereas the tests against None elsewhere let
// Keyboard through.
bool CF2KVDManager::IsUsingController() const
{
    return ConnectedControllerType == ControllerType::PS4 || ConnectedControllerType == ControllerType::Xbox ||
           ConnectedControllerType == ControllerType::Nintendo;
}

// Input inside the zone gives 0, and the rest starts from 0 at its edge, so steering does not jump
// there. For value -0.5 and dead zone 0.2 the result is (0.5 - 0.2) * 0.8 = 0.24 with the sign put
// back, -0.24. A dead zone of 0 returns the value unchanged.
float CF2KVDManager::ApplyDeadZone(float value, float deadZone)
{
    if (std::fabs(value) < deadZone) {
        return 0.0f;
    }
    // The span is scaled by (1 - d), not divided by it: full input gives (1 - d)^2.
    return (std::fabs(value) - deadZone) * (1.0f - deadZone) * (value < 0.0f ? -1.0f : 1.0f);
}

// The constants are in milliseconds, hence the division by 1000. Sensitivity 1 gives the default
// time alone, 0.5 adds half of the delta and 0 adds all of it.
float CF2KVDManager::ArrowRiseTime(float sensitivity)
{
    return (GameConstants::DEFAULT_ARROW_SENSITIVITY_MS_VALUE +
            (1.0f - sensitivity) * GameConstants::ARROW_SENSITIVITY_DELTA_MS_VALUE) /
           1000.0f;
}

// Same shape as the arrows' rise time but with no unit change: sensitivity 1 gives the default
// angle, and the delta is added in proportion as the sensitivity falls to 0.
float CF2KVDManager::WheelTurnAngle(float sensitivity)
{
    return GameConstants::DEFAULT_STEERING_TURN_ANGLE_VALUE + (1.0f - sensitivity) * GameConstants::STEERING_DELTA_ANGLE_VALUE;
}

// Sensitivity is signed here, with 0 meaning a factor of 1. With the default curves, 1 gives 1 + 1
// = 2 and -0.4 gives 1 - 0.5 * 0.4 = 0.8. The negative side is negated before the lookup because
// the curves run over [0, 1]. An empty curve leaves the factor at 1.
float CF2KVDManager::ControllerMultiplier(float sensitivity) const
{
    if (sensitivity >= 0.0f) {
        return 1.0f + (ExternalControllerHighSensitivityCurve ? ExternalControllerHighSensitivityCurve(sensitivity) : 0.0f);
    }
    return 1.0f - (ExternalControllerLowSensitivityCurve ? ExternalControllerLowSensitivityCurve(-sensitivity) : 0.0f);
}

PlayerPreferences::SettingsData::ControlSensitivity CF2KVDManager::Sensitivity(GameConstants::ControlMode mode) const
{
    // The mode's enum value is the index into the table, so the order of ControlMode and the order
    // of the stored entries must stay the same.
    const auto index = static_cast<std::size_t>(mode);
    if (PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance()) {
        const auto& stored = preferences->Prefs.Settings.ControlsSensitivity;
        // Stored preferences can hold fewer entries than there are modes; a missing one falls
        // through to the defaults.
        if (index < stored.size()) {
            return stored[index];
        }
    }
    return PlayerPreferences::SettingsData::DefaultControlsSensitivity().at(index);
}

void CF2KVDManager::Start()
{
    using Helpers::MonobehaviourHelpers::CheckReferenceSet;
    CheckReferenceSet(*this, ArrowControl.get());
    CheckReferenceSet(*this, ArrowControlRectTransform.get());
    CheckReferenceSet(*this, WheelControl.get());
    CheckReferenceSet(*this, WheelControlRectTransform.get());
    CheckReferenceSet(*this, TiltControl.get());
    CheckReferenceSet(*this, TiltControlRectTransform.get());
    CheckReferenceSet(*this, TouchSteeringWheelControl.get());

    input::InputSystem& system = input::InputSystem::Current();
    GameControls::SetUp(system.controls);
    // The listeners capture this, so their ids are kept for OnDestroy to remove them; left in
    // place they would call into a destroyed manager.
    _connectedListener = system.onControllerConnected().Add([this](const input::ControllerInfo& c) { OnControllerConnected(c); });
    _disconnectedListener = system.onControllerDisconnected().Add([this](const input::ControllerInfo&) { OnControllerDisconnected(); });
    _vehicleSource = std::make_shared<VehicleSource>(*this);
    vehiclephysics::VehicleStandardInput::SetDefaultSource(_vehicleSource);
}

void CF2KVDManager::OnDestroy()
{
    input::InputSystem& system = input::InputSystem::Current();
    system.onControllerConnected().Remove(_connectedListener);
    system.onControllerDisconnected().Remove(_disconnectedListener);
    // The default source is cleared only while it is still this manager's own, so a source that
    // someone else has installed since then stays.
    if (_vehicleSource && vehiclephysics::VehicleStandardInput::DefaultSource() == _vehicleSource) {
        vehiclephysics::VehicleStandardInput::SetDefaultSource(nullptr);
    }
}

// ---- Control mode ----

void CF2KVDManager::SetControlMode(GameConstants::ControlMode mode)
{
    _controlMode = mode;
    SetControlMode();
}

// Applies the remembered mode again, which is also how changed sensitivities and dead zones take
// effect. Call it after the controller type is known, since that type decides whether a rig is
// shown at all.
void CF2KVDManager::SetControlMode()
{
    // Hides the previous rig and drops the steering last written, but keeps the mode. It also
    // turns the controls off, and nothing further down turns them on again.
    DisableAllControls(false);
    if (ConnectedControllerType != ControllerType::None) {
        const auto external = Sensitivity(GameConstants::ControlMode::ExternalController);
        _controllerSensitivityMultiplier = ControllerMultiplier(external.Sensitivity);
        _controllerDeadZone = external.TiltDeadZonePercentage;
        engine::Log::Message("ExternalControllerSens: {0}. DeadZone: {1}", _controllerSensitivityMultiplier, _controllerDeadZone);
        // With a controller or keyboard type connected no rig is shown. The touch mode stays
        // remembered, so a later call without a controller brings its rig back.
        return;
    }
    if (!_controlMode) {
        return;
    }
    switch (*_controlMode) {
    case GameConstants::ControlMode::TiltSteering:
        ShowRig(TiltControl.get());
        _tiltDeadZone = Sensitivity(GameConstants::ControlMode::TiltSteering).TiltDeadZonePercentage;
        break;
    case GameConstants::ControlMode::VirtualWheel:
        ShowRig(WheelControl.get());
        if (TouchSteeringWheelControl) {
            TouchSteeringWheelControl->maxTurnAngle = WheelTurnAngle(Sensitivity(GameConstants::ControlMode::VirtualWheel).Sensitivity);
        }
        break;
    case GameConstants::ControlMode::DirectionalArrows:
        ShowRig(ArrowControl.get());
        if (ArrowControl) {
            // The rise time belongs to the rig's axis, so it is set on the arrow rig itself and
            // lasts until this mode is applied again.
            if (input::RigAxis* axis = ArrowControl->GetAxis(HORIZONTAL_BINDING)) {
                axis->settings.digitalRiseTime = ArrowRiseTime(Sensitivity(GameConstants::ControlMode::DirectionalArrows).Sensitivity);
                axis->settings.digitalFallTime = GameConstants::ARROW_SENSITIVITY_DECEL_MS_VALUE;
            }
        }
        break;
    default:
        return;
    }
    // A desktop window has no notch, so the rig keeps its rectangle.
}

void CF2KVDManager::ShowRig(input::TouchControlRig* rig)
{
    if (rig != nullptr) {
        rig->gameObject().SetActive(true);
    }
}

// With resetControlMode the mode is forgotten too, and SetControlMode without an argument then
// shows nothing until a mode is given.
void CF2KVDManager::DisableAllControls(bool resetControlMode)
{
    if (resetControlMode) {
        _controlMode.reset();
    }
    _areControlsOn = false;
    // Once this is empty, ReadForVehicle goes back to the shown rig's axis; a leftover value would
    // keep overriding the wheel or the arrows.
    _writtenSteer.reset();
    for (const engine::Ref<input::TouchControlRig>* rig : {&ArrowControl, &WheelControl, &TiltControl}) {
        if (*rig) {
            (*rig)->gameObject().SetActive(false);
        }
    }
}

// ---- Controller status ----

input::Player* CF2KVDManager::ControllerPlayer() const
{
    // Looked up on each call and not cached; callers check the result for null.
    return input::InputSystem::Current().controls.GetPlayer(GameControls::PLAYER_ID);
}

void CF2KVDManager::UpdateControllerStatus()
{
    const input::InputSystem& system = input::InputSystem::Current();
    const input::Player* player = ControllerPlayer();
    // Only the first joystick assigned to the player decides the type; further ones are ignored
    // here.
    const input::Joystick* first = player && !player->joystickIds.empty() ? system.FindJoystick(player->joystickIds.front()) : nullptr;
    if (first == nullptr) {
        ConnectedControllerType = ControllerType::None;
        engine::Log::Message("1. ControllerB: No Joystick.");
    } else {
        // The name is matched in any case, so "DUALSHOCK 4" gives PS4. Every other joystick is
        // taken as Xbox.
        ConnectedControllerType = ContainsIgnoringCase(first->hardwareName(), "DualShock") ? ControllerType::PS4 : ControllerType::Xbox;
        engine::Log::Message("1. ControllerB: {0} - Connected: {1}", first->hardwareName(),
                             zorvex::EnumName(ConnectedControllerType));
    }
    // Raised after the type is stored, because the listening prompts read it to choose their
    // glyph. It is raised even when the type has not changed.
    OnControllerConnectionStatusChange.Invoke();
}

void CF2KVDManager::RefreshControlsUI()
{
    // The type has to be renewed before the screens are told, so that whatever they redraw can
    // read the new one.
    UpdateControllerStatus();
    using Screen = UIManager::UIScreen;
    // Runs for both connecting and disconnecting, so either one pauses a running race. In the
    // pause menu and on the controls screen it asks for a redraw instead.
    if (IsCurrentScreen({Screen::InGame})) {
        if (neighbours.pauseRace) {
            neighbours.pauseRace();
        }
    } else if (IsCurrentScreen({Screen::PauseMenu, Screen::ControlsScreen})) {
        if (neighbours.redrawControlsScreen) {
            neighbours.redrawControlsScreen();
        }
    }
}

void CF2KVDManager::SendAnalytics(const std::string& name, const nlohmann::json& parameters) const
{
    if (neighbours.sendAnalyticsEvent) {
        neighbours.sendAnalyticsEvent(name, parameters);
    }
}

void CF2KVDManager::OnControllerConnected(const input::ControllerInfo& controller)
{
    engine::Log::Message("Controller connected {0} - {1} ", controller.name, controller.hardwareName);
    RefreshControlsUI();
    if (IsInFTUE() && neighbours.refreshFTUEControls) {
        neighbours.refreshFTUEControls();
    }
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlaySound(SoundNames::ConnectController);
    }
    SendAnalytics("ControllerConnected", {{"ControllerName", controller.name}, {"ControllerHardwareName", controller.hardwareName}});
}

void CF2KVDManager::OnControllerDisconnected()
{
    engine::Log::Message("Controller disconnected");
    RefreshControlsUI();
    if (IsInFTUE() && neighbours.refreshFTUEControls) {
        neighbours.refreshFTUEControls();
    }
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlaySound(SoundNames::DisconnectController);
    }
    SendAnalytics("ControllerDisconnected", nlohmann::json::object());
}

// ---- Every frame ----

void CF2KVDManager::Update()
{
    // Polled first so that a type found in this frame already decides whether tilt may steer. An
    // unset control mode compares unequal to TiltSteering, so tilt stays off then.
    UpdateControllerList();
    if (ConnectedControllerType == ControllerType::None && _areControlsOn && _controlMode == GameConstants::ControlMode::TiltSteering) {
        const float steer = ApplyDeadZone(input::InputSystem::Current().accelerometer.acceleration.x, _tiltDeadZone);
        WriteSteer(steer);
    }
}

// Outside a race the value is dropped and the last one written is kept.
void CF2KVDManager::WriteSteer(float steer)
{
    if (!InRace()) {
        return;
    }
    // Remembered as well as passed to the car: the car's standard input asks ReadForVehicle for
    // steering, and without this it would get the rig's axis instead of this value. It is stored
    // even when there is no car controller to write to.
    _writtenSteer = steer;
    if (vehiclephysics::VehicleController* controller = neighbours.playerCarController ? neighbours.playerCarController() : nullptr) {
        controller->steerInput = steer;
    }
}

// Samples each action once, so that everything handling this frame sees the same state. "Pressed"
// and "released" hold only in the frame of the change, "held" for as long as the button is down.
ControllerFrame CF2KVDManager::ReadFrame(const input::Player& player) const
{
    ControllerFrame frame;
    frame.throttleAxis = player.GetAxis(Throttle);
    frame.brakeAxis = player.GetAxis(Brake);
    frame.steerAxis = player.GetAxis(Steer);
    frame.visorPressed = player.GetButtonDown(CleanVisor);
    frame.fullThrottleHeld = player.GetButton(FullThrottle);
    frame.fullBrakeHeld = player.GetButton(FullBrake);
    frame.pauseResumePressed = player.GetButtonDown(PauseResume);
    frame.pausePressed = player.GetButtonDown(Pause);
    frame.turnAxis = player.GetAxis(Turn);
    frame.nextPressed = player.GetButtonDown(NextPrevious);
    frame.previousPressed = player.GetNegativeButtonDown(NextPrevious);
    frame.confirmPressed = player.GetButtonDown(Confirm);
    frame.confirmReleased = player.GetButtonUp(Confirm);
    frame.backPressed = player.GetButtonDown(Back);
    frame.previousTabReleased = player.GetButtonUp(PreviousTab);
    frame.nextTabReleased = player.GetButtonUp(NextTab);
    frame.helpReleased = player.GetButtonUp(HelpOrGarage);
    frame.profileReleased = player.GetButtonUp(ProfileOrRandomRoom);
    frame.garagePressed = player.GetButtonDown(GarageShortcut);
    frame.helpPressed = player.GetButtonDown(Help);
    frame.profilePressed = player.GetButtonDown(PlayerProfile);
    frame.randomRoomPressed = player.GetButtonDown(JoinRandomRoom);
    // Both pedals share one signed value: brake 0.2 with throttle 0.7 gives -0.7, brake 0.7 with
    // throttle 0.2 gives 0.7, and equal pedals give the brake's value.
    frame.listScrollValue = frame.brakeAxis >= frame.throttleAxis ? frame.brakeAxis : -frame.throttleAxis;
    return frame;
}

void CF2KVDManager::UpdateControllerList()
{
    const input::InputSystem& system = input::InputSystem::Current();
    // The first detection waits until the control map is ready and then runs a single time. Later
    // changes come in through the connect and disconnect listeners.
    if (!_runOnce && system.controls.isReady) {
        _runOnce = true;
        // Stays false until the detection above has run, which keeps the rest of this method from
        // reading anything before that.
        _hasPlayer = ControllerPlayer() != nullptr;
        UpdateControllerStatus();
        if (ConnectedControllerType != ControllerType::None && _hasPlayer) {
            for (int id : ControllerPlayer()->joystickIds) {
                const input::Joystick* joystick = system.FindJoystick(id);
                if (joystick == nullptr) {
                    continue;
                }
                engine::Log::Message("2. ControllerB {0} - {1}", joystick->hardwareIdentifier(), joystick->hardwareName());
                // Unlike the DualShock test, these matches are case-sensitive. A device counts
                // when its name contains "Controller" or its identifier contains "Switch".
                if (!Contains(joystick->hardwareName(), "Controller") && !Contains(joystick->hardwareIdentifier(), "Switch")) {
                    // Listeners were already told of a controller; nothing tells them again.
                    ConnectedControllerType = ControllerType::None;
                    engine::Log::Message("3. ControllerB {0} - {1}", joystick->hardwareIdentifier(), joystick->hardwareName());
                }
                SendAnalytics("ControllerConnected", {{"ControllerName", joystick->hardwareIdentifier()},
                                                      {"ControllerHardwareName", joystick->hardwareName()}});
            }
        }
    }
    if (!_hasPlayer || IsCurrentScreen({UIManager::UIScreen::LoadingScreen})) {
        return;
    }
    const input::Player* player = ControllerPlayer();
    if (player == nullptr) {
        return;
    }
    ControllerFrame frame = ReadFrame(*player);
    if (ConnectedControllerType == ControllerType::None) {
        // The keyboard's keys of the same actions, except while they type into a field; its
        // Escape (back and pause) comes through the event system's cancel, so that a text
        // field or the on-screen keyboard takes it first.
        if (KeysTypeText()) {
            return;
        }
        // Cleared here so that one press of Escape does not act twice, once from this frame and
        // once through the cancel event.
        frame.backPressed = false;
        frame.pauseResumePressed = false;
        Dispatch(frame, true);
        return;
    }
    const bool inRace = InRace();
    if (inRace && _areControlsOn) {
        // The dead zone comes before the sensitivity factor, so the factor does not change its
        // width. Axis 0.6 with dead zone 0.1 and factor 1.5 gives 0.5 * 0.9 * 1.5 = 0.675.
        WriteSteer(ApplyDeadZone(frame.steerAxis, _controllerDeadZone) * _controllerSensitivityMultiplier);
        // The full-brake button counts as an axis at 1: axis 0.3 with the button held gives 1, and
        // letting go returns to 0.3. The throttle works the same way.
        BrakeInput = std::max(frame.brakeAxis, frame.fullBrakeHeld ? 1.0f : 0.0f);
        ThrottleInput = std::max(frame.throttleAxis, frame.fullThrottleHeld ? 1.0f : 0.0f);
        const PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance();
        // Without a preferences manager the setting's built-in default decides.
        const bool screenDirtOn = preferences ? preferences->Prefs.Settings.IsScreenDirtOn : PlayerPreferences::SettingsData{}.IsScreenDirtOn;
        if (frame.visorPressed && screenDirtOn && neighbours.cleanVisor) {
            neighbours.cleanVisor();
        }
    }
    // Runs outside races and with the controls off too, since the menus and the pause screen
    // depend on it.
    Dispatch(frame, IsUsingPCKeyboard());
}

// ---- Rumble ----

void CF2KVDManager::Vibrate(bool onLeft, float strength, float seconds)
{
    if (ConnectedControllerType == ControllerType::None) {
        return;
    }
    const input::Player* player = ControllerPlayer();
    if (player == nullptr || player->joystickIds.empty()) {
        return;
    }
    // One motor gets the strength and the other 0, on the player's first joystick only.
    input::InputSystem::Current().SetVibration(player->joystickIds.front(), onLeft ? strength : 0.0f,
                                               onLeft ? 0.0f : strength, seconds);
}

void CF2KVDManager::RumbleForImpact(engine::Vector3 impactVelocity, bool hasSoftImpactClip)
{
    const ApplicationManager* app = ApplicationManager::Instance();
    // Without an application manager the game counts as not paused.
    if ((app != nullptr && app->IsPaused()) || !IsCurrentScreen({UIManager::UIScreen::InGame})) {
        return;
    }
    // Only the sign of x matters; a purely frontal impact with x = 0 goes to the right motor.
    const bool onLeft = impactVelocity.normalized().x > 0.0f;
    if (hasSoftImpactClip) {
        VibrateHardImpact(onLeft);
    } else {
        VibrateSoftImpact(onLeft);
    }
}

// ---- The cars' standard input ----

vehiclephysics::VehicleInputReading CF2KVDManager::ReadForVehicle() const
{
    const input::TouchControlRig* shown = nullptr;
    // The first shown rig wins, in the order arrows, wheel, tilt. SetControlMode hides all three
    // before showing one, so normally there is at most one.
    for (const engine::Ref<input::TouchControlRig>* rig : {&ArrowControl, &WheelControl, &TiltControl}) {
        if (*rig && (*rig)->isShown()) {
            shown = rig->get();
            break;
        }
    }
    vehiclephysics::VehicleInputReading reading;
    // Whether a value was written decides, not its size: a written 0 from a centred tilt still
    // takes precedence over the rig's axis.
    reading.steer = _writtenSteer ? *_writtenSteer : (shown ? shown->GetAxisValue(input::TouchControlRig::HORIZONTAL) : 0.0f);
    if (ConnectedControllerType != ControllerType::None) {
        reading.throttle = ThrottleInput;
        reading.brake = BrakeInput;
    } else {
        // The rig's one pedal axis: the standard input reads its negative side as brake.
        reading.throttle = shown ? shown->GetAxisValue(input::TouchControlRig::VERTICAL) : 0.0f;
    }
    // Only a rig supplies the handbrake, so it stays 0 while a controller keeps the rigs hidden.
    reading.handbrake = shown && shown->handbrake.pressed ? 1.0f : 0.0f;
    return reading;
}

// ---- Glyphs ----

std::string_view CF2KVDManager::SpriteNameForNavigation(ControllerType type, GameConstants::NavigationKey key)
{
    using Key = GameConstants::NavigationKey;
    // Rows in NavigationKey order: A, B, X, Y, DPad, LBumper, RBumper, Pause.
    static constexpr std::string_view ps4[] = {"PS4_A", "PS4_B", "PS4_X", "PS4_Y", "PS4_DPad", "PS4_LBumper", "PS4_RBumper", "PS4_Pause"};
    static constexpr std::string_view xbox[] = {"Xbox_A", "Xbox_B", "Xbox_X", "Xbox_Y", "Xbox_DPad", "Xbox_LBumper", "Xbox_RBumper", "Xbox_Pause"};
    static constexpr std::string_view nintendo[] = {"Nintendo_A", "Nintendo_B", "Nintendo_X", "Nintendo_Y", "Nintendo_DPad",
                                                    "Nintendo_LBumper", "Nintendo_RBumper", "Nintendo_Pause"};
    static constexpr std::string_view keyboard[] = {"Keyboard_Enter", "Keyboard_ESC", "Keyboard_GarageShortcut",
                                                    "Keyboard_PlayerProfileShortcut", "Keyboard_Arrows", "Keyboard_LeftTab",
                                                    "Keyboard_RightTab", "Keyboard_ESC"};
    const auto index = static_cast<std::size_t>(key);
    // Pause must remain the last key that has a glyph. A key added after it gets an empty name
    // here; a key inserted before it needs a new entry at the same place in all four tables.
    if (index > static_cast<std::size_t>(Key::Pause)) {
        return {};
    }
    switch (type) {
    case ControllerType::PS4: return ps4[index];
    case ControllerType::Xbox: return xbox[index];
    case ControllerType::Nintendo: return nintendo[index];
    case ControllerType::Keyboard: return keyboard[index];
    default: return {};
    }
}

// Names and file names agree: "PS4_A" maps to "Glyphs/PS4_A". "Keyboard_ESC" comes up twice, for B
// and for Pause, and the second pass writes the same path again.
std::map<std::string, std::string, std::less<>> CF2KVDManager::DefaultGlyphSprites()
{
    std::map<std::string, std::string, std::less<>> sprites;
    for (const ControllerType type : {ControllerType::PS4, ControllerType::Xbox, ControllerType::Nintendo, ControllerType::Keyboard}) {
        for (const auto& key : zorvex::EnumMembers<GameConstants::NavigationKey>()) {
            const std::string name(SpriteNameForNavigation(type, key.value));
            sprites[name] = "Glyphs/" + name;
        }
    }
    return sprites;
}

void CF2KVDManager::GetSpriteForNavigation(GameConstants::NavigationKey navigationKey, ui::Image& imageToSet) const
{
    imageToSet.SetEnabled(true);
    if (ConnectedControllerType == ControllerType::None) {
        imageToSet.SetEnabled(false);
        return;
    }
    const auto sprite = GlyphSprites.find(SpriteNameForNavigation(ConnectedControllerType, navigationKey));
    // A glyph missing from the map leaves the image switched on with whatever picture it had
    // before.
    if (sprite != GlyphSprites.end()) {
        imageToSet.sprite = sprite->second;
    }
}

void NavigationElement::OnEnable()
{
    // Refreshed straight away because changes made while the element was disabled did not reach
    // it.
    Refresh();
    if (CF2KVDManager* manager = CF2KVDManager::Instance()) {
        _listener = manager->OnControllerConnectionStatusChange.Add([this] { Refresh(); });
    }
}

void NavigationElement::OnDisable()
{
    // The manager may be gone before the prompt is, as when a scene is torn down; there is nothing
    // to unregister from then.
    if (CF2KVDManager* manager = CF2KVDManager::Instance()) {
        manager->OnControllerConnectionStatusChange.Remove(_listener);
    }
}

void NavigationElement::Refresh()
{
    CF2KVDManager* manager = CF2KVDManager::Instance();
    if (manager != nullptr && NavigationImage) {
        manager->GetSpriteForNavigation(NavigationKey, *NavigationImage);
    }
}

// The rigs are built first so that the manager can be given its references, which have to be in
// place by the time Start checks them.
CF2KVDManager& BuildInputManager(engine::GameObject& object)
{
    const auto child = [&](const char* name) -> engine::GameObject& {
        engine::GameObject& rig = engine::GameObject::Create(name, &object.transform());
        // Each rig's object is hidden before the rig is built on it and stays so until
        // SetControlMode shows it.
        rig.SetActive(false);
        return rig;
    };
    input::TouchControlRig& arrows = input::BuildDirectionalArrowsRig(child("ArrowControl"));
    input::TouchControlRig& wheel = input::BuildVirtualWheelRig(child("WheelControl"));
    input::TouchControlRig& tilt = input::BuildTiltRig(child("TiltControl"));
    CF2KVDManager& manager = object.AddComponent<CF2KVDManager>();
    manager.ArrowControl = &arrows;
    manager.ArrowControlRectTransform = &arrows.transform();
    manager.WheelControl = &wheel;
    manager.WheelControlRectTransform = &wheel.transform();
    manager.TiltControl = &tilt;
    manager.TiltControlRectTransform = &tilt.transform();
    // The steering wheel is a part of the wheel rig, held separately so that SetControlMode can
    // set its turn angle.
    manager.TouchSteeringWheelControl = wheel.wheel.get();
    return manager;
}
