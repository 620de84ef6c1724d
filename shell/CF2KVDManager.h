#pragma once

#include "foundation/GameConstants.h"
#include "foundation/KVDSingleton.h"
#include "foundation/PlayerPreferences.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TouchControlRig.h"
#include "platform/vehiclephysics/VehicleStandardInput.h"
#include "shell/ControllerScreenCalls.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vehiclephysics {
class VehicleController;
}
namespace ui {
class Image;
}

// One frame's controller readings, for the menus and the in-race screens.
struct ControllerFrame {
    float throttleAxis = 0.0f;    // action 0
    float brakeAxis = 0.0f;       // action 1
    float steerAxis = 0.0f;       // action 3
    bool visorPressed = false;    // action 4
    bool fullThrottleHeld = false; // action 5
    bool fullBrakeHeld = false;   // action 6
    bool pauseResumePressed = false; // action 7
    bool pausePressed = false;    // action 8
    float turnAxis = 0.0f;        // action 18
    bool nextPressed = false;     // action 22, positive side
    bool previousPressed = false; // action 22, negative side
    bool confirmPressed = false;  // action 23
    bool confirmReleased = false;
    bool backPressed = false;     // action 24
    bool previousTabReleased = false; // action 25
    bool nextTabReleased = false; // action 26
    bool helpReleased = false;    // action 29
    bool profileReleased = false; // action 30
    bool garagePressed = false;   // action 31
    bool helpPressed = false;     // action 32
    bool profilePressed = false;  // action 33
    bool randomRoomPressed = false; // action 34
    // The brake axis when it is at least the throttle axis, else minus the throttle axis.
    float listScrollValue = 0.0f;
};

// The one place where the player's hands reach the game: the three touch rigs and their
// sensitivity settings, tilt steering, the game controller of player 0 (its type, its reading
// every frame, the player's car driven from it, rumble), and the controller's buttons turned
// into screen calls. It is also the default input source of every car's standard input.
class CF2KVDManager : public KVDSingleton<CF2KVDManager> {
public:
    static constexpr std::string_view HORIZONTAL_BINDING = "Horizontal";

    // Player 0's action ids in the control map.
    enum ActionId : int {
        Throttle = 0,
        Brake = 1,
        Steer = 3,
        CleanVisor = 4,
        FullThrottle = 5,
        FullBrake = 6,
        PauseResume = 7,
        Pause = 8,
        Turn = 18,
        NextPrevious = 22,
        Confirm = 23,
        Back = 24,
        PreviousTab = 25,
        NextTab = 26,
        HelpOrGarage = 29,
        ProfileOrRandomRoom = 30,
        GarageShortcut = 31,
        Help = 32,
        PlayerProfile = 33,
        JoinRandomRoom = 34,
    };

    // What the manager needs of the race scene, the race and front-end screens, the first-time
    // flow and analytics, which sit above the shell or do not offer these calls yet. The boot
    // scene wires them; an unset one reads as "no player car" and does nothing when called.
    struct Neighbours {
        std::function<bool()> playerCarExists;                                   // PlayerAPI.Instance
        std::function<vehiclephysics::VehicleController*()> playerCarController; // PlayerAPI.Instance.VechicleControllerInstance
        std::function<void()> pauseRace;            // InGameScreenUI.OnPauseButtonClick
        std::function<void()> cleanVisor;           // InGameScreenUI.OnVisorButtonClick
        std::function<void()> nextCamera;           // InGameScreenUI.OnCameraButtonClick
        std::function<void(float)> scrollResults;   // EndOfRaceUI.UpdateScroll
        std::function<void()> redrawControlsScreen; // ControlsUI.RefreshVisuals
        std::function<void()> refreshFTUEControls;  // FTUEUI.RefreshControlsUI and RefreshSkipButtonNavigation
        std::function<void(const std::string& eventName, const nlohmann::json& parameters)> sendAnalyticsEvent;
    };

    // Scene references; the first seven must be set when the component starts.
    engine::Ref<input::TouchControlRig> ArrowControl;
    engine::Ref<engine::Transform> ArrowControlRectTransform;
    engine::Ref<input::TouchControlRig> WheelControl;
    engine::Ref<engine::Transform> WheelControlRectTransform;
    engine::Ref<input::TouchControlRig> TiltControl;
    engine::Ref<engine::Transform> TiltControlRectTransform;
    engine::Ref<input::TouchSteeringWheel> TouchSteeringWheelControl;
    // Curves over [0, 1]: the reduction for a negative controller sensitivity and the gain for a
    // positive one.
    std::function<float(float)> ExternalControllerLowSensitivityCurve = [](float t) { return 0.5f * t; };
    std::function<float(float)> ExternalControllerHighSensitivityCurve = [](float t) { return t; };

    // The glyph pictures by field name ("PS4_A" ... "Keyboard_RightTab"): resource paths.
    std::map<std::string, std::string, std::less<>> GlyphSprites = DefaultGlyphSprites();

    Neighbours neighbours;
    ControllerScreenCalls screenCalls;

    // ---- Control mode ----
    void SetControlMode(GameConstants::ControlMode mode);
    void SetControlMode();
    std::optional<GameConstants::ControlMode> CurrentControlMode() const { return _controlMode; }
    void DisableAllControls(bool resetControlMode);
    void EnableControls() { _areControlsOn = true; }

    // ---- Plain properties ----
    bool AreControlsOn() const { return _areControlsOn; }
    void SetAreControlsOn(bool on) { _areControlsOn = on; }
    float ThrottleInput = 0.0f;
    float BrakeInput = 0.0f;
    GameConstants::ExternalControllerType ConnectedControllerType = GameConstants::ExternalControllerType::None;
    bool IsUsingPCKeyboard() const { return ConnectedControllerType == GameConstants::ExternalControllerType::Keyboard; }
    bool IsUsingController() const;
    float ControllerSensitivityMultiplier() const { return _controllerSensitivityMultiplier; }
    float ControllerDeadZone() const { return _controllerDeadZone; }
    float TiltDeadZone() const { return _tiltDeadZone; }

    engine::Event<> OnControllerConnectionStatusChange;

    // ---- Rumble ----
    void VibrateSoftImpact(bool onLeft) { Vibrate(onLeft, 0.2f, 0.025f); }
    void VibrateHardImpact(bool onLeft) { Vibrate(onLeft, 0.3f, 0.05f); }

    // The impact sound of a car asks for this: hard rumble when the car's sound has a soft-impact
    // clip, soft otherwise, on the left motor when the impact pushes to the right; only while
    // the game is not paused and the in-race screen shows.
    void RumbleForImpact(engine::Vector3 impactVelocity, bool hasSoftImpactClip);

    // The keyboard's Escape when no game controller is connected (the controller's own back is
    // read by UpdateControllerList): the same back, pause and resume as the controller's.
    void BackFromKeyboard();

    // One frame's readings turned into the current screen's calls: in a race the pause, resume,
    // camera and results list; in the menus popups closed, shortcuts, text fields, tabs, lists
    // and the car turned, then Back. Without a game controller the keyboard's keys of the same
    // actions drive it (its Escape through BackFromKeyboard, so that a field takes it first).
    void Dispatch(const ControllerFrame& frame, bool keyboard);

    // ---- Controller status ----
    void UpdateControllerStatus();
    void RefreshControlsUI();
    void UpdateControllerList();

    // The name of the glyph field shown for a key with a controller type ("PS4_A",
    // "Keyboard_ESC", ...); empty for None.
    static std::string_view SpriteNameForNavigation(GameConstants::ExternalControllerType type,
                                                    GameConstants::NavigationKey key);
    static std::map<std::string, std::string, std::less<>> DefaultGlyphSprites();
    // Switches the image on and shows the key's glyph for the connected controller; with none
    // the image is switched off again.
    void GetSpriteForNavigation(GameConstants::NavigationKey navigationKey, ui::Image& imageToSet) const;

    // The dead-zone shaping of tilt and controller steering.
    static float ApplyDeadZone(float value, float deadZone);
    // The arrows' rise time in seconds for a sensitivity, and the wheel's turn angle in degrees.
    static float ArrowRiseTime(float sensitivity);
    static float WheelTurnAngle(float sensitivity);
    float ControllerMultiplier(float sensitivity) const;

    // Checks the references, sets up the game's controls in the controller-input layer, listens
    // for controllers and becomes the cars' default input source.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    class VehicleSource;

    // The stored entry of a mode; the default entry when the preferences have none.
    PlayerPreferences::SettingsData::ControlSensitivity Sensitivity(GameConstants::ControlMode mode) const;
    input::Player* ControllerPlayer() const;
    ControllerFrame ReadFrame(const input::Player& player) const;
    void WriteSteer(float steer);
    void Vibrate(bool onLeft, float strength, float seconds);
    void OnControllerConnected(const input::ControllerInfo& controller);
    void OnControllerDisconnected();
    void SendAnalytics(const std::string& name, const nlohmann::json& parameters) const;
    bool InRace() const { return neighbours.playerCarExists && neighbours.playerCarExists(); }
    void DispatchInRace(const ControllerFrame& frame);
    void DispatchInMenus(const ControllerFrame& frame, bool keyboard);
    // Step 5 of the menus' list: the current screen's own buttons; false when Back must not
    // go on to the top bar.
    bool DispatchToMenuScreen(const ControllerFrame& frame, bool keyboard);
    void ShowRig(input::TouchControlRig* rig);
    vehiclephysics::VehicleInputReading ReadForVehicle() const;

    std::optional<GameConstants::ControlMode> _controlMode;
    bool _runOnce = false;
    bool _hasPlayer = false;
    float _controllerSensitivityMultiplier = 1.0f;
    float _tiltDeadZone = 0.0f;
    float _controllerDeadZone = 0.0f;
    bool _areControlsOn = false;
    // The steering this manager wrote last (tilt or controller), which the standard input then
    // reads back in place of the hidden rigs' axis.
    std::optional<float> _writtenSteer;
    std::shared_ptr<VehicleSource> _vehicleSource;
    engine::Event<const input::ControllerInfo&>::ListenerId _connectedListener = 0;
    engine::Event<const input::ControllerInfo&>::ListenerId _disconnectedListener = 0;
};

// An on-screen prompt showing one key's glyph, kept up to date as controllers come and go.
class NavigationElement : public engine::MonoBehaviour {
public:
    engine::Ref<ui::Image> NavigationImage;
    GameConstants::NavigationKey NavigationKey = GameConstants::NavigationKey::A;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();
    engine::Event<>::ListenerId _listener = 0;
};

// The manager with its scene: the arrow, wheel and tilt rigs as hidden children "ArrowControl",
// "WheelControl" and "TiltControl" of the object, and its references set.
CF2KVDManager& BuildInputManager(engine::GameObject& object);
