#pragma once

// The racing package's drivetrain: engine, clutch and gearbox of a car that carries the
// package's car stack. A gear change always passes through neutral, waits there at least the
// shift time and engages only when the clutch allows it (changeGearToTarget); it raises the
// shift signals that the car sound model plays.
//
// The engine model is a torque curve over engine speed with a rev limiter, engine braking and
// an automatic clutch that slips at a launch speed; it drives the powered wheels through a
// locked axle, writing their drive torque and driveline inertia and spinning them up. The
// gearbox either shifts itself (automatic) or follows the gear the car's hub asks for, which
// is how the computer driver and a human's shift buttons change gear. Gear positions: 0
// reverse, 1 neutral, 2 and up the forward gears.
//
// Physics-step order: after the car's hub (whose actual throttle and brake it reads) and before
// the wheels (whose spin it drives); see vehicle/PackageCar.h.

#include "platform/engine/Engine.h"

#include <string>
#include <vector>

class TavroCarControllInput;
class TavroWheel;

class TavroDrivetrain : public engine::Behaviour {
public:
    static constexpr int kReverse = 0;
    static constexpr int kNeutral = 1;
    static constexpr int kFirst = 2;

    struct TorquePoint {
        float rpm;
        float torque; // N m
    };

    // ---- Gear change ----
    std::vector<float> gearRatios{-3.0f, 0.0f, 2.1f, 1.55f, 1.22f, 1.0f}; // reverse, neutral, forward
    bool automatic = true;
    int gear = kFirst;
    float slipRatio = 0.0f; // of the driven wheels, against their peak
    bool automaticClucth = true;
    float clutchInput = 0.0f;
    int gearWanted = kFirst;
    float lastTimeShifted = 0.0f;
    bool shiftingDown = false;
    bool shiftingUp = false;
    bool isShiftting = false;
    bool shiftingDownSoundSignal = false;
    bool shiftingUpSoundSignal = false;
    bool shiftingSoundSignal = false;

    // ---- Engine (read by the sound model) ----
    float rpm = 0.0f;
    float lastRpm = 0.0f;
    float minRPM = 1000.0f; // idle
    float maxRPM = 7000.0f; // rev limiter
    float throttle = 0.0f;
    float throttlePlatePosition = 0.0f;
    float engineLoad = 0.0f; // share of the available torque in use, 0..1
    float PSI = 0.0f;        // no turbocharger
    float turboAirPresure = 0.0f;
    float lastTurboAirPresure = 0.0f;
    float maxPower = 0.0f;      // W at the torque curve's best point
    float originalPower = 0.0f; // maxPower as built
    bool startEngine = false;   // the starter is turning the engine

    // ---- Fuel (carried for the race set-up; a race never runs the tank dry) ----
    bool fuelConsume = true;
    int fuelConsumptionMultiplier = 1;

    // ---- Engine model tuning (set-up) ----
    std::vector<TorquePoint> torqueCurve{{1000, 300}, {4000, 420}, {6000, 400}, {7000, 340}};
    float finalDriveRatio = 4.5f;
    float efficiency = 0.9f;
    float engineInertia = 0.2f;   // kg m^2 at the crankshaft
    float engineFriction = 60.0f; // N m of engine braking at the rev limiter
    float launchRpm = 3500.0f;    // where the automatic clutch lets the engine run at full throttle
    float shiftTime = 0.2f;       // seconds in neutral per shift
    float shiftUpRpm = 6600.0f;   // automatic gearbox
    float shiftDownRpm = 3600.0f;
    float crankTime = 0.6f; // seconds the starter turns before the engine runs
    // A human on an automatic gearbox reverses by holding the brake at a standstill.
    bool autoReverse = true;
    // Cut drive while the driven wheels slip past their peak (the hub's tclEnable switches it).
    float tractionCutRate = 10.0f;   // per second, while slipping
    float tractionReturnRate = 4.0f; // per second, once gripping again

    engine::Ref<TavroCarControllInput> carInputs;
    std::vector<engine::Ref<TavroWheel>> poweredWheels;

    // One step of a shift towards wantedGear (see the file comment).
    void changeGearToTarget(int wantedGear, float shiftSpeed);
    void ShiftUp();
    void ShiftDown();
    // Cranks the engine (startEngine while the starter turns).
    void StartEngine()
    {
        startEngine = true;
        crankStarted_ = engine::Time::time();
    }

    // Engine torque at an engine speed, from the curve (held flat beyond its ends).
    float EngineTorque(float engineRpm) const;
    // Top speed of a gear position at the rev limiter, m/s (0 for neutral); the computer
    // driver's gear choice reads these through the hub.
    float GearTopSpeed(int gearIndex, float wheelRadius) const;
    int LastGear() const { return static_cast<int>(gearRatios.size()) - 1; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void FollowGearRequests(float speed, float dt);
    void AutomaticGearbox(float speed, float driveRpm, float dt);
    float TractionFactor(float dt);

    float crankStarted_ = -1.0f;
    int lastHubGear_ = -1;
    float reverseHeld_ = 0.0f;
    bool reversing_ = false;
    float tractionCut_ = 0.0f;
};
