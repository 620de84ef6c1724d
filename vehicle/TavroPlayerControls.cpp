/*
 * Reads keys, buttons, axes or touch state each frame and shapes them into steering, throttle,
 * brake, handbrake and clutch values for the car's hub. Start finds the components on the root
 * object and seeds the input filters; Update then runs FrameStep, which picks one path by
 * controlType. The paths move values kept in Car and clutchInput through ramps and filters, so
 * both carry state from frame to frame, and pass the results on through HubWrites. They
 * dereference carInputs on the strength of FrameStep's test, so they must not be called without
 * it.
 */
#include "vehicle/TavroPlayerControls.h"

#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widgets.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "vehicle/TavroDrivetrain.h"
#include "vehicle/TavroUIMobileControls.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kSmallest = std::numeric_limits<float>::denorm_min();

const input::NamedInputs& Named()
{
    return input::InputSystem::Current().named;
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

// ---------------------------------------------------------------- shaping helpers

float TavroPlayerControls::LowPassFilterAccelerometer(float input, float& lowPassValue, float factor)
{
    // Moves the stored value a share of the way to the input: from 0.2 towards 1 with factor 0.25
    // gives 0.4. The step is per call, not per second, and the clamp prevents overshoot.
    lowPassValue += (input - lowPassValue) * Clamp01(factor);
    return lowPassValue;
}

// Rescales what lies outside the zone so the output starts from 0 at its edge instead of jumping.
// With a zone of 0.2 and gain 1, an input of 0.6 gives 0.4 / 0.8 = 0.5. deadZone must stay below
// 1.
float TavroPlayerControls::DeadZone(float v, float deadZone, float gain)
{
    if (v > deadZone || v < -deadZone) {
        return gain * engine::Mathf::Sign(v) * (std::fabs(v) - deadZone) / (1.0f - deadZone);
    }
    return 0.0f;
}

// The times are seconds for the full 0 to 1 travel: with a riseTime of 0.5, a frame of 0.02 s adds
// 0.04.
float TavroPlayerControls::Ramp(float value, bool rising, float riseTime, float fallTime, float frameTime)
{
    return Clamp01(rising ? value + frameTime / riseTime : value - frameTime / fallTime);
}

float TavroPlayerControls::BrakeRamp(float value, bool pressed, float frameTime) const
{
    // A gripping drivetrain brakes on the throttle's times, a slipping one (or none) on the
    // traction times.
    const bool grips = drivetrain && drivetrain->slipRatio < 0.2f;
    return grips ? Ramp(value, pressed, throttleTime, throttleReleaseTime, frameTime)
                 : Ramp(value, pressed, throttleTimeTraction, throttleReleaseTimeTraction, frameTime);
}

float TavroPlayerControls::Filtered(TavroAnalogueRawInputs& record, float input) const
{
    // Recomputed on each call, so changed record settings take effect at once. The filter's memory
    // lives in the record, so two axes must not share one.
    record.LowPassFilterFactor = record.updateInterval / record.LowPassKernelWidthInSeconds;
    return LowPassFilterAccelerometer(input, record.lowPassValue, record.LowPassFilterFactor);
}

void TavroPlayerControls::SteeringRamp(float target, float frameTime)
{
    float& s = Car.steering;
    if (target == s) return;
    engine::Vector3 velocity = body ? body->velocity() : engine::Vector3::zero;
    const float speed = velocity.magnitude();
    // The steering that lines the wheels up with the direction of travel, as a share of full lock.
    float aligned = 0.0f;
    const float lock = carInputs ? carInputs->maxSteerLock : 0.0f;
    if (speed >= 1.0f && lock != 0.0f) {
        const engine::Vector3 forward = myTransform ? myTransform->forward() : transform().forward();
        // Travel to the right of the nose makes y negative, and the negative divisor turns that
        // into steering to the right. With a 30 degree lock and a 15 degree slide, asin gives
        // -0.262, divided by -0.524 is 0.5. Below 1 m/s the direction is too uncertain and aligned
        // stays 0.
        const float y = engine::Vector3::Cross(velocity / speed, forward).y;
        aligned = std::asin(std::clamp(y, -1.0f, 1.0f)) / (lock * -0.017453292f);
    }
    // Seconds from centre to full lock and back, growing with speed so that the steering is calmer
    // on a fast car. With steerTime 0.1 and veloSteerTime 0.05, 20 m/s gives 1.1 s.
    const float steerPeriod = steerTime + speed * veloSteerTime;
    const float releasePeriod = steerReleaseTime + speed * veloSteerReleaseTime;
    if (target < s) {
        // Moving left from the right-hand side is a return to centre and uses the release period.
        // If this also brings the wheels nearer the direction of travel, it speeds up: at s 0.5,
        // aligned -0.25 and a correction factor of 2, the rate is multiplied by 2.5. The other
        // branch mirrors this.
        float rate = 1.0f / (s > 0.0f ? releasePeriod : steerPeriod);
        if (s > aligned) rate *= 1.0f + (s - aligned) * steerCorrectionFactor;
        s = std::max(s - rate * frameTime, target);
    } else {
        float rate = 1.0f / (s < 0.0f ? releasePeriod : steerPeriod);
        if (s < aligned) rate *= 1.0f + (aligned - s) * steerCorrectionFactor;
        s = std::min(s + rate * frameTime, target);
    }
}

// ---------------------------------------------------------------- start-up

void TavroPlayerControls::Start()
{
    engine::Transform& root = transform().root();
    body = root.GetComponent<engine::Rigidbody>();
    const TavroCarControllerAI* ai = root.GetComponent<TavroCarControllerAI>();
    isAISystemActive = ai && ai->enabled();
    carInputs = root.GetComponent<TavroCarControllInput>();
    drivetrain = root.GetComponent<TavroDrivetrain>();
    Car = car{};
    myTransform = &root;
    // Runs after carInputs is looked up, because the pilot flag and the digital flag decide what
    // gets set up.
    InitializeInputs();
    // A ramp time of 0 completes in one frame.
    for (float* time : {&handbrakeTime, &handbrakeReleaseTime, &throttleTime, &throttleReleaseTime, &clutchTime,
                        &clutchReleaseTime, &steerTime, &steerReleaseTime}) {
        // A tiny divisor instead of 0 matters when the frame time is 0 as well: 0 / 0 is NaN and
        // would pass through the clamp, while 0 over a tiny number is 0.
        if (*time == 0.0f) *time = kSmallest;
    }
}

void TavroPlayerControls::InitializeInputs()
{
    const bool pilot = carInputs && carInputs->carPilot;
    if (controlType == ControlType::Mobile && pilot) {
        TavroUIMobileControls* holder = TavroUIMobileControls::Instance();
        if (!holder) return;
        mobileControls = holder->mobileControlsLayouts;
        if (TavroMobileControlers* layout = SelectedLayout()) {
            if (layout->layoutObject) layout->layoutObject->SetActive(true);
            BindLayout(*layout);
        }
    }
    if (TavroMobileControlers* layout = SelectedLayout()) {
        const engine::Vector3 acceleration = input::InputSystem::Current().accelerometer.acceleration;
        if (layout->mobileType == MobileType::AccelerometerX || layout->mobileType == MobileType::AccelerometerY) {
            // Starting the filter at the present tilt avoids a drift from its old value to the
            // real one over the first frames.
            layout->lowPassValue = layout->mobileType == MobileType::AccelerometerX ? acceleration.x : acceleration.y;
            layout->LowPassFilterFactor = layout->AccelerometerUpdateInterval / layout->LowPassKernelWidthInSeconds;
        }
    }
    const bool digital = carInputs && carInputs->controllerInputDigital;
    // The same choice FrameStep makes: Analogue reads axes whatever the digital flag says, and
    // only Old_Previus_Version consults it.
    const bool analogue =
        controlType == ControlType::Analogue || (controlType == ControlType::Old_Previus_Version && !digital);
    if (!analogue) return;
    const std::pair<TavroAnalogueRawInputs*, const std::string*> axes[] = {
        {&steerRawInput, &steeringAxis}, {&throttleRawInput, &throttleAxis}, {&brakeRawInput, &brakeAxis},
        {&clutchRawInput, &clutchAxis}};
    for (const auto& [record, axis] : axes) {
        if (!record->analogRawInputs) continue;
        record->lowPassValue = Named().GetAxis(*axis);
        record->LowPassFilterFactor = record->updateInterval / record->LowPassKernelWidthInSeconds;
    }
}

TavroPlayerControls::TavroMobileControlers* TavroPlayerControls::SelectedLayout()
{
    // An empty list also ends here, as index 0 is already out of range. The returned pointer goes
    // stale once mobileControls is reassigned.
    if (mobileControlSelected < 0 || mobileControlSelected >= static_cast<int>(mobileControls.size())) return nullptr;
    return &mobileControls[static_cast<std::size_t>(mobileControlSelected)];
}

// ---------------------------------------------------------------- frame step

void TavroPlayerControls::Update()
{
    FrameStep(engine::Time::deltaTime());
}

void TavroPlayerControls::FrameStep(float frameTime)
{
    if (carInputs && carInputs->auto3 && useGearShifter) useGearShifter = false;
    // A paused game or External control clears the values and returns before HubWrites, so the
    // hub's own inputs are not overwritten with these zeros.
    if (engine::Time::timeScale() == 0.0f || controlType == ControlType::External) {
        Car.steering = Car.handbrake = Car.brake = Car.throttle = Car.throttleInput = Car.throttleInput1 = 0.0f;
        return;
    }
    if (!carInputs || !carInputs->carPilot) return;
    // Ramp builds on the previous value, so a NaN would otherwise persist from frame to frame.
    if (std::isnan(Car.handbrake)) Car.handbrake = 0.0f;
    switch (controlType) {
    case ControlType::Old_Previus_Version:
        if (carInputs->controllerInputDigital) {
            KeyPath(frameTime);
        } else {
            AnaloguePath(frameTime);
        }
        break;
    case ControlType::Analogue: AnaloguePath(frameTime); break;
    case ControlType::Keyboard: KeyPath(frameTime); break;
    case ControlType::Mobile:
        if (!mobileControls.empty()) MobilePath(frameTime);
        break;
    case ControlType::External: break;
    }
}

void TavroPlayerControls::HubWrites()
{
    // auto2, auto1 and auto3 withhold steering, brake and throttle one by one, leaving the hub's
    // value to whatever else sets it. The handbrake goes through regardless.
    TavroCarControllInput& hub = *carInputs;
    if (!hub.auto2) hub.inputSteer = Car.steering;
    if (!hub.auto1) hub.brake(Car.brake);
    if (!hub.auto3) hub.inputTorque(Car.throttle);
    hub.handbrake = Car.handbrake;
}

void TavroPlayerControls::KeyPath(float frameTime)
{
    const input::NamedInputs& named = Named();
    TavroCarControllInput& hub = *carInputs;
    // With both keys held, right wins.
    const float target = named.GetKey(rightKey) ? 1.0f : (named.GetKey(leftKey) ? -1.0f : 0.0f);
    SteeringRamp(target, frameTime);
    if (!overrideNitroInput) hub.activateNitro = named.GetKey(nitroKey);

    if (named.GetKey(altThrottleKey)) {
        Car.throttle = Ramp(Car.throttle, true, throttleTime, throttleReleaseTime, frameTime);
        Car.throttleInput += frameTime / throttleTime;
    } else if (named.GetKey(throttleKey)) {
        if (Car.throttleInput < 0.0f) Car.throttleInput = 0.0f;
        Car.throttle = Ramp(Car.throttle, true, throttleTime, throttleReleaseTime, frameTime);
        Car.throttleInput += frameTime / throttleTime;
    } else {
        Car.throttle = Ramp(Car.throttle, false, throttleTime, throttleReleaseTime, frameTime);
    }
    Car.brake = BrakeRamp(Car.brake, named.GetKey(brakesKey), frameTime);
    Car.handbrake = Ramp(Car.handbrake, named.GetKey(handbrakeKey), handbrakeTime, handbrakeReleaseTime, frameTime);
    // The clutch runs the other way from the pedals: 1 is closed, and pressing the key lowers it.
    // That is why the condition is negated and clutchReleaseTime stands in the rising place. With
    // a clutchTime of 0.5, a manual gearbox's limit of 0.3 is passed after 0.35 s.
    clutchInput = Ramp(clutchInput, !named.GetKey(clutchKey), clutchReleaseTime, clutchTime, frameTime);

    if (named.GetKeyDown(shiftUpKey)) hub.shiftUp();
    if (named.GetKeyDown(shiftDownKey)) hub.shiftDown();
    if (named.GetKeyDown(startEngineKey)) hub.StartEngine();
    HubWrites();
    hub.inputClutch = clutchInput;
    if (named.GetKeyDown(activateSirenKey)) hub.activatePoliceSiren = !hub.activatePoliceSiren;
}

void TavroPlayerControls::AnaloguePath(float frameTime)
{
    const input::NamedInputs& named = Named();
    TavroCarControllInput& hub = *carInputs;
    // Raw steering follows the filtered axis directly; otherwise the axis or keys only set a
    // target, and SteeringRamp limits how fast it is approached.
    if (steerRawInput.analogRawInputs) {
        const float v = Filtered(steerRawInput, named.GetAxis(steeringAxis));
        Car.steering = DeadZone(v, steerRawInput.deadZone, steerRawInput.sensitivity);
    } else {
        const float target =
            named.GetKey(rightKey) ? 1.0f : (named.GetKey(leftKey) ? -1.0f : named.GetAxis(steeringAxis));
        SteeringRamp(target, frameTime);
    }
    const bool clutchHeld = named.GetButton(clutchButton);

    // Pedal axes rest at -1 (platform/input/NamedInputs.h), so a pedal at rest reads 0 here.
    if (combinedAxisPedals) {
        // Only the positive half of each axis counts here; a negative reading becomes 0.
        if (!overrideThrottleAxis) Car.throttleInput = Clamp01(named.GetAxis(throttleAxis));
        if (!overrideBrakeAxis) Car.throttleInput1 = Clamp01(named.GetAxis(brakeAxis));
    } else {
        // Maps -1, 0 and 1 to 0, 0.5 and 1.
        Car.throttleInput = std::clamp((named.GetAxis(throttleAxis) + 1.0f) * 0.5f, -1.0f, 1.0f);
        Car.throttleInput1 = std::clamp((named.GetAxis(brakeAxis) + 1.0f) * 0.5f, -1.0f, 1.0f);
    }
    throttleButtonInput = Ramp(throttleButtonInput, named.GetButton(throttleButton), throttleTime, throttleReleaseTime, frameTime);
    brakeButtonInput = Ramp(brakeButtonInput, named.GetButton(brakeButton), throttleTime, throttleReleaseTime, frameTime);

    if (!overrideThrottleAxis) {
        if (throttleRawInput.analogRawInputs) {
            throttleAxisInput = DeadZone(Filtered(throttleRawInput, Car.throttleInput), throttleRawInput.deadZone,
                                         throttleRawInput.sensitivity);
        } else {
            // Without raw input the throttle chases the pedal: it rises while the pedal is above
            // last frame's Car.throttle and falls otherwise, so it hovers around a steady pedal.
            // Car.throttle includes the button's share, so holding the button makes the axis part
            // fall back.
            throttleAxisInput = Ramp(throttleAxisInput, Car.throttleInput > Car.throttle, throttleTime,
                                     throttleReleaseTime, frameTime);
        }
    }
    throttleAxisInput = Clamp01(throttleAxisInput);
    // Axis and button add up, capped at 1: 0.7 and 0.5 give full throttle.
    Car.throttle = Clamp01(throttleAxisInput + throttleButtonInput);
    if (!overrideBrakeAxis) {
        // Unlike the throttle, a brake axis without raw input is taken as it is, with no ramp.
        brakeAxisInput = brakeRawInput.analogRawInputs
                             ? DeadZone(Filtered(brakeRawInput, Car.throttleInput1), brakeRawInput.deadZone,
                                        brakeRawInput.sensitivity)
                             : Car.throttleInput1;
    }
    Car.brake = Clamp01(brakeAxisInput + brakeButtonInput);

    const bool handbrakeHeld = named.GetKey(handbrakeKey) || named.GetButton(handbrakeButton);
    Car.handbrake = Ramp(Car.handbrake, handbrakeHeld, handbrakeTime, handbrakeReleaseTime, frameTime);
    clutchInput = Ramp(clutchInput, !clutchHeld, clutchReleaseTime, clutchTime, frameTime);

    if (useGearShifter) {
        if (drivetrain && !drivetrain->automatic && !gearShifterButtons.empty()) {
            int wanted = TavroDrivetrain::kNeutral;
            for (std::size_t k = 0; k < gearShifterButtons.size(); ++k) {
                if (!named.GetButton(gearShifterButtons[k])) continue;
                // Button 0 is reverse and button 1 is position 2, first gear; with none held the
                // target stays neutral. The lowest held index wins.
                wanted = k == 0 ? TavroDrivetrain::kReverse : static_cast<int>(k) + 1;
                break;
            }
            // A shiftSpeed of 0 removes the wait but not the pass through neutral, so engaging
            // still takes a later call and an open enough clutch. The cap keeps surplus buttons
            // inside the ratio list.
            drivetrain->changeGearToTarget(std::min(wanted, drivetrain->LastGear()), 0.0f);
        }
    } else {
        if (named.GetButtonDown(shiftUpButton)) hub.shiftUp();
        if (named.GetButtonDown(shiftDownButton)) hub.shiftDown();
    }
    if (named.GetButtonDown(startEngineButton)) hub.StartEngine();
    if (!overrideNitroInput) hub.activateNitro = named.GetButton(nitroButton);
    HubWrites();

    float clutchPedal = std::clamp((named.GetAxis(clutchAxis) + 1.0f) * 0.5f, -1.0f, 1.0f);
    if (clutchRawInput.analogRawInputs) {
        clutchPedal = DeadZone(Filtered(clutchRawInput, clutchPedal), clutchRawInput.deadZone, clutchRawInput.sensitivity);
    }
    hub.inputClutch = Clamp01(clutchInput * clutchPedal);
    if (named.GetButtonDown(activateSirenButton)) hub.activatePoliceSiren = !hub.activatePoliceSiren;
}

void TavroPlayerControls::MobilePath(float frameTime)
{
    TavroMobileControlers* layout = SelectedLayout();
    if (!layout) return;
    TavroCarControllInput& hub = *carInputs;
    if (!overrideNitroInput) hub.activateNitro = nitro;

    if (throttle) {
        if (Car.throttleInput < 0.0f) Car.throttleInput = 0.0f;
        Car.throttle = Ramp(Car.throttle, true, throttleTime, throttleReleaseTime, frameTime);
        Car.throttleInput += frameTime / throttleTime;
    } else {
        Car.throttle = Ramp(Car.throttle, false, throttleTime, throttleReleaseTime, frameTime);
    }
    Car.brake = BrakeRamp(Car.brake, brake, frameTime);
    Car.handbrake = Ramp(Car.handbrake, handBrake, handbrakeTime, handbrakeReleaseTime, frameTime);
    clutchInput = Ramp(clutchInput, !clutchs, clutchReleaseTime, clutchTime, frameTime);

    // lastUpB limits a held button to one shift. This method raises it but does not lower it, and
    // the same goes for lastDownB below.
    if (upB && !lastUpB) {
        hub.shiftUp();
        lastUpB = true;
    }
    if (downB && !lastDownB) {
        hub.shiftDown();
        lastDownB = true;
    }

    const auto shapedSteering = [&](bool zeroInside) {
        // With a zone of 0.1, a steer of 0.55 becomes 0.45 / 0.9 = 0.5 before the sensitivity is
        // applied. steer itself is overwritten, so code after the call sees the shaped value.
        // Inside the zone, zeroInside chooses between centring and keeping the previous
        // Car.steering.
        const float d = layout->accelerometerDeadZone;
        if (steer > d || steer < -d) {
            steer = engine::Mathf::Sign(steer) * (std::fabs(steer) - d) / (1.0f - d);
            Car.steering = steer * layout->steerSensitivity;
        } else if (zeroInside) {
            Car.steering = 0.0f;
        }
    };
    switch (layout->mobileType) {
    case MobileType::AccelerometerX:
    case MobileType::AccelerometerY: {
        const engine::Vector3 acceleration = input::InputSystem::Current().accelerometer.acceleration;
        const float tilt = layout->mobileType == MobileType::AccelerometerX ? acceleration.x : acceleration.y;
        // Uses the factor worked out in InitializeInputs, so later changes to the layout's filter
        // times have no effect by themselves.
        steer = LowPassFilterAccelerometer(tilt, layout->lowPassValue, layout->LowPassFilterFactor);
        shapedSteering(false);
        break;
    }
    case MobileType::TouchSteering:
        if (layout->touchSteeringSpaceType == TouchSteeringSpaceType::WorldSpace) {
            GlobalSteerCalculation({layout->touchSteeringSectorPos.x, layout->touchSteeringSectorPos.y, 0.0f});
        }
        if (layout->accelerometerSettings) {
            shapedSteering(true);
        } else {
            SteeringRamp(steer, frameTime);
        }
        if (layout->touchSteeringSpaceType == TouchSteeringSpaceType::LocalSpace && layout->gt_touchSteering) {
            // Turns the on-screen wheel against the sign of steer: with a maximum of 90 degrees, a
            // steer of 0.5 gives -45.
            layout->gt_touchSteering->transform().SetLocalEulerAngles({0.0f, 0.0f, -(layout->touchSteeringMaxAngle * steer)});
        }
        break;
    case MobileType::ButtonsSteering:
        steer = rSteer ? 1.0f : (lSteer ? -1.0f : 0.0f);
        // A full press of 1 passes any dead zone below 1 unchanged, so this branch jumps straight
        // to steerSensitivity, while the other one approaches full lock gradually.
        if (layout->accelerometerSettings) {
            shapedSteering(true);
        } else {
            SteeringRamp(steer, frameTime);
        }
        break;
    }
    HubWrites();
    hub.inputClutch = clutchInput;
}
