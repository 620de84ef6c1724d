#pragma once

// The per-car control and state hub. Whoever drives the car (the computer driver, or the
// driving aids for a human) writes the requested steering, pedals and target gear here; the
// adapter to the vehicle physics reads them and feeds the car's VehicleController. The hub also
// measures the car every physics step: its speed along its own forward axis and its velocity in
// its own frame, and once, when the car is created, its collider box.
//
// A car that carries the racing package's own wheels (vehicle/) also gets its brake, handbrake
// and steering spread over them every physics step, with anti-lock braking and stability
// control. The game's cars carry none, so for them a physics step ends after the speed
// measurement and the copy of the requested pedals into the actual ones.
//
// Of the package's classes the hub reads and writes fields only (their headers are included
// where needed); the package's library links this one, never the other way round.

#include "platform/engine/Engine.h"
#include "platform/math/Bounds.h"

#include <vector>

namespace engine {
class Rigidbody;
}
class TavroCarVisuals;
class TavroDrivetrain;
class TavroPlayerControls;
class TavroSoundController;
class TavroWheel;

class TavroCarControllInput : public engine::Behaviour {
public:
    // The vehicle physics knows three gears: reverse, neutral and drive.
    static constexpr int kReverseGear = 0;
    static constexpr int kNeutralGear = 1;
    static constexpr int kDriveGear = 2;

    // The package's own wheels, drivetrain, sound, visual effects and human input: set by a car
    // template that carries them (the package's components also register themselves).
    std::vector<engine::Ref<TavroWheel>> wheels;
    engine::Ref<TavroDrivetrain> drivetrain;
    engine::Ref<TavroSoundController> soundController;
    engine::Ref<TavroCarVisuals> carVisuals;
    engine::Ref<TavroPlayerControls> playerControls;
    float ABSSlip = 0.45f;
    float TCLSlip = 0.8f;
    float TCLminSPD = 0.001f;
    float escFactor = 0.5f;
    float steerHelp = 0.5f;
    float handbrake = 0.0f;
    float shiftSpeed = 0.8f;
    engine::Ref<engine::Transform> centerOfMass;
    float inertiaFactor = 1.0f;
    float inputSteer = 0.0f;
    float slipVelo = 0.0f;
    bool carPilot = false;
    bool onGround = true;
    float topSpeed = 0.0f;
    float driftAngle = 0.0f;
    engine::Ref<engine::Transform> myTransform;
    float carSpeed = 0.0f;
    float lastShiftTime = 0.0f;
    bool onTrack = true;
    float maxSteerLock = 0.0f;
    bool controllerInputDigital = false;
    int wheelFL = 0;
    int wheelFR = 0;
    int wheelRL = 0;
    int wheelRR = 0;
    bool absEnable = true;
    bool escEnable = true;
    bool tclEnable = true;
    bool steerHelpEnable = true;
    bool absTriggered = false;
    bool escTriggered = false;
    bool tclTriggered = false;
    bool steerHelpTriggered = false;
    float inputClutch = 0.0f;
    bool startEngine = false;
    bool grassSound = false;
    bool gravelSound = false;
    float lastEngineStart = -100.0f;
    engine::Ref<engine::Rigidbody> body;
    engine::Vector3 bodyVelocity;
    bool auto1 = false; // computer braking for a human driver
    bool auto2 = false; // computer steering
    bool auto3 = false; // computer throttle
    bool activateNitro = false;
    bool activatePoliceSiren = false;
    engine::Ref<TavroCarControllInput> trailer;
    engine::Bounds carSize;
    int targetGearExtarnelPhysics = 0; // 0 reverse, 1 neutral, 2 drive
    float maxRpmExternalPhysics = 0.0f;
    int gearRatiosLengthExternalPhysics = 0;
    std::vector<float> gearSpeedsExternalCarPhysics;
    bool allTiresOffGround = false;
    bool overrideBrake = false;
    bool isThirdPartyPhysics = false;
    float actualInputTorque = 0.0f;
    float actualBrake = 0.0f;
    float _inputTorque = 0.0f;
    float _brake = 0.0f;
    bool useSimplePhysics = false;
    // Never raised; kept for listeners of the package's input layer.
    engine::Event<float, float, float, float> onInputsUpdate;

    // The start of every physics step: the speed measurement and the copy of the requested
    // pedals into the actual ones. The whole step of a car without the package's wheels, so it
    // may be taken earlier in the step (the computer drivers do, before they decide on the
    // workers) and gives the same numbers again in the hub's own turn.
    void MeasureStep();

    // Reading gives the actual value, writing sets the requested one, unclamped.
    float brake() const { return actualBrake; }
    void brake(float value) { _brake = value; }
    float inputTorque() const { return actualInputTorque; }
    void inputTorque(float value) { _inputTorque = value; }

    void setBrakeInput(float value);
    void setThrottleInput(float value);
    void setHandBrakeInput(float value);
    void setClutchInput(float value);
    void setSteerInput(float value);

    bool GetOnGround() const { return onGround; }
    bool GetOnTrack() const { return onTrack; }
    float GetTopSpeed() const { return topSpeed; }
    float GetCarSpeed() const { return carSpeed; }
    void SetCarSpeed(float speed) { carSpeed = speed; }
    float GetTCLSlip() const { return TCLSlip; }
    void SetTCLSlip(float value) { TCLSlip = value; }
    float GetABSSlip() const { return ABSSlip; }
    void SetABSSlip(float value) { ABSSlip = value; }
    float GetTCLMinSPD() const { return TCLminSPD; }
    void SetTCLMinSPD(float value) { TCLminSPD = value; }
    float GetescFactor() const { return escFactor; }
    void SetescFactor(float value) { escFactor = value; }
    float GetSteerHelpFactor() const { return steerHelp; }
    void SetSteerHelpFactor(float value) { steerHelp = value; }
    void SetDigitalControl(bool digital) { controllerInputDigital = digital; }
    bool GetDigitalControl() const { return controllerInputDigital; }
    float GetSlipVelo() const { return slipVelo; }
    float GetBrakeInput() const { return actualBrake; }
    float GetThrottleInput() const { return actualInputTorque; }
    float GetSteerInput() const { return inputSteer; }
    float GetHandBrakeInput() const { return handbrake; }
    float GetClutchInput() const { return inputClutch; }
    float GetLastShiftTime() const { return lastShiftTime; }
    bool GetCarPilot() const { return carPilot; }
    void SetCarPilot(bool pilot) { carPilot = pilot; }
    void SetTopSpeedExternalPhysics(float speed) { topSpeed = speed; }

    // The racing package's drivetrain; none on the game's cars.
    TavroDrivetrain* GetDrivetrain() const { return drivetrain.get(); }
    TavroSoundController* GetSoundController() const { return soundController.get(); }
    TavroCarVisuals* GetCarVisuals() const { return carVisuals.get(); }
    TavroPlayerControls* GetPlayerControls() const { return playerControls.get(); }
    const std::vector<engine::Ref<TavroWheel>>& GetTavroWheels() const { return wheels; }
    float GetMaxRpms() const;
    // Cranks the package's engine; without one, logs that there is none.
    void StartEngine();
    void CalcMassFraction() {}
    // Labels the package's wheels "FL", "FR", "RL", "RR" by where they sit on the car.
    void findTavroWheelsPosition();

    // Gear change requested by a human's gear buttons. The vehicle physics has only the gears
    // 0 to gearRatiosLengthExternalPhysics - 1, so the target gear stays inside them.
    void shiftUp();
    void shiftDown();

    // The box of every non-trigger collider on the car and below it, in the car's own frame.
    engine::Bounds CarSize() const;
    // Moves the body's centre of mass to the marker and sets a box inertia from carSize.
    void SetCenterOfMass();
    float tractionFilter(float accel);
    // The steering after anti-lock (which may release actualBrake), clamped to -1..1.
    float SteerHelp(float steer);
    // Brakes one rear wheel against a drift.
    void escFilter();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void ClampTargetGear();
};
