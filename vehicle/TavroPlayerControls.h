#pragma once

// The racing package's human-driver input: every frame it turns keys, analogue axes and virtual
// buttons, or the phone's on-screen controls and tilt, into smoothed steering, throttle, brake,
// handbrake and clutch (the `Car` record) and writes them into the car's hub, where the car's
// physics and the computer driver pick them up. It also forwards gear shifts, engine start,
// nitro and the siren, and drives a gear shifter of one button per gear.
//
// Paths: keys (KeyPath), axes and buttons (AnaloguePath), on-screen controls and tilt
// (MobilePath); the touch handlers live in TavroPlayerControlsTouch.cpp. Inputs come from the
// input layer's named axes, virtual buttons and engine key codes (platform/input/NamedInputs.h).

#include "platform/engine/Engine.h"
#include "platform/math/Vector2.h"
#include "race/TavroControlAsigment.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Rigidbody;
}
namespace ui {
class Image;
class RectTransform;
class PointerEventData;
} // namespace ui
class TavroCarControllInput;
class TavroDrivetrain;

class TavroPlayerControls : public engine::Behaviour, public TavroControlAsigment {
public:
    using ControlType = TavroPlayerControlType;
    using TavroAnalogueRawInputs = ::TavroAnalogueRawInputs;
    enum class MobileType { AccelerometerX = 0, AccelerometerY = 1, TouchSteering = 2, ButtonsSteering = 3 };
    enum class TouchSteeringType { Static = 0, Dynamic = 1 };
    enum class TouchSteeringSpaceType { LocalSpace = 0, WorldSpace = 1 };
    enum class ParameterType { Float = 0, Integer = 1, String = 2, SceneObject = 3, Vector3 = 4, Vector2 = 5, Vector4 = 6 };

    // The shaped control values.
    struct car {
        float brake = 0.0f;
        float throttle = 0.0f;
        float throttleInput = 0.0f;
        float throttleInput1 = 0.0f;
        float brakeInput = 0.0f;
        float steering = 0.0f;
        float handbrake = 0.0f;
        int brakeLightIndex = 0;
        float lastShiftTime = 0.0f;

        float Brake() const { return brake; }
        void Brake(float v) { brake = v; }
        float Throttle() const { return throttle; }
        void Throttle(float v) { throttle = v; }
        float ThrottleInput() const { return throttleInput; }
        void ThrottleInput(float v) { throttleInput = v; }
        float ThrottleInput1() const { return throttleInput1; }
        void ThrottleInput1(float v) { throttleInput1 = v; }
        float BrakeInput() const { return brakeInput; }
        void BrakeInput(float v) { brakeInput = v; }
        float Steering() const { return steering; }
        void Steering(float v) { steering = v; }
        float Handbrake() const { return handbrake; }
        void Handbrake(float v) { handbrake = v; }
        float LastShiftTime() const { return lastShiftTime; }
        void LastShiftTime(float v) { lastShiftTime = v; }
    };

    // An extra on-screen button, carried for the designer.
    struct TavroAditionalButtons {
        engine::Ref<ui::Image> gt_button;
        std::string texture;
        engine::Ref<engine::GameObject> targetObject;
        std::string targetFunction;
        std::string paramFunction;
        engine::Vector2 size, position;
        float alpha = 0.35f;
        float alphaDown = 1.0f;
        bool pressed = false;
        ParameterType parameterType = ParameterType::Float;
    };

    // One touch layout (TavroPlayerControlsTouch.cpp uses it).
    struct TavroMobileControlers {
        std::string layoutName = "New Layout";
        engine::Ref<engine::GameObject> layoutObject;
        bool autoResize = false;
        engine::Vector2 autoResizeBaseResolution{1024.0f, 768.0f};
        MobileType mobileType = MobileType::TouchSteering;
        std::string accelIcon, brakeIcon, handBrakeIcon, shiftUpIcon, shiftDwnIcon, touchSteering, rbuttonSteering,
            lbuttonSteering, clutchIcon, nitroIcon;
        float accelAlpha = 0.35f, accelAlphaDown = 0.35f;
        float brakeAlpha = 0.35f, brakeAlphaDown = 0.35f;
        float handBrakeAlpha = 0.35f, handBrakeAlphaDown = 0.35f;
        float shiftUpAlpha = 0.35f, shiftUpAlphaDown = 0.35f;
        float shiftDownAlpha = 0.35f, shiftDownAlphaDown = 0.35f;
        float touchSteeringAlpha = 0.35f, touchSteeringAlphaDown = 0.35f;
        TouchSteeringType touchSteeringType = TouchSteeringType::Dynamic;
        TouchSteeringSpaceType touchSteeringSpaceType = TouchSteeringSpaceType::LocalSpace;
        float rbuttonSteeringAlpha = 0.35f, rbuttonSteeringAlphaDown = 0.35f;
        float lbuttonSteeringAlpha = 0.35f, lbuttonSteeringAlphaDown = 0.35f;
        float clutchAlpha = 0.35f, clutchAlphaDown = 0.35f;
        float nitroAlpha = 0.35f, nitroAlphaDown = 0.35f;
        engine::Vector2 clutchPos, clutchSize{50, 50}, nitroPos, nitroSize{50, 50}, accelPos, accelSize{50, 50}, brakePos,
            brakeSize{50, 50}, handBrakePos, handBrakeSize{50, 50}, shiftUpPos, shiftUpSize{50, 50}, shiftDownPos,
            shiftDownSize{50, 50}, touchSteeringPos, touchSteeringSize{50, 50};
        engine::Vector2 touchSteeringSectorPos, touchSteeringSectorSize{250, 250};
        bool testSector = false;
        float touchSteeringMaxAngle = 90.0f;
        float touchSteeringLength = 90.0f;
        bool accelerometerSettings = false;
        engine::Vector2 rbuttonSteeringPos, rbuttonSteeringSize{50, 50}, lbuttonSteeringPos, lbuttonSteeringSize{50, 50};
        float accelerometerDeadZone = 0.01f;
        engine::Ref<ui::RectTransform> rTouchStrSector;
        bool wasLastTouchStr = false;
        float AccelerometerUpdateInterval = 1.0f / 60.0f;
        float LowPassKernelWidthInSeconds = 1.0f;
        float steerSensitivity = 1.0f;
        engine::Vector2 touchSteeringFirstHitPos{-1.0f, -1.0f};
        float LowPassFilterFactor = 0.0f;
        float lowPassValue = 0.0f;
        engine::Ref<ui::Image> gt_accel, gt_brake, gt_handBrake, gt_shiftUp, gt_shiftDwn, gt_touchSteering,
            gt_rbuttonSteering, gt_lbuttonSteering, gt_clutch, gt_nitro;
        std::vector<TavroAditionalButtons> customButtons;
    };

    // The tuning, axis, button and key names, filters and gear shifter come from the control
    // set (TavroControlAsigment), field for field. The rest is this component's own:
    bool tractionControl = true; // carried for the designer
    engine::Ref<TavroCarControllInput> carInputs;
    car Car;
    engine::Ref<TavroDrivetrain> drivetrain;
    engine::Ref<engine::Transform> myTransform;
    float clutchInput = 0.0f; // engagement: falls while the clutch is held
    std::vector<TavroMobileControlers> mobileControls;
    // On-screen button states; lastUpB / lastDownB mark a shift done for the current press.
    bool brake = false, throttle = false, upB = false, lastUpB = false, downB = false, lastDownB = false,
         handBrake = false, rSteer = false, lSteer = false, clutchs = false, nitro = false;
    bool overrideNitroInput = false;
    bool isAISystemActive = false;
    float throttleButtonInput = 0.0f;
    float throttleAxisInput = 0.0f;
    float brakeButtonInput = 0.0f;
    float brakeAxisInput = 0.0f;
    engine::Ref<engine::Rigidbody> body;
    float steer = 0.0f; // steering request from touch, tilt or buttons, -1..1

    // ---- Tuning accessors ----
    float GetThrottleTime() const { return throttleTime; }
    void SetThrottleTime(float v) { throttleTime = v; }
    float GetThrottleTimeTraction() const { return throttleTimeTraction; }
    void SetThrottleTimeTraction(float v) { throttleTimeTraction = v; }
    float GetThrottleReleaseTime() const { return throttleReleaseTime; }
    void SetThrottleReleaseTime(float v) { throttleReleaseTime = v; }
    float GetThrottleReleaseTimeTraction() const { return throttleReleaseTimeTraction; }
    void SetThrottleReleaseTimeTraction(float v) { throttleReleaseTimeTraction = v; }
    float GetSteerTime() const { return steerTime; }
    void SetSteerTime(float v) { steerTime = v; }
    float GetVeloSteerTime() const { return veloSteerTime; }
    void SetVeloSteerTime(float v) { veloSteerTime = v; }
    float GetSteerReleaseTime() const { return steerReleaseTime; }
    void SetSteerReleaseTime(float v) { steerReleaseTime = v; }
    float GetVeloSteerReleaseTime() const { return veloSteerReleaseTime; }
    void SetVeloSteerReleaseTime(float v) { veloSteerReleaseTime = v; }
    float GetSteerCorrectionFactor() const { return steerCorrectionFactor; }
    void SetSteerCorrectionFactor(float v) { steerCorrectionFactor = v; }

    // Binds the touch layouts and seeds the filters (run by the start-up).
    void InitializeInputs();
    // Moves lowPassValue a fraction factor (clamped to 0..1) of the way to input.
    static float LowPassFilterAccelerometer(float input, float& lowPassValue, float factor);
    // v outside +-deadZone: gain x sign(v) x (|v| - deadZone) / (1 - deadZone); else 0.
    static float DeadZone(float v, float deadZone, float gain);
    // The steering ramp: moves Car.steering towards target over this frame.
    void SteeringRamp(float target, float frameTime);

    // ---- On-screen controls (TavroPlayerControlsTouch.cpp) ----
    void ThrottleMobile(bool pressed);
    void BrakeMobile(bool pressed);
    void HandbrakeMobile(bool pressed);
    void ClutchMobile(bool pressed);
    void NitroMobile(bool pressed);
    void RightSteerMobile(bool pressed);
    void LeftSteerMobile(bool pressed);
    void ShiftUpMobile(bool pressed);
    void ShiftDownMobile(bool pressed);
    void OnPointerDown(ui::PointerEventData& data);
    void OnDrag(ui::PointerEventData& data);
    void OnPointerUp(ui::PointerEventData& data);
    void GlobalSteerCalculation(engine::Vector3 point);
    void ClearCurrentMobileInput();
    static void ChangeAlpha(ui::Image* image, float alphaDown, float alphaUp, bool pressed);
    static void AddEventTriggerComponent(ui::RectTransform& button, std::function<void()> pressed,
                                         std::function<void()> released);
    static void AddEventTriggerComponent(ui::RectTransform& button, std::function<void(ui::PointerEventData&)> pressed,
                                         std::function<void(ui::PointerEventData&)> released,
                                         std::function<void(ui::PointerEventData&)> drag);

    void Start() override;
    void Update() override;

private:
    void FrameStep(float frameTime);
    void KeyPath(float frameTime);
    void AnaloguePath(float frameTime);
    void MobilePath(float frameTime);
    void HubWrites();
    // Pedal-like ramps: rise or fall by frame time over a time, clamped to 0..1.
    static float Ramp(float value, bool rising, float riseTime, float fallTime, float frameTime);
    float BrakeRamp(float value, bool pressed, float frameTime) const;
    float Filtered(TavroAnalogueRawInputs& record, float input) const;
    TavroMobileControlers* SelectedLayout();
    void BindLayout(TavroMobileControlers& layout);
    struct ScreenButton;
    void PressScreenButton(bool& state, const ScreenButton& button, bool pressed);
};
